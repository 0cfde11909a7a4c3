// Opening and closing: names, the loader (sound and damaged files), value files, write access.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "descriptors.h"
#include "file_access.h"
#include "file_names.h"
#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

// A small single-file file: two rVariables of 2x3 REAL4, one zVariable, one attribute of each
// scope.
FileLayout SmallLayout() {
  FileLayout s;
  s.rDimSizes = {2, 3};
  VarLayout a;
  a.name = "A";
  // Reads back the ramp start plus the element offset. For example, record 1 at indices (1, 2) of
  // the 2x3 rDimensions has offset 5, so ChainsInReverseOrder expects 10 + 5 = 15.
  a.records = {EncodeRamp(REAL4, s.encoding, 6, 0), EncodeRamp(REAL4, s.encoding, 6, 10)};
  // B copies A's records, so the two rVariables differ only in name.
  VarLayout b = a;
  b.name = "B";
  s.rVars = {a, b};
  VarLayout z;
  z.name = "Z";
  z.dimSizes = {4};
  z.dataType = INT2;
  z.records = {EncodeRamp(INT2, s.encoding, 4, 1)};
  s.zVars = {z};
  AttrLayout title{"TITLE", GLOBAL_SCOPE, {{0, CHAR, 5, {'H', 'e', 'l', 'l', 'o'}}}, {}};
  AttrLayout units{"UNITS", VARIABLE_SCOPE, {{0, CHAR, 1, {'m'}}}, {{0, CHAR, 1, {'s'}}}};
  s.attrs = {title, units};
  return s;
}

FileLayout MultiLayout() {
  // A multi-file file with three zVariables of 3 REAL4 values and two records each. Their first
  // values are 0, 100 and 200, so a read shows which value file answered.
  FileLayout s;
  s.singleFile = false;
  s.lowerCaseNames = true;
  for (int m = 0; m < 3; ++m) {
    VarLayout z;
    z.name = "Z" + std::to_string(m);
    z.dimSizes = {3};
    z.records = {EncodeRamp(REAL4, s.encoding, 3, 100 * m), EncodeRamp(REAL4, s.encoding, 3, 100 * m + 10)};
    s.zVars.push_back(z);
  }
  return s;
}

// Exposes the descriptor behind a handle, so tests can inspect internal state fields directly.
HvxFile& Desc(HvxId id) { return *id; }

// ---- Names -----------------------------------------------------------------------------------

TEST(NormaliseHvxName, Cases) {
  // The rules shown by the table: leading blanks stay and trailing ones go, and letters become
  // upper case. A ".hvx" suffix in any case is refused, and so is a ";" version made only of
  // digits; ";" followed by anything else stays in the name. Control, DEL and non-ASCII bytes and
  // blank names are refused. Longer names are cut to 128 characters with HVX_NAME_TRUNC.
  struct Case {
    std::string in;
    HvxStatus status;
    std::string kept;
  } cases[] = {
      {"data", HVX_OK, "DATA"},
      {"  data  ", HVX_OK, "  DATA"},
      {"Dir/Sub/file", HVX_OK, "DIR/SUB/FILE"},
      {"data.hvx", BAD_HVX_NAME, ""},
      {"data.HVX", BAD_HVX_NAME, ""},
      {"data.hvx;12", BAD_HVX_NAME, ""},
      {"data.hvx;a", HVX_OK, "DATA.HVX;A"},
      {"data.hvx;", HVX_OK, "DATA.HVX;"},
      {"data.hvx;1a", HVX_OK, "DATA.HVX;1A"},
      {"", BAD_HVX_NAME, ""},
      {"    ", BAD_HVX_NAME, ""},
      {"da\tta", BAD_HVX_NAME, ""},
      {"da\x7fta", BAD_HVX_NAME, ""},
      {"caf\xc3\xa9", BAD_HVX_NAME, ""},
      {std::string(130, 'x'), HVX_NAME_TRUNC, std::string(128, 'X')},
      {std::string(128, 'x'), HVX_OK, std::string(128, 'X')},
      // Truncation happens before the trailing blanks go and before the checks.
      {std::string(127, 'x') + "  y", HVX_NAME_TRUNC, std::string(127, 'X')},
  };
  // kept is compared only for statuses that are not errors; after the HVX_NAME_TRUNC warning it
  // holds the cut name.
  for (const Case& c : cases) {
    std::string kept = "unchanged";
    EXPECT_EQ(NormaliseHvxName(c.in.c_str(), kept), c.status) << c.in;
    if (!HvxIsError(c.status)) {
      EXPECT_EQ(kept, c.kept) << c.in;
    }
  }
}

TEST(ResolvePath, MatchesEachComponentIgnoringCaseAndPrefersExact) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("Sub/Inner"));
  // Both Mix.hvx and MIX.HVX exist: a case-insensitive match fits both, and the exact spelling
  // wins.
  WriteFileBytes(dir.File("Sub/Inner/data.hvx"), {1});
  WriteFileBytes(dir.File("Sub/Inner/Mix.hvx"), {1});
  WriteFileBytes(dir.File("Sub/Inner/MIX.HVX"), {2});
  std::string resolved;
  ASSERT_TRUE(ResolveExistingPath(dir.path() + "/SUB/INNER/DATA.HVX", resolved));
  EXPECT_EQ(resolved, dir.path() + "/Sub/Inner/data.hvx");
  ASSERT_TRUE(ResolveExistingPath(dir.path() + "/sub/inner/MIX.HVX", resolved));
  EXPECT_EQ(resolved, dir.path() + "/Sub/Inner/MIX.HVX");
  EXPECT_FALSE(ResolveExistingPath(dir.path() + "/SUB/OTHER/DATA.HVX", resolved));
  EXPECT_FALSE(ResolveExistingPath(dir.path() + "/SUB/INNER/NONE.HVX", resolved));
  // For a new path, the existing folders are matched in their real case, while the new file name
  // keeps the spelling given.
  ASSERT_TRUE(ResolveNewPath(dir.path() + "/SUB/INNER/NEW.HVX", resolved));
  EXPECT_EQ(resolved, dir.path() + "/Sub/Inner/NEW.HVX");
}

// Runs a test body with the working folder set to dir, restoring it afterwards.
class InFolder {
 public:
  // Saves the working folder before changing it. The destructor restores it even when an ASSERT
  // ends the test early, so later tests do not run inside a removed temporary folder.
  explicit InFolder(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(OpenHvx, KeepsLeadingBlanksAndFindsTheFileInAnyCase) {
  TempDir dir;
  WriteHvxFile(dir.path(), "  small", SmallLayout());  // written as "  SMALL.HVX"
  // The file is renamed to mixed case, so the open must find it without regard to case.
  std::filesystem::rename(dir.File("  SMALL.HVX"), dir.File("  Small.hvx"));
  InFolder in(dir.path());
  HvxId id = nullptr;
  // Trailing blanks are dropped and leading ones kept. The confirmed name is the normalised form
  // without the suffix.
  ASSERT_EQ(OpenHvx("  small  ", &id), HVX_OK);
  char name[129] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CONFIRM, ITEM_HVX_NAME, name, OP_END), HVX_OK);
  EXPECT_STREQ(name, "  SMALL");
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(OpenHvx, NameStatuses) {
  TempDir dir;
  WriteHvxFile(dir.path(), "small", SmallLayout());
  WriteHvxFile(dir.path(), "odd.hvx;a", SmallLayout());  // "ODD.HVX;A.HVX"
  const std::string longName(130, 'L');
  WriteHvxFile(dir.path(), longName.substr(0, 128), SmallLayout());
  // A folder named like an HVX file is not taken for one, so "folder" gives NO_SUCH_HVX.
  std::filesystem::create_directory(dir.File("FOLDER.HVX"));
  InFolder in(dir.path());
  struct Case {
    std::string name;
    HvxStatus status;
  } cases[] = {
      {"small", HVX_OK},           {"SMALL", HVX_OK},          {"small.hvx", BAD_HVX_NAME}, {"odd.hvx;a", HVX_OK},
      {"odd.hvx;1", BAD_HVX_NAME}, {longName, HVX_NAME_TRUNC}, {"sm*ll", NO_SUCH_HVX},      {"sma?l", NO_SUCH_HVX},
      {"missing", NO_SUCH_HVX},    {"folder", NO_SUCH_HVX},    {"", BAD_HVX_NAME},
  };
  // Wildcards are not expanded, so "sm*ll" finds nothing. Every status that is not an error,
  // HVX_NAME_TRUNC included, must give a handle, and the loop then closes it.
  for (const Case& c : cases) {
    HvxId id = nullptr;
    EXPECT_EQ(OpenHvx(c.name, &id), c.status) << c.name;
    EXPECT_EQ(id != nullptr, !HvxIsError(c.status)) << c.name;
    if (id) {
      EXPECT_EQ(CloseHvx(id), HVX_OK);
    }
  }
}

TEST(OpenHvx, RefusesFilesThatAreNoHvx) {
  TempDir dir;
  // None of the three files is recognised: one has 8 bytes, one has 2 bytes and one is empty. Each
  // open gives NOT_A_HVX and leaves the handle null.
  WriteFileBytes(dir.File("FE.HVX"), {0x00, 0x00, 0xFF, 0xFE, 0, 0, 0, 0});
  WriteFileBytes(dir.File("SHORT.HVX"), {0x00, 0x00});
  WriteFileBytes(dir.File("EMPTY.HVX"), {});
  for (const char* name : {"fe", "short", "empty"}) {
    HvxId id = nullptr;
    // A full path with a lower-case name and no suffix; the suffix is added and the case resolved
    // as for the other opens.
    EXPECT_EQ(OpenHvx(dir.File(name), &id), NOT_A_HVX) << name;
    EXPECT_EQ(id, nullptr);
  }
}

TEST(OpenHvx, FileBecomesCurrentAndModesStartOff) {
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "small", SmallLayout());
  HvxId id = nullptr;
  HvxLong n = -1, zMode = -1, readOnly = -1, decoding = -1, zero = -1;
  // No OP_SELECT ITEM_HVX: the opened file is current for the rest of the list.
  ASSERT_EQ(
      HvxCall(OP_OPEN, ITEM_HVX, built.name.c_str(), &id, OP_GET, ITEM_HVX_NUMRVARS, &n, OP_CONFIRM, ITEM_ZMODE, &zMode,
              ITEM_READONLY_MODE, &readOnly, ITEM_DECODING, &decoding, ITEM_NEGTOPOSFP0_MODE, &zero, OP_END),
      HVX_OK);
  // A freshly opened file starts with zMode 0, read-only mode off, host decoding and the
  // negative-zero mode off, and it is open for reading only.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(zMode, 0);
  EXPECT_EQ(readOnly, 0);
  EXPECT_EQ(decoding, HOST_DECODING);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(Desc(id).state, FILE_STATE_READ);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(OpenHvx, TwoOpensAreIndependent) {
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "small", SmallLayout());
  HvxId a = nullptr, b = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &a), HVX_OK);
  ASSERT_EQ(OpenHvx(built.name, &b), HVX_OK);
  EXPECT_NE(a, b);
  // The zMode set through a must not reach b: after a is closed, b still reports 2 rVariables
  // outside zMode.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, a, ITEM_ZMODE, 1, OP_END), HVX_OK);
  EXPECT_EQ(CloseHvx(a), HVX_OK);
  HvxLong n = -1;
  EXPECT_EQ(GetLong(b, ITEM_HVX_NUMRVARS, &n), HVX_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(CloseHvx(b), HVX_OK);
}

TEST(OpenHvx, FortyOneRVariablesLoad) {
  TempDir dir;
  FileLayout s;
  s.rDimSizes = {2};
  // Forty-one rVariables. The last, V40, ramps from 40, so the element at index 1 reads 41.
  for (int m = 0; m < 41; ++m) {
    VarLayout v;
    v.name = "V" + std::to_string(m);
    v.records = {EncodeRamp(REAL4, s.encoding, 2, m)};
    s.rVars.push_back(v);
  }
  const BuiltFile built = WriteHvxFile(dir.path(), "many", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  HvxLong n = 0;
  char name[65] = {};
  float value = 0;
  const HvxLong idx[] = {1};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, 40, ITEM_RVARS_DIMINDICES, idx, OP_GET, ITEM_HVX_NUMRVARS, &n,
                    ITEM_RVAR_NAME, name, ITEM_RVAR_DATA, &value, OP_END),
            HVX_OK);
  EXPECT_EQ(n, 41);
  EXPECT_STREQ(name, "V40");
  EXPECT_EQ(value, 41.0f);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(OpenHvx, ChainsInReverseOrderOfTheirOffsetsLoadTheSame) {
  TempDir dir;
  FileLayout s = SmallLayout();
  // The builder places the first rVariable record after the second, as ASSERT_GT confirms, so the
  // loader must follow the chain links rather than the order in the file.
  s.reverseVarChains = true;
  const BuiltFile built = WriteHvxFile(dir.path(), "reverse", s);
  ASSERT_GT(built.rVarOffsets[0], built.rVarOffsets[1]);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  char name[65] = {};
  float value = 0;
  const HvxLong idx[] = {1, 2};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, 1, ITEM_RVARS_RECNUMBER, 1, ITEM_RVARS_DIMINDICES, idx, OP_GET,
                    ITEM_RVAR_NAME, name, ITEM_RVAR_DATA, &value, OP_END),
            HVX_OK);
  EXPECT_STREQ(name, "B");
  EXPECT_EQ(value, 15.0f);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// ---- Closing -----------------------------------------------------------------------------------

TEST(CloseHvx, LeavesTheListWithoutFileAndTheHandleStale) {
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "small", SmallLayout());
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  HvxLong n = -7;
  // OP_CLOSE clears the current file, so the OP_GET later in the same list fails with
  // NO_HVX_SELECTED and n keeps -7.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_GET, ITEM_HVX_NUMRVARS, &n, OP_END),
            NO_HVX_SELECTED);
  EXPECT_EQ(n, -7);
  // The closed handle is then rejected outright.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
  // A close with no file selected at all.
  EXPECT_EQ(HvxCall(OP_CLOSE, ITEM_HVX, OP_END), NO_HVX_SELECTED);
}

TEST(CloseVariable, Statuses) {
  TempDir dir;
  const BuiltFile multi = WriteHvxFile(dir.path(), "multi", MultiLayout());
  const BuiltFile single = WriteHvxFile(dir.path(), "small", SmallLayout());
  HvxId m = nullptr, s = nullptr;
  ASSERT_EQ(OpenHvx(multi.name, &m), HVX_OK);
  ASSERT_EQ(OpenHvx(single.name, &s), HVX_OK);
  float v = 0;
  // A multi-file close needs a selected variable.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, m, OP_CLOSE, ITEM_ZVAR, OP_END), NO_VAR_SELECTED);
  // The read opens zVariable 1's value file.
  ASSERT_EQ(GetZVar(m, 1, ITEM_ZVAR_DATA, &v), HVX_OK);
  EXPECT_EQ(Desc(m).zVars[1]->valueFileState, VAR_FILE_OPEN);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, m, ITEM_ZVAR, 1, OP_CLOSE, ITEM_ZVAR, OP_END), HVX_OK);
  EXPECT_EQ(Desc(m).zVars[1]->valueFileState, VAR_FILE_CLOSED);
  // A second close of the same value file is reported, not ignored.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, m, ITEM_ZVAR, 1, OP_CLOSE, ITEM_ZVAR, OP_END), VAR_ALREADY_CLOSED);
  // Reading again reopens the value file.
  EXPECT_EQ(GetZVar(m, 1, ITEM_ZVAR_DATA, &v), HVX_OK);
  // The read gives 100, zVariable 1's first value, from the reopened file.
  EXPECT_EQ(v, 100.0f);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, s, ITEM_ZVAR, 0, OP_CLOSE, ITEM_ZVAR, OP_END), SINGLE_FILE_FORMAT);
  // In zMode 1, an rVariable close is refused before the format is considered.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, s, ITEM_ZMODE, 1, ITEM_ZVAR, 0, OP_CLOSE, ITEM_RVAR, OP_END),
            ILLEGAL_IN_zMODE);
  // zMode 1 from the call before is still in force, and the single-file form still has no value
  // file to close.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, s, ITEM_ZVAR, 0, OP_CLOSE, ITEM_ZVAR, OP_END), SINGLE_FILE_FORMAT);
  EXPECT_EQ(CloseHvx(m), HVX_OK);
  EXPECT_EQ(CloseHvx(s), HVX_OK);
}

// ---- Value files -----------------------------------------------------------------------------

TEST(ValueFiles, LeastRecentlyUsedIsClosedFirst) {
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "multi", MultiLayout());
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  float v = 0;
  // Reading in the order 0, 1, 2, 0 leaves zVariable 1 least recently used, then 2, then 0. Each
  // CloseLruValueFile closes one file in that order.
  for (HvxLong n : {0, 1, 2, 0}) ASSERT_EQ(GetZVar(id, n, ITEM_ZVAR_DATA, &v), HVX_OK);
  HvxFile& f = Desc(id);
  EXPECT_EQ(CloseLruValueFile(f), HVX_OK);
  EXPECT_EQ(f.zVars[0]->valueFileState, VAR_FILE_OPEN);
  EXPECT_EQ(f.zVars[1]->valueFileState, VAR_FILE_CLOSED);
  EXPECT_EQ(f.zVars[2]->valueFileState, VAR_FILE_OPEN);
  EXPECT_EQ(CloseLruValueFile(f), HVX_OK);
  EXPECT_EQ(f.zVars[2]->valueFileState, VAR_FILE_CLOSED);
  // This call closes zVariable 0, the last open value file.
  EXPECT_EQ(CloseLruValueFile(f), HVX_OK);
  EXPECT_EQ(CloseLruValueFile(f), HVX_OK);  // none open: nothing to do
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(ValueFiles, MissingValueFileFailsTheReadOnly) {
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "multi", MultiLayout());
  // Only zVariable 1's value file is removed. The open still succeeds, since the failure appears
  // only when that variable is read.
  std::filesystem::remove(built.zValueFiles[1]);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  float v = -1;
  EXPECT_EQ(GetZVar(id, 1, ITEM_ZVAR_DATA, &v), VAR_OPEN_ERROR);
  // A record past MaxRec would be padded, but the value file is still needed.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 1, ITEM_ZVAR_RECNUMBER, 9, OP_GET, ITEM_ZVAR_DATA, &v, OP_END),
            VAR_OPEN_ERROR);
  // The error is per variable: another zVariable still reads its first value, 200.
  EXPECT_EQ(GetZVar(id, 2, ITEM_ZVAR_DATA, &v), HVX_OK);
  EXPECT_EQ(v, 200.0f);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// ---- Write access ----------------------------------------------------------------------------

TEST(GainWriteAccess, ReopensForWritingAndKeepsReading) {
  TempDir dir;
  const BuiltFile single = WriteHvxFile(dir.path(), "small", SmallLayout());
  const BuiltFile multi = WriteHvxFile(dir.path(), "multi", MultiLayout());
  for (const BuiltFile* built : {&single, &multi}) {
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(built->name, &id), HVX_OK);
    float v = 0;
    // The read comes first, so in the multi-file file a value file is already open when write
    // access is gained.
    ASSERT_EQ(GetZVar(id, 0, ITEM_ZVAR_DATA, &v), HVX_OK);
    HvxFile* f = id;
    // GainWriteAccess takes the pointer so it can change it; LostMainFile shows it set to null.
    // Here it must keep the same descriptor.
    ASSERT_EQ(GainWriteAccess(f), HVX_OK);
    ASSERT_EQ(f, id);
    EXPECT_EQ(f->state, FILE_STATE_READWRITE);
    // After the switch, a zVariable without a value file of its own points at the main file, and
    // every value file is left closed, to be reopened on the next read.
    for (auto& z : f->zVars) {
      if (z->valueFileState == VAR_FILE_NONE)
        EXPECT_EQ(z->valueFile, f->main);
      else
        EXPECT_EQ(z->valueFileState, VAR_FILE_CLOSED);
    }
    EXPECT_EQ(GainWriteAccess(f), HVX_OK);  // already writable: nothing to do
    HvxLong i = 0;
    v = 0;
    // Reading still works after the switch.
    EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_DATA, &i), HVX_OK);
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

TEST(GainWriteAccess, RefusedEncodingsChangeNothing) {
  TempDir dir;
  const struct {
    HvxEncoding encoding;
    HvxStatus status;
  } cases[] = {{NETWORK_ENCODING, HVX_OK},
               {SUN_ENCODING, SUN_ENCODING_UNSUPPORTED},
               {VAX_ENCODING, VAX_ENCODING_UNSUPPORTED},
               {DECSTATION_ENCODING, DECSTATION_ENCODING_UNSUPPORTED},
               {SGi_ENCODING, SGi_ENCODING_UNSUPPORTED},
               {IBMRS_ENCODING, IBMRS_ENCODING_UNSUPPORTED},
               {HP_ENCODING, HP_ENCODING_UNSUPPORTED},
               {ENCODING12, ENCODING12_UNSUPPORTED},
               {DECALPHA_ENCODING, DECALPHA_ENCODING_UNSUPPORTED}};
  for (const auto& c : cases) {
    // Each file has no rVariables and a zVariable without records, so it holds no values in the
    // foreign encoding. Only network encoding is accepted. Every other encoding gives its own
    // status and leaves the main file and the read state as they were.
    FileLayout s = SmallLayout();
    s.encoding = c.encoding;
    s.zVars[0].records = {};
    s.rVars.clear();
    const BuiltFile built = WriteHvxFile(dir.path(), "enc" + std::to_string(c.encoding), s);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK) << c.encoding;
    HvxFile* f = id;
    CachedFile* before = f->main;
    EXPECT_EQ(GainWriteAccess(f), c.status) << c.encoding;
    if (c.status != HVX_OK) {
      EXPECT_EQ(f->main, before);
      EXPECT_EQ(f->state, FILE_STATE_READ);
    }
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

TEST(GainWriteAccess, ReadOnlyFileKeepsReadAccess) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "small", SmallLayout());
  ::chmod(built.mainPath.c_str(), 0444);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  HvxFile* f = id;
  // The main file is read-only. The reopen for writing fails, but the handle stays valid and reads
  // go on.
  EXPECT_EQ(GainWriteAccess(f), NO_WRITE_ACCESS);
  ASSERT_EQ(f, id);
  EXPECT_EQ(f->state, FILE_STATE_READ);
  HvxLong value = 0;
  EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_DATA, &value), HVX_OK);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(GainWriteAccess, LostMainFileInvalidatesTheHandle) {
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "small", SmallLayout());
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
  // The main file is removed after the open. GainWriteAccess then fails with NO_MORE_ACCESS, sets
  // the caller's pointer to null, and invalidates the handle.
  std::filesystem::remove(built.mainPath);
  HvxFile* f = id;
  EXPECT_EQ(GainWriteAccess(f), NO_MORE_ACCESS);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
}

// ---- Loader details ----------------------------------------------------------------------------

TEST(LoadV2, EpochRetypingFollowsTheRelease) {
  TempDir dir;
  // From the table: an 8-byte real named exactly "EPOCH" (trailing blanks allowed, case
  // significant) becomes EPOCH in release 0, or in release 1 with an increment of 0 or below.
  // 4-byte reals and later releases keep their type.
  const struct {
    std::int32_t release, increment;
    HvxDataType dataType;
    const char* name;
    HvxDataType expected;
  } cases[] = {
      {0, 0, REAL8, "EPOCH", EPOCH},  {0, 5, DOUBLE, "EPOCH  ", EPOCH}, {1, 0, REAL8, "EPOCH", EPOCH},
      {1, -1, REAL8, "EPOCH", EPOCH}, {1, 1, REAL8, "EPOCH", REAL8},    {2, 0, REAL8, "EPOCH", REAL8},
      {0, 0, REAL4, "EPOCH", REAL4},  {0, 0, REAL8, "epoch", REAL8},    {4, 0, EPOCH, "EPOCH", EPOCH},
  };
  int n = 0;
  for (const auto& c : cases) {
    FileLayout s;
    s.release = c.release;
    s.increment = c.increment;
    VarLayout v;
    v.name = c.name;
    v.dataType = c.dataType;
    s.rVars = {v};
    s.zVars = {v};
    // One value of the case's type, used for VALIDMIN's r-entry and z-entry and for FILLVAL's
    // g/r-entry.
    const Bytes eight = EncodeValues(c.dataType, s.encoding, {1.0});
    s.attrs = {{"VALIDMIN", VARIABLE_SCOPE, {{0, c.dataType, 1, eight}}, {{0, c.dataType, 1, eight}}},
               {"FILLVAL", VARIABLE_SCOPE, {{0, c.dataType, 1, eight}}, {}}};
    const BuiltFile built = WriteHvxFile(dir.path(), "epoch" + std::to_string(n++), s);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
    const HvxFile& f = *id;
    EXPECT_EQ(f.rVars[0]->rec.dataType, c.expected) << c.release << " " << c.name;
    EXPECT_EQ(f.zVars[0]->rec.dataType, c.expected) << c.release << " " << c.name;
    // Only the limits' r-entries follow the rVariable; z-entries and other attributes keep theirs.
    EXPECT_EQ(f.attrs[0]->grEntries[0].rec.dataType, c.expected);
    EXPECT_EQ(f.attrs[0]->zEntries[0].rec.dataType, c.dataType);
    EXPECT_EQ(f.attrs[1]->grEntries[0].rec.dataType, c.dataType);
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

TEST(LoadV2, ReleaseZeroEofCoversEveryRecordAndNeverShrinks) {
  TempDir dir;
  // The last record of the file is a ValuesRecord in one file, a z-entry in the other.
  FileLayout valuesLast;
  valuesLast.release = 0;
  VarLayout z;
  z.name = "Z";
  z.dimSizes = {3};
  z.records = {EncodeRamp(REAL4, valuesLast.encoding, 3, 0)};
  valuesLast.zVars = {z};
  FileLayout entryLast = valuesLast;
  // The second file has no values, and its last record is the UNITS z-entry.
  entryLast.zVars[0].records.clear();
  entryLast.attrs = {{"UNITS", VARIABLE_SCOPE, {}, {{0, CHAR, 3, {'a', 'b', 'c'}}}}};
  int n = 0;
  for (const FileLayout* s : {&valuesLast, &entryLast}) {
    const BuiltFile built = WriteHvxFile(dir.path(), "old" + std::to_string(n++), *s);
    // Each stored EOF is patched in turn. The loaded EOF must be the larger of that value and the
    // builder's end of file.
    for (std::int32_t stored : {2100, built.eof + 1000}) {
      PatchInt32(built.mainPath, built.globalOffset + GLOBAL_EOF, stored);
      HvxId id = nullptr;
      ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
      EXPECT_EQ(id->global.eof, std::max(stored, built.eof));
      EXPECT_EQ(CloseHvx(id), HVX_OK);
    }
  }
}

// ---- Damaged files ---------------------------------------------------------------------------

// A single-file file with an rVariable, a zVariable with two index records, and attributes
// with entries in both chains: every kind of record, to be broken one field at a time.
FileLayout DamageLayout() {
  // Z has three one-record slots at two slots per index record, which gives a chain of two index
  // records. Its records ramp from 0, 10 and 20.
  FileLayout s;
  s.rDimSizes = {2};
  VarLayout r;
  r.name = "R";
  r.records = {EncodeRamp(REAL4, s.encoding, 2, 0)};
  s.rVars = {r};
  VarLayout z;
  z.name = "Z";
  z.dimSizes = {2, 3};
  for (int k = 0; k < 3; ++k) z.records.push_back(EncodeRamp(REAL4, s.encoding, 6, 10 * k));
  z.slots = {{0, 0}, {1, 1}, {2, 2}};
  z.slotsPerIndexRecord = 2;
  s.zVars = {z};
  s.attrs = {{"TITLE", GLOBAL_SCOPE, {{0, CHAR, 2, {'h', 'i'}}}, {}},
             {"UNITS", VARIABLE_SCOPE, {{0, CHAR, 1, {'m'}}}, {{0, CHAR, 1, {'s'}}}}};
  return s;
}

// Each case damages a fresh copy of a sound file: it patches one 32-bit field at an offset the
// builder reported, or truncates the file. The open status must then match the table.
TEST(LoadV2, DamagedFilesGiveAStatus) {
  TempDir dir;
  const BuiltFile b = WriteHvxFile(dir.path(), "sound", DamageLayout());
  const Bytes sound = ReadFileBytes(b.mainPath);
  const std::int32_t g = b.globalOffset, r0 = b.rVarOffsets[0], z0 = b.zVarOffsets[0];
  const std::int32_t idx0 = b.zIndexOffsets[0][0], idx1 = b.zIndexOffsets[0][1];
  const std::int32_t a0 = b.attrOffsets[0], a1 = b.attrOffsets[1];
  const std::int32_t e0 = b.grEntryOffsets[0][0], ez = b.zEntryOffsets[1][0];
  const std::int32_t size = static_cast<std::int32_t>(sound.size());
  struct Patch {
    // The default member initialisers make cases that leave out `also` patch nothing more.
    std::int64_t at = -1;  // -1: none
    std::int32_t value = 0;
  };
  const struct {
    const char* what;
    std::int64_t at;  // -1: truncate the file to `value` bytes instead
    std::int32_t value;
    HvxStatus status;
    Patch also;  // a second field patched with the first
  } cases[] = {
      {"HeadRecord type", 12, 2, CORRUPTED_V2_HVX},
      {"GlobalRecord offset past the end", 16, size + 100, CORRUPTED_V2_HVX},
      {"GlobalRecord offset negative", 16, -8, CORRUPTED_V2_HVX},
      {"GlobalRecord type", g + 4, 3, CORRUPTED_V2_HVX},
      {"unknown encoding", 28, 9, BAD_ENCODING},
      {"encoding 8 in a file", 28, 8, BAD_ENCODING},
      {"rNumDims 11", g + GLOBAL_RNUMDIMS, 11, CORRUPTED_V2_HVX},
      {"rNumDims negative", g + GLOBAL_RNUMDIMS, -1, CORRUPTED_V2_HVX},
      {"rDimSize zero", g + GLOBAL_RDIMSIZES, 0, CORRUPTED_V2_HVX},
      {"rDimSize negative", g + GLOBAL_RDIMSIZES, -2, CORRUPTED_V2_HVX},
      {"NrVars huge", g + GLOBAL_NRVARS, 0x7FFFFFFF, CORRUPTED_V2_HVX},
      {"NrVars negative", g + GLOBAL_NRVARS, -1, CORRUPTED_V2_HVX},
      {"NzVars huge", g + GLOBAL_NZVARS, 50000000, CORRUPTED_V2_HVX},
      {"NumAttr huge", g + GLOBAL_NUMATTR, 0x7FFFFFFF, CORRUPTED_V2_HVX},
      {"rVarRecord type", r0 + 4, 8, CORRUPTED_V2_HVX},
      {"rVarRecord chain loops with a large count", r0 + VAR_NEXT, r0, CORRUPTED_V2_HVX, {g + GLOBAL_NRVARS, 100000}},
      {"unknown data type", r0 + VAR_DATATYPE, 99, CORRUPTED_V2_HVX},
      {"data type 0", r0 + VAR_DATATYPE, 0, CORRUPTED_V2_HVX},
      {"NumElems zero", r0 + VAR_NUMELEMS, 0, CORRUPTED_V2_HVX},
      {"NumElems negative", r0 + VAR_NUMELEMS, -4, CORRUPTED_V2_HVX},
      {"value larger than one read", r0 + VAR_NUMELEMS, 20000, CORRUPTED_V2_HVX},
      {"pad value flagged but the record ends", r0 + VAR_FLAGS, 3, HVX_OK},
      {"zNumDims 11", z0 + ZVAR_NUMDIMS, 11, CORRUPTED_V2_HVX},
      {"zDimSize zero", z0 + ZVAR_DIMSIZES, 0, CORRUPTED_V2_HVX},
      {"zDimSize negative", z0 + ZVAR_DIMSIZES + 4, -3, CORRUPTED_V2_HVX},
      {"zDimSizes overflow 32 bits", z0 + ZVAR_DIMSIZES, 0x40000000, CORRUPTED_V2_HVX},
      {"IndexRecord type", idx0 + 4, 7, CORRUPTED_V2_HVX},
      {"IndexRecord chain loops", idx1 + INDEX_NEXT, idx0, CORRUPTED_V2_HVX},
      {"IndexRecord points at itself", idx0 + INDEX_NEXT, idx0, CORRUPTED_V2_HVX},
      {"IndexRecord with 11 slots", idx0 + INDEX_NENTRIES, 11, CORRUPTED_V2_HVX},
      {"IndexRecord with more used than slots", idx0 + INDEX_NUSED, 3, CORRUPTED_V2_HVX},
      {"IndexRecord used negative", idx0 + INDEX_NUSED, -1, CORRUPTED_V2_HVX},
      {"first IndexRecord past the end", z0 + VAR_FIRSTINDEX, size, CORRUPTED_V2_HVX},
      {"AttrRecord type", a0 + 4, 5, CORRUPTED_V2_HVX},
      {"AttrRecord chain loops", a1 + ATTR_NEXT, a0, HVX_OK},  // count 2 stops before the loop
      {"g-entry count huge", a0 + ATTR_NGRENTRIES, 0x7FFFFFFF, CORRUPTED_V2_HVX},
      {"g-entry count negative", a0 + ATTR_NGRENTRIES, -1, CORRUPTED_V2_HVX},
      {"z-entry count huge", a1 + ATTR_NZENTRIES, 1000000, CORRUPTED_V2_HVX},
      {"g-entry type", e0 + 4, 9, CORRUPTED_V2_HVX},
      {"z-entry type", ez + 4, 5, CORRUPTED_V2_HVX},
      {"entry of unknown data type", e0 + ENTRY_DATATYPE, 3, CORRUPTED_V2_HVX},
      {"entry with more than 65535 bytes", e0 + ENTRY_NUMELEMS, 70000, CORRUPTED_V2_HVX},
      {"entry value past the end", e0 + ENTRY_NUMELEMS, 60000, CORRUPTED_V2_HVX},
      {"truncated inside the HeadRecord", -1, 1000, CORRUPTED_V2_HVX},
      {"truncated inside the entries", -1, size - 2, CORRUPTED_V2_HVX},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "broken" + std::to_string(n++);
    Bytes bytes = sound;
    // The sound bytes are written under a fresh name for each case, then damaged in place.
    WriteFileBytes(dir.File(name + ".HVX"), bytes);
    if (c.at < 0) {
      TruncateFile(dir.File(name + ".HVX"), c.value);
    } else {
      PatchInt32(dir.File(name + ".HVX"), c.at, c.value);
    }
    if (c.also.at >= 0) PatchInt32(dir.File(name + ".HVX"), c.also.at, c.also.value);
    HvxId id = nullptr;
    // Opened by its lower-case name without the suffix, which the library resolves to the ".HVX"
    // file.
    EXPECT_EQ(OpenHvx(dir.File(name), &id), c.status) << c.what;
    if (id) {
      // Whatever loaded must answer queries and reads without harm.
      HvxLong v[64] = {};
      // The read's status is ignored: any answer will do as long as nothing is harmed. The buffer
      // is larger than one sound record of Z.
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, OP_GET, ITEM_ZVAR_HYPERDATA, v, OP_END);
      EXPECT_EQ(CloseHvx(id), HVX_OK);
    }
  }
}

// A largest z-entry number at the top of the 32-bit range: in zMode, where z-entries are
// numbered after the rVariables, it is reported as the largest number there is.
TEST(LoadV2, LargestZEntryNumberBeyondTheZModeNumberingIsCapped) {
  TempDir dir;
  const BuiltFile b = WriteHvxFile(dir.path(), "top", DamageLayout());
  // Patches attribute 1's largest z-entry number. In zMode it would become NrVars (1) +
  // 0x7FFFFFFF, past the 32-bit range, and the expected answer is 0x7FFFFFFF.
  PatchInt32(b.mainPath, b.attrOffsets[1] + ATTR_MAXZENTRY, 0x7FFFFFFF);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(dir.File("top"), &id), HVX_OK);
  HvxLong max = 0;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZMODE, 1, ITEM_ATTR, 1, OP_GET, ITEM_ATTR_MAXZENTRY, &max, OP_END),
            HVX_OK);
  EXPECT_EQ(max, 0x7FFFFFFF);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// Random damage: any status is acceptable, a crash, hang or leak is not (run under the
// sanitizers).
TEST(LoadV2, RandomDamageNeverHarms) {
  TempDir dir;
  const BuiltFile b = WriteHvxFile(dir.path(), "sound", DamageLayout());
  const Bytes sound = ReadFileBytes(b.mainPath);
  // A fixed seed makes every round, and any failure, repeatable.
  std::mt19937 rng(20261212);
  const std::string path = dir.File("FUZZ.HVX");
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = sound;
    // One to four damaged bytes per round.
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) {
      // Hit the descriptor records more often than the copyright text.
      std::size_t at = rng() % 2 == 0 ? rng() % bytes.size() : 2001 + rng() % (bytes.size() - 2001);
      // A third of the time the byte becomes 0xFF, otherwise a random value.
      bytes[at] = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
    }
    WriteFileBytes(path, bytes);
    HvxId id = nullptr;
    const HvxStatus s = OpenHvx(dir.File("fuzz"), &id);
    // A refused file must leave the handle null.
    if (HvxIsError(s)) {
      EXPECT_EQ(id, nullptr);
      continue;
    }
    HvxLong nz = 0;
    ASSERT_EQ(GetLong(id, ITEM_HVX_NUMZVARS, &nz), HVX_OK);
    // Each zVariable is read three ways: a hyper read, record 2, and a sequential read. Their
    // statuses are ignored and only harm counts.
    for (HvxLong z = 0; z < nz; ++z) {
      std::uint8_t buffer[65536];
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, z, OP_GET, ITEM_ZVAR_HYPERDATA, buffer, OP_END);
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, z, ITEM_ZVAR_RECNUMBER, 2, OP_GET, ITEM_ZVAR_DATA, buffer, OP_END);
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, z, OP_GET, ITEM_ZVAR_SEQDATA, buffer, OP_END);
    }
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

// ---- Real data -------------------------------------------------------------------------------

double AsDouble(HvxDataType type, const std::uint8_t* p) {
  // Converts the first value at p, in host layout, to a double according to its type's size. Any
  // type not listed reads a single byte.
  switch (type) {
    case REAL4:
    case FLOAT: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    case REAL8:
    case DOUBLE:
    case EPOCH: {
      double d;
      std::memcpy(&d, p, 8);
      return d;
    }
    case INT2: {
      std::int16_t i;
      std::memcpy(&i, p, 2);
      return i;
    }
    case INT4: {
      std::int32_t i;
      std::memcpy(&i, p, 4);
      return i;
    }
    default: return p[0];
  }
}

// The value of a REAL4/REAL8 z-entry of attribute `attr` for zVariable z, if there is one.
bool EntryValue(HvxId id, const char* attr, HvxLong z, double* value) {
  HvxLong number = -1, type = 0;
  std::uint8_t buffer[8] = {};
  // False when the attribute does not exist.
  if (HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ATTR_NUMBER, attr, &number, OP_END) != HVX_OK) return false;
  // False too when zVariable z has no entry there. Otherwise the data type fetched with the value
  // chooses the conversion.
  if (HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, number, ITEM_ZENTRY, z, OP_GET, ITEM_ZENTRY_DATATYPE, &type,
              ITEM_ZENTRY_DATA, buffer, OP_END) != HVX_OK)
    return false;
  *value = AsDouble(type, buffer);
  return true;
}

TEST(SharedData, EveryVersion2FileOpensAndEveryVariableReads) {
  // Needs the shared data folder, and fails at once with the path if coads.hvx is not there.
  const std::string data = SharedDataDir();
  ASSERT_TRUE(std::filesystem::exists(data + "/coads.hvx")) << data;
  const struct {
    const char* name;
    HvxLong majority, format, encoding, numZVars;
  } files[] = {
      {"coads", ROW_MAJOR, SINGLE_FILE, IBMPC_ENCODING, 6},
      {"ETOPO60", ROW_MAJOR, MULTI_FILE, NETWORK_ENCODING, 3},
      {"Levitus", COLUMN_MAJOR, SINGLE_FILE, VAX_ENCODING, 4},
      {"winds", ROW_MAJOR, MULTI_FILE, IBMPC_ENCODING, 5},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(data + "/" + file.name, &id), HVX_OK);
    HvxLong majority = 0, format = 0, encoding = 0, nz = 0, nr = -1;
    // The file facts are checked in zMode 1, where every rVariable is counted as a zVariable, so
    // NUMRVARS must be 0.
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZMODE, 1, OP_GET, ITEM_HVX_MAJORITY, &majority, ITEM_HVX_FORMAT,
                      &format, ITEM_HVX_ENCODING, &encoding, ITEM_HVX_NUMZVARS, &nz, ITEM_HVX_NUMRVARS, &nr, OP_END),
              HVX_OK);
    EXPECT_EQ(majority, file.majority);
    EXPECT_EQ(format, file.format);
    EXPECT_EQ(encoding, file.encoding);
    EXPECT_EQ(nz, file.numZVars);
    EXPECT_EQ(nr, 0);
    char title[256] = {};
    HvxLong titleNum = -1, titleLen = 0;
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ATTR_NUMBER, "TITLE", &titleNum, OP_END), HVX_OK);
    // Each file must have a TITLE attribute with a non-empty g-entry 0.
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, titleNum, ITEM_GENTRY, 0, OP_GET, ITEM_GENTRY_NUMELEMS,
                      &titleLen, ITEM_GENTRY_DATA, title, OP_END),
              HVX_OK);
    EXPECT_GT(titleLen, 0);

    for (HvxLong z = 0; z < nz; ++z) {
      char name[65] = {};
      HvxLong type = 0, numDims = 0, sizes[10] = {}, maxRec = -2;
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, z, OP_GET, ITEM_ZVAR_NAME, name, ITEM_ZVAR_DATATYPE, &type,
                        ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_DIMSIZES, sizes, ITEM_ZVAR_MAXREC, &maxRec, OP_END),
                HVX_OK);
      SCOPED_TRACE(name);
      // Every variable must have at least one record, since the reads below use record maxRec / 2.
      EXPECT_GE(maxRec, 0);
      // One whole record, in pieces of at most 65535 bytes: rows of the outermost dimension.
      const int elementSize = type == INT2 ? 2 : type == REAL4 ? 4 : 8;
      HvxLong rowValues = 1;
      for (HvxLong d = 1; d < numDims; ++d) rowValues *= sizes[d];
      const HvxLong rows = numDims > 0 ? sizes[0] : 1;
      // The number of whole rows that fit in 65535 bytes, but at least one. For example, 100 REAL4
      // values per row make 400 bytes, so 65535 / 400 = 163 rows per read.
      const HvxLong rowsPerRead = std::max<HvxLong>(1, 65535 / (rowValues * elementSize));
      // The defaults mean no fill (a NaN equals nothing) and no limits, for variables whose
      // attributes lack an entry.
      double fill = NAN, lo = -INFINITY, hi = INFINITY;
      const bool hasFill = EntryValue(id, "FILLVAL", z, &fill);
      EntryValue(id, "VALIDMIN", z, &lo);
      EntryValue(id, "VALIDMAX", z, &hi);
      std::vector<std::uint8_t> buffer(65536);
      long valid = 0, filled = 0;
      // Each read takes rows [row, row + cnt[0]) of the outermost dimension and all of every other
      // dimension, from the middle record.
      for (HvxLong row = 0; row < rows; row += rowsPerRead) {
        HvxLong idx[10] = {}, cnt[10] = {}, ivl[10] = {};
        for (HvxLong d = 0; d < numDims; ++d) {
          cnt[d] = sizes[d];
          ivl[d] = 1;
        }
        idx[0] = row;
        cnt[0] = std::min(rowsPerRead, rows - row);
        // A variable with no dimensions reads one value.
        if (numDims == 0) cnt[0] = 1;
        const HvxStatus s =
            HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, z, ITEM_ZVAR_RECNUMBER, maxRec / 2, ITEM_ZVAR_DIMINDICES,
                    static_cast<const HvxLong*>(idx), ITEM_ZVAR_DIMCOUNTS, static_cast<const HvxLong*>(cnt),
                    ITEM_ZVAR_DIMINTERVALS, static_cast<const HvxLong*>(ivl), OP_GET, ITEM_ZVAR_HYPERDATA,
                    static_cast<void*>(buffer.data()), OP_END);
        ASSERT_EQ(s, HVX_OK);
        // The delivered values are packed from the start of the buffer: cnt[0] rows of rowValues
        // each.
        const HvxLong count = numDims > 0 ? cnt[0] * rowValues : 1;
        for (HvxLong i = 0; i < count; ++i) {
          const double x = AsDouble(type, buffer.data() + i * elementSize);
          if (hasFill && x == fill) {
            ++filled;
            continue;
          }
          EXPECT_TRUE(x >= lo && x <= hi) << x << " outside " << lo << " .. " << hi;
          // At the first out-of-range value the whole test returns, so later variables and files
          // are not checked.
          if (!(x >= lo && x <= hi)) return;
          ++valid;
        }
      }
      // Each variable must have at least one value in its range that is not fill.
      EXPECT_GT(valid, 0);
    }
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

}  // namespace
