// Creating files, variables and attributes: the layout of a new file, the checks of every
// creating request in their order, refusals that change nothing, version-1 files and deleting.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "descriptors.h"
#include "hvxlib/hvx.h"
#include "status_table.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"
#include "support/v1_builder.h"
#include "write_test_util.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) { return fs::exists(path); }

TEST(CreateFile, NewFileClosedAtOnceHasTheNewFileLayout) {
  TempDir dir;
  HvxId id = CreateHvx(dir.File("grid"), {180, 360});
  ASSERT_NE(id, nullptr);
  char name[HVX_PATH_MAX + 1] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CONFIRM, ITEM_HVX_NAME, name, OP_END), HVX_OK);
  EXPECT_EQ(fs::path(name).filename(), "GRID");
  ASSERT_EQ(CloseHvx(id), HVX_OK);

  const Bytes b = ReadFileBytes(dir.File("GRID.HVX"));
  ASSERT_EQ(b.size(), 2069u);
  const Bytes magic = {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
  EXPECT_TRUE(std::equal(magic.begin(), magic.end(), b.begin()));
  const std::int32_t head[] = {1993, 1, 2001, 2, 4, 6, 1, 0, 0, 0, -1, -1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(BE32(b, 8 + 4 * i), head[i]) << "head field " << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[56])), LibraryBanner());
  for (std::size_t i = 56 + std::strlen(LibraryBanner()); i < 2001; ++i) ASSERT_EQ(b[i], 0) << i;
  const std::int32_t global[] = {68, 2, 0, 0, 0, 2069, 0, 0, -1, 2, 0, 0, 0, -1, -1, 180, 360};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(BE32(b, 2001 + 4 * i), global[i]) << "global field " << i;

  // And it reads back as a file of its own kind.
  ASSERT_EQ(OpenHvx(dir.File("grid"), &id), HVX_OK);
  HvxLong encoding = 0, majority = 0, format = 0, dims = 0, sizes[2] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_ENCODING, &encoding, ITEM_HVX_MAJORITY, &majority,
                    ITEM_HVX_FORMAT, &format, ITEM_RVARS_NUMDIMS, &dims, ITEM_RVARS_DIMSIZES, sizes, OP_END),
            HVX_OK);
  EXPECT_EQ(encoding, IBMPC_ENCODING);
  EXPECT_EQ(majority, ROW_MAJOR);
  EXPECT_EQ(format, MULTI_FILE);
  EXPECT_EQ(dims, 2);
  EXPECT_EQ(sizes[1], 360);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(CreateFile, RefusalsInTheirOrder) {
  TempDir dir;
  WriteFileBytes(dir.File("taken.hvx"), {1, 2, 3});
  const HvxLong sizes[] = {4, 0, 5};
  struct Case {
    std::string name;
    HvxLong numDims;
    const HvxLong* dims;
    HvxStatus expected;
  } cases[] = {
      {dir.File("a"), -1, sizes, BAD_NUM_DIMS},
      {dir.File("a"), 11, sizes, BAD_NUM_DIMS},
      {dir.File("a"), 2, sizes, BAD_DIM_SIZE},  // the second size is 0
      {"", 1, sizes, BAD_HVX_NAME},
      {dir.File("b.hvx"), 1, sizes, BAD_HVX_NAME},
      {dir.File("c*"), 1, sizes, BAD_HVX_NAME},   // could never be opened
      {dir.File("TAKEN"), 1, sizes, HVX_EXISTS},  // exists in lower case
      {dir.File("no/such/folder/d"), 1, sizes, HVX_CREATE_ERROR},
  };
  for (const Case& c : cases) {
    HvxId id = nullptr;
    EXPECT_EQ(HvxCall(OP_CREATE, ITEM_HVX, c.name.c_str(), c.numDims, c.dims, &id, OP_END), c.expected) << c.name;
    EXPECT_EQ(id, nullptr);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("taken.hvx")), (Bytes{1, 2, 3}));
}

TEST(CreateFile, LongNameIsCutAndReported) {
  TempDir dir;
  const std::string base = dir.File("");
  const std::string name = base + std::string(130 - base.size(), 'n');
  HvxId id = nullptr;
  const HvxLong none[] = {0};
  ASSERT_EQ(HvxCall(OP_CREATE, ITEM_HVX, name.c_str(), 0, none, &id, OP_END), HVX_NAME_TRUNC);
  ASSERT_EQ(CloseHvx(id), HVX_OK);
  EXPECT_TRUE(Exists(base + std::string(128 - base.size(), 'N') + ".HVX"));
}

class CreateVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    id_ = CreateHvx(dir_.File("vars"), {3, 4});
    ASSERT_NE(id_, nullptr);
    HvxLong n = -1;
    ASSERT_EQ(CreateRVar(id_, "TEMP", REAL4, 1, true, {VARY, VARY}, &n), HVX_OK);
    ASSERT_EQ(n, 0);
  }
  void TearDown() override {
    if (id_) {
      EXPECT_EQ(CloseHvx(id_), HVX_OK);
    }
  }
  HvxLong Count(HvxLong item) {
    HvxLong n = -1;
    EXPECT_EQ(GetLong(id_, item, &n), HVX_OK);
    return n;
  }
  TempDir dir_;
  HvxId id_ = nullptr;
};

TEST_F(CreateVariable, RefusalsChangeNothing) {
  const std::string longName(70, 'x');
  struct Case {
    ZVarDef def;
    HvxStatus expected;
  } cases[] = {
      {{"Z", 99, 1, {2}}, BAD_DATA_TYPE},
      {{"Z", REAL4, 2, {2}}, BAD_NUM_ELEMS},
      {{"Z", CHAR, 0, {2}}, BAD_NUM_ELEMS},
      {{"Z", CHAR, 70000, {2}}, BAD_NUM_ELEMS},  // one value over 65535 bytes
      {{"Z", REAL4, 1, std::vector<HvxLong>(11, 1)}, BAD_NUM_DIMS},
      {{"Z", REAL4, 1, {2, -1}}, BAD_DIM_SIZE},
      {{"Z", REAL8, 1, {50000, 50000}}, BAD_DIM_SIZE},   // more values than 32 bits count
      {{"Z", REAL8, 1, {40000, 40000}}, BAD_NUM_ELEMS},  // a record over 2^31 bytes
      {{"", REAL4, 1, {2}}, BAD_VAR_NAME},
      {{"   ", REAL4, 1, {2}}, BAD_VAR_NAME},
      {{"bad\x01", REAL4, 1, {2}}, BAD_VAR_NAME},
      {{"TEMP  ", REAL4, 1, {2}}, VAR_EXISTS},  // an rVariable's name, trailing blanks ignored
  };
  const std::int32_t eof = id_->global.eof;
  for (const Case& c : cases) {
    HvxLong n = -7;
    EXPECT_EQ(CreateZVar(id_, c.def, &n), c.expected) << c.def.name;
    EXPECT_EQ(n, -7);
  }
  EXPECT_EQ(Count(ITEM_HVX_NUMZVARS), 0);
  EXPECT_EQ(id_->global.eof, eof);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator{}), 2);  // VARS.HVX, VARS.V0

  // The checks come in their order: read-only mode before the arguments, zMode before both.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_READONLY_MODE, -1, OP_END), HVX_OK);
  HvxLong n = 0;
  EXPECT_EQ(CreateZVar(id_, {"Z", 99, 1, {2}}, &n), READ_ONLY_MODE);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, "A", GLOBAL_SCOPE, &n, OP_END), READ_ONLY_MODE);
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_READONLY_MODE, 0, ITEM_ZMODE, 1, OP_END), HVX_OK);
  EXPECT_EQ(CreateRVar(id_, "R2", 99, 1, true, {VARY, VARY}, &n), ILLEGAL_IN_zMODE);
  EXPECT_EQ(HvxCall(OP_CREATE, ITEM_ZVAR, "Z", REAL4, 1, 0, &n, VARY, &n, &n, OP_END), NO_HVX_SELECTED);
}

TEST_F(CreateVariable, NumbersNamesAndCurrentVariable) {
  // A 70-character name is cut to 64 and stored without a terminating NUL.
  HvxLong n = -1;
  const std::string longName(70, 'L');
  ASSERT_EQ(CreateZVar(id_, {longName, CHAR, 12, {}, false}, &n), VAR_NAME_TRUNC);
  EXPECT_EQ(n, 0);
  char name[HVX_NAME_MAX + 1] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ZVAR_NAME, name, ITEM_ZVAR_NUMELEMS, &n, OP_END), HVX_OK);
  EXPECT_EQ(std::string(name), std::string(64, 'L'));
  EXPECT_EQ(n, 12);

  // In zMode 1 a new zVariable is numbered after the rVariables and becomes current.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZMODE, 1, OP_END), HVX_OK);
  ASSERT_EQ(CreateZVar(id_, {"Second", INT2, 1, {5}}, &n), HVX_OK);
  EXPECT_EQ(n, 1 + 1);
  HvxLong current = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CONFIRM, ITEM_ZVAR, &current, OP_END), HVX_OK);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(Count(ITEM_HVX_NUMZVARS), 3);
  for (const char* file : {"VARS.V0", "VARS.Z0", "VARS.Z1"}) EXPECT_TRUE(Exists(dir_.File(file))) << file;
}

TEST_F(CreateVariable, AttributesAndTheirRefusals) {
  HvxLong n = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, "TITLE", GLOBAL_SCOPE, &n, OP_END), HVX_OK);
  EXPECT_EQ(n, 0);
  const std::string longName(66, 'a');
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, longName.c_str(), VARIABLE_SCOPE, &n, OP_END),
            ATTR_NAME_TRUNC);
  EXPECT_EQ(n, 1);
  struct Case {
    const char* name;
    HvxLong scope;
    HvxStatus expected;
  } cases[] = {{"X", 0, BAD_SCOPE}, {"X", 5, BAD_SCOPE}, {"", 1, BAD_ATTR_NAME}, {"TITLE ", 1, ATTR_EXISTS}};
  for (const Case& c : cases) {
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, c.name, c.scope, &n, OP_END), c.expected)
        << c.name;
  }
  EXPECT_EQ(Count(ITEM_HVX_NUMATTRS), 2);
  EXPECT_EQ(Count(ITEM_HVX_NUMGATTRS), 1);
}

TEST(CreateVariableLimit, MultiFileFormHoldsAHundredOfEachKind) {
  TempDir dir;
  HvxId id = CreateHvx(dir.File("many"));
  for (int i = 0; i < 100; ++i) NewZVar(id, {"v" + std::to_string(i), INT1, 1, {}});
  HvxLong n = -1;
  EXPECT_EQ(CreateZVar(id, {"one more", INT1, 1, {}}, &n), VAR_LIMIT_REACHED);
  EXPECT_FALSE(Exists(dir.File("MANY.Z100")));
  EXPECT_EQ(CreateRVar(id, "an rVariable", INT1, 1, true, {}, &n), HVX_OK);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
  ASSERT_EQ(OpenHvx(dir.File("many"), &id), HVX_OK);
  EXPECT_EQ(ZLong(id, 99, ITEM_ZVAR_MAXREC), -1);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(CreateNames, NoNameWritesOutsideTheCallersFolder) {
  TempDir outer;
  const std::string inner = outer.File("inner");
  fs::create_directory(inner);
  HvxId id = CreateHvx(inner + "/data");
  ASSERT_NE(id, nullptr);
  for (const char* name : {"../escape", "/tmp/escape", "..", "a/b"}) NewZVar(id, {name, INT4, 1, {2}});
  HvxLong n = 0;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ATTR, "../../x", GLOBAL_SCOPE, &n, OP_END), HVX_OK);
  const std::int32_t values[2] = {1, 2};
  ASSERT_EQ(SelectZRecords(id, 0, 0, 1, {2}), HVX_OK);
  ASSERT_EQ(PutZHyper(id, 0, values), HVX_OK);
  ASSERT_EQ(CloseHvx(id), HVX_OK);
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(outer.path())) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{inner, inner + "/DATA.HVX", inner + "/DATA.Z0", inner + "/DATA.Z1",
                                             inner + "/DATA.Z2", inner + "/DATA.Z3"}));
}

TEST(DeleteFile, RemovesTheMainFileAndEveryValueFile) {
  TempDir dir;
  HvxId id = CreateHvx(dir.File("gone"), {2});
  HvxLong n = 0;
  ASSERT_EQ(CreateRVar(id, "r", INT2, 1, true, {VARY}, &n), HVX_OK);
  NewZVar(id, {"z", INT2, 1, {3}});
  ASSERT_EQ(CloseHvx(id), HVX_OK);
  ASSERT_EQ(OpenHvx(dir.File("gone"), &id), HVX_OK);  // open for reading only
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_READONLY_MODE, -1, OP_DELETE, ITEM_HVX, OP_END), READ_ONLY_MODE);
  EXPECT_TRUE(Exists(dir.File("GONE.HVX")));
  // Deleting leaves the call without a current file.
  HvxLong count = 0;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_READONLY_MODE, 0, OP_DELETE, ITEM_HVX, OP_GET, ITEM_HVX_NUMZVARS,
                    &count, OP_END),
            NO_HVX_SELECTED);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
}

TEST(VersionOne, NeverWrittenNorDeleted) {
  TempFolder dir;
  V1Builder layout;
  layout.dimSizes = {4};
  layout.recordCount = 1;
  V1Variable var;
  var.name = "V";
  var.dimVarys = {1};
  layout.variables.push_back(var);
  const std::string name = layout.Write(dir, "OLD");
  std::vector<Bytes> before;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    files.push_back(e.path().string());
    before.push_back(ReadFileBytes(e.path().string()));
  }
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(name, &id), VERSION_1_HVX);
  HvxLong n = 0;
  const float value = 1;
  EXPECT_EQ(CreateRVar(id, "NEW", REAL4, 1, true, {VARY}, &n), ILLEGAL_ON_V1_HVX);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ATTR, "A", 1, &n, OP_END), ILLEGAL_ON_V1_HVX);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, 0, OP_PUT, ITEM_RVAR_RECVARY, 0, OP_END), ILLEGAL_ON_V1_HVX);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, 0, OP_PUT, ITEM_RVAR_DATA, &value, OP_END),
            VAX_ENCODING_UNSUPPORTED);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_DELETE, ITEM_HVX, OP_END), ILLEGAL_ON_V1_HVX);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFileBytes(files[i]), before[i]) << files[i];
}

TEST(WriteAccess, UnwritableEncodingsRefuseBeforeAnythingChanges) {
  TempDir dir;
  for (const auto& [encoding, status] :
       {std::pair{SUN_ENCODING, SUN_ENCODING_UNSUPPORTED}, std::pair{ENCODING12, ENCODING12_UNSUPPORTED},
        std::pair{DECALPHA_ENCODING, DECALPHA_ENCODING_UNSUPPORTED}}) {
    FileLayout layout;
    layout.encoding = encoding;
    VarLayout v;
    v.name = "Z";
    v.dimSizes = {2};
    v.records = {EncodeValues(REAL4, encoding, {1, 2})};
    layout.zVars.push_back(v);
    const std::string base = "ENC" + std::to_string(encoding);
    const BuiltFile built = WriteHvxFile(dir.path(), base, layout);
    const Bytes before = ReadFileBytes(built.mainPath);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);
    const float values[2] = {5, 6};
    ASSERT_EQ(SelectZRecords(id, 0, 0, 1, {2}), HVX_OK);
    EXPECT_EQ(PutZHyper(id, 0, values), status);
    HvxLong n = 0;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ATTR, "A", 1, &n, OP_END), status);
    // The state checks come before write access is sought.
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_PUT, ITEM_HVX_ENCODING, NETWORK_ENCODING, OP_END), CANNOT_CHANGE);
    EXPECT_EQ(ZLong(id, 0, ITEM_ZVAR_MAXREC), 0);
    EXPECT_EQ(CloseHvx(id), HVX_OK);
    EXPECT_EQ(ReadFileBytes(built.mainPath), before);
  }
}

}  // namespace
