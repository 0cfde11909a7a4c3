// Version-1 file sets: opening, the mapping onto the descriptors, values, attributes, damaged
// sets, and the real-data set windsv1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"
#include "support/hvx_calls.h"
#include "support/v1_builder.h"

namespace {

// Builds version-1 file sets in temporary folders and checks how the library reads them through
// HvxCall request lists ending in OP_END. V1Builder writes a main file and a header file,
// WriteValueFile adds one value file per variable, and Open returns both the status and the
// handle. A sound set opens with the status VERSION_1_HVX and still yields a usable handle, so
// every test asserts that status before issuing reads and closes the handle afterwards. The tests
// cover the mapping of descriptors onto rVariables, value reads and padding, attribute scopes,
// refused writes, the derivation of MaxRec, file-name case, entry bounds, damaged sets that must
// yield no handle, and the shared data set windsv1.
struct Opened {
  HvxStatus status = 0;
  HvxId id = nullptr;
};

// Returns the status with the handle, because a version-1 set opens with VERSION_1_HVX rather than
// HVX_OK. id starts as nullptr so that Close skips a handle that was never filled in.
Opened Open(const std::string& path) {
  Opened o;
  o.status = HvxCall(OP_OPEN, ITEM_HVX, path.c_str(), &o.id, OP_END);
  return o;
}

// A null handle is skipped, so the fixture's TearDown does nothing after a test has closed the set
// itself and cleared id_.
void Close(HvxId id) {
  if (id) {
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END), HVX_OK);
  }
}

// -999 is a sentinel: if the GET fails and leaves v unwritten, the value shows up next to the
// failed status instead of some plausible number.
HvxLong FileLong(HvxId id, HvxLong item) {
  HvxLong v = -999;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, item, &v, OP_END), HVX_OK) << "item " << item;
  return v;
}

// Selects rVariable var of the set and then gets one long-valued item of it, using the same -999
// sentinel as FileLong.
HvxLong VarLong(HvxId id, HvxLong var, HvxLong item) {
  HvxLong v = -999;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, var, OP_GET, item, &v, OP_END), HVX_OK)
      << "var " << var << " item " << item;
  return v;
}

// The buffer is zeroed and one byte longer than HVX_NAME_MAX, so the result ends in a NUL. Names
// come back blank-padded, as in "TEMP    ".
std::string VarName(HvxId id, HvxLong var) {
  char name[HVX_NAME_MAX + 1] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, var, OP_GET, ITEM_RVAR_NAME, name, OP_END), HVX_OK);
  return name;
}

// Encodes each float in the VAX F form with PutVaxF, appending them in order, which is the form
// the version-1 value files and entries use here.
Bytes VaxF(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) PutVaxF(b, v);
  return b;
}

Bytes VaxD(double v) {
  Bytes b;
  PutVaxD(b, v);
  return b;
}

// Takes the characters with no terminator, so "hello" gives exactly 5 bytes.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A small set: rVariables of 2 x 3 values, three records written.
//   0 TEMP   REAL*4, varies in records and both dimensions; three records in its file
//   1 LABEL  STRING of 5, no record variance, no dimension variance; "hello"
//   2 EPOCH  REAL*8 named "EPOCH   ": becomes EPOCH; two records
//   3 COUNT  INT*2, the descriptor says 7 elements; no value file
//   4 epoch  REAL*8 in lower case: stays REAL8; one record
// Attributes: 0 TITLE (global), 1 VALIDMIN (REAL*8, entry bound 5), 2 VALIDMAX (REAL*4); the
// entry of TITLE comes after the item of VALIDMIN.
V1Builder SmallSet() {
  V1Builder b;
  b.dimSizes = {2, 3};
  b.recordCount = 3;
  // Each descriptor gives the type name, the name, the record variance, the variance of each
  // dimension and the number of elements, in that order.
  b.variables = {
      {"REAL*4", "TEMP", 1, {1, 1}, 1}, {"STRING", "LABEL", 0, {0, 0}, 5}, {"REAL*8", "EPOCH", 1, {0, 0}, 1},
      {"INT*2", "COUNT", 1, {1, 0}, 7}, {"REAL*8", "epoch", 1, {0, 0}, 1},
  };
  // The arguments are the attribute number, the name, the type, the byte length of one value and
  // the entry bound. In these tests a bound of 1 gives global scope, while 0, 5 and the largest
  // word give variable scope.
  b.AddAttribute(0, "TITLE", "STRING", 10, 1);
  b.AddAttribute(1, "VALIDMIN", "REAL*8", 8, 5);
  b.AddEntry(0, 0, Text("small set!"));
  // Entries 0, 2 and 4 of VALIDMIN are written and entry 1 is not, so the tests later see 3
  // entries, a largest entry of 4, and NO_SUCH_ENTRY for entry 1.
  b.AddEntry(1, 0, VaxD(-40.5));
  // Entry 2 belongs to variable 2, EPOCH, so it is the one entry that reads back with the type
  // EPOCH.
  b.AddEntry(1, 2, VaxD(6.3e10));
  b.AddEntry(1, 4, VaxD(7.0));
  b.AddAttribute(2, "VALIDMAX", "REAL*4", 4, 5);
  b.AddEntry(2, 0, VaxF({45.25f}));
  return b;
}

class V1SmallSet : public ::testing::Test {
 protected:
  void SetUp() override {
    // Write returns the base path that Open expects. The value files below are added under the
    // same folder and name.
    const std::string base = SmallSet().Write(folder_, "Set");
    // 18 floats make three records of 2 x 3 values: record 0 is 1 to 6, record 1 is 10 to 60, and
    // record 2 is the last six values. TEMP therefore reports a MaxRec of 2.
    WriteValueFile(folder_, "Set", 0,
                   VaxF({1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60, -1.5f, -2.5f, 0, 0.125f, 1e30f, -7}));
    // LABEL has no record variance, so this one record of 5 characters serves every record number.
    WriteValueFile(folder_, "Set", 1, Text("hello"));
    Bytes epochs = VaxD(6.3e10);
    const Bytes second = VaxD(6.4e10);
    epochs.insert(epochs.end(), second.begin(), second.end());
    // Two REAL*8 records give EPOCH a MaxRec of 1. COUNT gets no value file, so its MaxRec is -1.
    WriteValueFile(folder_, "Set", 2, epochs);
    WriteValueFile(folder_, "Set", 4, VaxD(0.25));
    opened_ = Open(base);
    // ASSERT in SetUp aborts the test, so no test body runs against a set that failed to open.
    ASSERT_EQ(opened_.status, VERSION_1_HVX);
    id_ = opened_.id;
  }
  void TearDown() override { Close(id_); }

  TempDir folder_;
  Opened opened_;
  // Kept apart from opened_ so that a test that closes the set itself can clear this handle and
  // stop TearDown from closing it twice.
  HvxId id_ = nullptr;
};

TEST_F(V1SmallSet, ReportsAVersion1MultiFileColumnMajorityVaxFile) {
  EXPECT_EQ(FileLong(id_, ITEM_HVX_VERSION), 1);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_RELEASE), 1);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_INCREMENT), 0);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_ENCODING), VAX_ENCODING);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_MAJORITY), COLUMN_MAJOR);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_FORMAT), MULTI_FILE);
  char copyright[HVX_COPYRIGHT_LEN + 1] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_HVX_COPYRIGHT, copyright, OP_END), HVX_OK);
  EXPECT_STREQ(copyright, "\nNo copyright text for a Version 1.1 HVX\n");

  EXPECT_EQ(FileLong(id_, ITEM_HVX_NUMRVARS), 5);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_NUMZVARS), 0);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_NUMATTRS), 3);
  // TITLE is the only global attribute. VALIDMIN and VALIDMAX have variable scope.
  EXPECT_EQ(FileLong(id_, ITEM_HVX_NUMGATTRS), 1);
  EXPECT_EQ(FileLong(id_, ITEM_HVX_NUMVATTRS), 2);
  EXPECT_EQ(FileLong(id_, ITEM_RVARS_NUMDIMS), 2);
  HvxLong sizes[HVX_MAX_DIMS] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RVARS_DIMSIZES, sizes, OP_END), HVX_OK);
  EXPECT_EQ(sizes[0], 2);
  EXPECT_EQ(sizes[1], 3);
  // Matches the largest per-variable MaxRec checked in the next test: the highest of 2, 0, 1, -1
  // and 0 is 2, which is TEMP's.
  EXPECT_EQ(FileLong(id_, ITEM_RVARS_MAXREC), 2);
}

TEST_F(V1SmallSet, MapsEachDescriptorOntoAnRVariable) {
  struct Expected {
    const char* name;
    HvxDataType type;
    HvxLong numElems, recVary, vary0, vary1, maxRec;
  };
  // COUNT's descriptor gives 7 elements but it reports 1, while the string LABEL keeps its 5. Its
  // dimension variances {1, 0} and its missing value file give VARY, NOVARY and a MaxRec of -1.
  const Expected expected[] = {
      {"TEMP    ", REAL4, 1, VARY, VARY, VARY, 2},     {"LABEL   ", CHAR, 5, NOVARY, NOVARY, NOVARY, 0},
      {"EPOCH   ", EPOCH, 1, VARY, NOVARY, NOVARY, 1}, {"COUNT   ", INT2, 1, VARY, VARY, NOVARY, -1},
      {"epoch   ", REAL8, 1, VARY, NOVARY, NOVARY, 0},
  };
  for (HvxLong n = 0; n < 5; ++n) {
    const Expected& e = expected[n];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(VarName(id_, n), e.name);
    EXPECT_EQ(VarLong(id_, n, ITEM_RVAR_DATATYPE), e.type);
    EXPECT_EQ(VarLong(id_, n, ITEM_RVAR_NUMELEMS), e.numElems);
    EXPECT_EQ(VarLong(id_, n, ITEM_RVAR_RECVARY), e.recVary);
    EXPECT_EQ(VarLong(id_, n, ITEM_RVAR_MAXREC), e.maxRec);
    // Version-1 variables have no index records, so every variable reports 0.
    EXPECT_EQ(VarLong(id_, n, ITEM_RVAR_NUMINDEXRECS), 0);
    HvxLong varys[HVX_MAX_DIMS] = {};
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, n, OP_GET, ITEM_RVAR_DIMVARYS, varys, OP_END), HVX_OK);
    EXPECT_EQ(varys[0], e.vary0);
    EXPECT_EQ(varys[1], e.vary1);
  }
  // Names compare with trailing blanks ignored.
  HvxLong number = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RVAR_NUMBER, "COUNT", &number, OP_END), HVX_OK);
  // "COUNT" without its trailing blanks finds "COUNT   ", the variable at number 3.
  EXPECT_EQ(number, 3);
}

TEST_F(V1SmallSet, HyperReadDeliversHostFloatsInColumnOrder) {
  float values[6] = {};
  // With no indices selected, the hyper read returns the whole of record 1, six floats converted
  // from VAX F to host floats.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, ITEM_RVARS_RECNUMBER, 1, OP_GET, ITEM_RVAR_HYPERDATA,
                    values, OP_END),
            HVX_OK);
  EXPECT_EQ(std::vector<float>(values, values + 6), (std::vector<float>{10, 20, 30, 40, 50, 60}));

  // One value at indices (1, 2) of record 2: the sixth value of the record in column order.
  const HvxLong indices[2] = {1, 2};
  float one = 0;
  // In column order the first index varies fastest, so (1, 2) in a 2 x 3 record is at offset 1 + 2
  // × 2 = 5, where record 2 holds -7.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, ITEM_RVARS_RECNUMBER, 2, ITEM_RVARS_DIMINDICES, indices,
                    OP_GET, ITEM_RVAR_DATA, &one, OP_END),
            HVX_OK);
  EXPECT_EQ(one, -7.0f);

  // Record 3 was never written: pad values.
  const HvxLong origin[2] = {0, 0};
  // The origin is selected explicitly because the call above selected indices (1, 2). Record 3
  // lies past TEMP's MaxRec of 2.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, ITEM_RVARS_RECNUMBER, 3, ITEM_RVARS_DIMINDICES, origin,
                    OP_GET, ITEM_RVAR_HYPERDATA, values, OP_END),
            VIRTUAL_RECORD_DATA);
  // A pad value of zero fills the whole record, and the status VIRTUAL_RECORD_DATA signals that
  // none of it came from the file.
  EXPECT_EQ(std::vector<float>(values, values + 6), std::vector<float>(6, 0.0f));
}

TEST_F(V1SmallSet, ReadsStringAndEpochValues) {
  char label[5] = {};
  // Record 2 is asked for, but LABEL has no record variance, so its single record "hello" answers.
  EXPECT_EQ(
      HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 1, ITEM_RVARS_RECNUMBER, 2, OP_GET, ITEM_RVAR_DATA, label, OP_END),
      HVX_OK);
  EXPECT_EQ(std::string(label, 5), "hello");
  // The status says no pad value was set, yet the buffer is still filled, with blanks for a CHAR
  // variable.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 1, OP_GET, ITEM_RVAR_PADVALUE, label, OP_END),
            NO_PADVALUE_SPECIFIED);
  EXPECT_EQ(std::string(label, 5), "     ");

  double epoch = 0;
  // Record 1 is the second REAL*8 written for EPOCH, which is decoded from VAX D to the host
  // double 6.4e10.
  EXPECT_EQ(
      HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 2, ITEM_RVARS_RECNUMBER, 1, OP_GET, ITEM_RVAR_DATA, &epoch, OP_END),
      HVX_OK);
  EXPECT_EQ(epoch, 6.4e10);
}

TEST_F(V1SmallSet, MissingValueFileMeansNoRecordsAndPadValues) {
  // The hyper read delivers the whole 2 x 3 record, the dimension without variance repeated.
  std::int16_t counts[6] = {99, 99, 99, 99, 99, 99};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 3, OP_GET, ITEM_RVAR_HYPERDATA, counts, OP_END),
            VIRTUAL_RECORD_DATA);
  EXPECT_EQ(std::vector<std::int16_t>(counts, counts + 6), std::vector<std::int16_t>(6, 0));
  std::int16_t one = 99;
  // A single-value read past the missing value file pads as well, and reports the same status.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 3, OP_GET, ITEM_RVAR_DATA, &one, OP_END), VIRTUAL_RECORD_DATA);
  EXPECT_EQ(one, 0);
}

TEST_F(V1SmallSet, AttributesTakeScopeFromTheEntryBoundAndEntriesTheirTypes) {
  char name[HVX_NAME_MAX + 1] = {};
  HvxLong scope = 0, maxEntry = 0, count = 0, type = 0, elems = 0;
  // TITLE's bound of 1 gives global scope with a largest gEntry of 0 and one entry.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 0, OP_GET, ITEM_ATTR_NAME, name, ITEM_ATTR_SCOPE, &scope,
                    ITEM_ATTR_MAXGENTRY, &maxEntry, ITEM_ATTR_NUMGENTRIES, &count, OP_END),
            HVX_OK);
  EXPECT_STREQ(name, "TITLE   ");
  EXPECT_EQ(scope, GLOBAL_SCOPE_ASSUMED);
  EXPECT_EQ(maxEntry, 0);
  EXPECT_EQ(count, 1);
  char title[10] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 0, ITEM_GENTRY, 0, OP_GET, ITEM_GENTRY_DATATYPE, &type,
                    ITEM_GENTRY_NUMELEMS, &elems, ITEM_GENTRY_DATA, title, OP_END),
            HVX_OK);
  EXPECT_EQ(type, CHAR);
  EXPECT_EQ(elems, 10);
  EXPECT_EQ(std::string(title, 10), "small set!");

  // The attribute is selected by name here, and NUMZENTRIES is collected in elems: version-1 sets
  // have no zVariables, so it is 0.
  ASSERT_EQ(
      HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR_NAME, "VALIDMIN", OP_GET, ITEM_ATTR_SCOPE, &scope,
              ITEM_ATTR_MAXRENTRY, &maxEntry, ITEM_ATTR_NUMRENTRIES, &count, ITEM_ATTR_NUMZENTRIES, &elems, OP_END),
      HVX_OK);
  EXPECT_EQ(scope, VARIABLE_SCOPE_ASSUMED);
  // The largest entry is 4 and the count is 3, because entries 0, 2 and 4 were written.
  EXPECT_EQ(maxEntry, 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(elems, 0);

  // REAL8 limits become EPOCH for the entry of the EPOCH variable only.
  struct Limit {
    HvxLong entry;
    HvxDataType type;
    double value;
  };
  for (const Limit& l : {Limit{0, REAL8, -40.5}, Limit{2, EPOCH, 6.3e10}, Limit{4, REAL8, 7.0}}) {
    double value = 0;
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 1, ITEM_RENTRY, l.entry, OP_GET, ITEM_RENTRY_DATATYPE, &type,
                      ITEM_RENTRY_NUMELEMS, &elems, ITEM_RENTRY_DATA, &value, OP_END),
              HVX_OK);
    EXPECT_EQ(type, l.type) << "entry " << l.entry;
    EXPECT_EQ(elems, 1);
    EXPECT_EQ(value, l.value);
  }
  // Entry 1 was never written, so confirming that it exists fails.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 1, OP_CONFIRM, ITEM_RENTRY_EXISTENCE, 1, OP_END),
            NO_SUCH_ENTRY);

  float max = 0;
  // VALIDMAX's entry 0 is decoded from VAX F to the host float 45.25.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 2, ITEM_RENTRY, 0, OP_GET, ITEM_RENTRY_DATA, &max, OP_END),
            HVX_OK);
  EXPECT_EQ(max, 45.25f);
}

TEST_F(V1SmallSet, RefusesEveryWriteAndChangesNoFile) {
  // Snapshots the four listed files before the writes, to compare them byte by byte after closing.
  const std::vector<std::string> files = {"set.hvx", "set.vqb", "set.v01", "set.v02"};
  std::vector<Bytes> before;
  for (const std::string& name : files) before.push_back(ReadFileBytes(folder_.File(name)));

  const HvxLong varys[2] = {VARY, VARY};
  const float value = 1.0f;
  const float record[6] = {1, 2, 3, 4, 5, 6};
  HvxLong number = -1;
  struct Write {
    const char* what;
    std::function<HvxStatus()> call;
    HvxStatus status;
  };
  // Changes to names, variances, variables, attributes, entries and the file itself are refused as
  // illegal on version 1. Value writes fail instead with VAX_ENCODING_UNSUPPORTED, because the
  // host cannot encode VAX values.
  const Write writes[] = {
      {"record variance",
       [&] { return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, OP_PUT, ITEM_RVAR_RECVARY, NOVARY, OP_END); },
       ILLEGAL_ON_V1_HVX},
      {"variable name",
       [&] { return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, OP_PUT, ITEM_RVAR_NAME, "NEW", OP_END); },
       ILLEGAL_ON_V1_HVX},
      {"new variable",
       [&] {
         return HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_RVAR, "NEW", REAL4, 1, VARY, varys, &number, OP_END);
       },
       ILLEGAL_ON_V1_HVX},
      {"new attribute",
       [&] { return HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, "NEW", GLOBAL_SCOPE, &number, OP_END); },
       ILLEGAL_ON_V1_HVX},
      {"entry value",
       [&] {
         return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 0, ITEM_GENTRY, 0, OP_PUT, ITEM_GENTRY_DATA, CHAR, 2, "ab",
                        OP_END);
       },
       ILLEGAL_ON_V1_HVX},
      {"one value",
       [&] { return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, OP_PUT, ITEM_RVAR_DATA, &value, OP_END); },
       VAX_ENCODING_UNSUPPORTED},
      {"a hyper-rectangle",
       [&] { return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, OP_PUT, ITEM_RVAR_HYPERDATA, record, OP_END); },
       VAX_ENCODING_UNSUPPORTED},
      {"the file itself", [&] { return HvxCall(OP_SELECT, ITEM_HVX, id_, OP_DELETE, ITEM_HVX, OP_END); },
       ILLEGAL_ON_V1_HVX},
  };
  for (const Write& w : writes) EXPECT_EQ(w.call(), w.status) << w.what;

  // Still open, still readable, and not a byte changed after closing.
  EXPECT_EQ(VarLong(id_, 0, ITEM_RVAR_RECVARY), VARY);
  // Closing before comparing means that anything the library writes at close is included. id_ is
  // cleared so that TearDown skips the handle.
  Close(id_);
  id_ = nullptr;
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(ReadFileBytes(folder_.File(files[i])), before[i]) << files[i];
}

// MaxRec of a variable of four REAL*4 values per record (16 bytes), from the length of its value
// file and the record count of the main file.
TEST(V1MaxRec, FollowsTheValueFileAndTheRecordCount) {
  struct Case {
    const char* what;
    std::int32_t recVary, recordCount;
    int fileBytes;  // -1: no value file
    HvxLong maxRec;
  };
  // These cases follow one rule for a variable with record variance: MaxRec is the smaller of the
  // record count and the whole 16-byte records in the file, minus 1. For example, 12 records in
  // the file against a count of 10 gives 10 - 1 = 9. A partial record is ignored, and no file or a
  // count of zero or less gives -1. Without record variance, one whole record gives 0 and none
  // gives -1.
  const Case cases[] = {
      {"more records in the file than counted", 1, 10, 12 * 16, 9},
      {"fewer records in the file", 1, 10, 7 * 16, 6},
      {"a partial last record is not counted", 1, 10, 7 * 16 + 5, 6},
      {"less than one record", 1, 10, 15, -1},
      {"no value file", 1, 10, -1, -1},
      {"no records counted", 1, 0, 5 * 16, -1},
      {"a negative record count", 1, -3, 5 * 16, -1},
      {"no record variance", 0, 10, 3 * 16, 0},
      {"no record variance, no records", 0, 10, 0, -1},
      {"no record variance, no value file", 0, 10, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so no file from an earlier case is seen.
    TempDir folder;
    V1Builder b;
    b.dimSizes = {4};
    b.recordCount = c.recordCount;
    b.variables = {{"REAL*4", "X", c.recVary, {1}, 1}};
    const std::string base = b.Write(folder, "m");
    // Only the length of the value file matters here, so its bytes are all zero.
    if (c.fileBytes >= 0) WriteValueFile(folder, "m", 0, Bytes(static_cast<std::size_t>(c.fileBytes), 0));
    const Opened o = Open(base);
    ASSERT_EQ(o.status, VERSION_1_HVX);
    EXPECT_EQ(VarLong(o.id, 0, ITEM_RVAR_MAXREC), c.maxRec);
    Close(o.id);
  }
}

TEST(V1Open, FindsTheSetWhateverTheCaseOfItsNames) {
  TempDir folder;
  V1Builder b;
  b.dimSizes = {2};
  b.recordCount = 1;
  b.variables = {{"INT*4", "N", 1, {1}, 1}};
  // Every file name is in a different mixed case, yet the open below uses the lower-case base
  // "mixed".
  WriteFileBytes(folder.File("MiXeD.HvX"), b.MainFile());
  WriteFileBytes(folder.File("mixed.VQB"), b.HeaderFile());
  Bytes values;
  // INT*4 values are stored as little-endian 32-bit words and come back as host ints, 17 and -4.
  PutLe32(values, 17);
  PutLe32(values, -4);
  WriteFileBytes(folder.File("Mixed.V01"), values);
  const Opened o = Open(folder.File("mixed"));
  ASSERT_EQ(o.status, VERSION_1_HVX);
  std::int32_t read[2] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, o.id, ITEM_RVAR, 0, OP_GET, ITEM_RVAR_HYPERDATA, read, OP_END), HVX_OK);
  EXPECT_EQ(read[0], 17);
  EXPECT_EQ(read[1], -4);
  Close(o.id);
}

TEST(V1Open, ASetWithoutVariablesOrAttributesOpens) {
  TempDir folder;
  V1Builder b;
  // A default builder has no dimensions, variables or attributes.
  const Opened o = Open(b.Write(folder, "empty"));
  ASSERT_EQ(o.status, VERSION_1_HVX);
  EXPECT_EQ(FileLong(o.id, ITEM_HVX_NUMRVARS), 0);
  EXPECT_EQ(FileLong(o.id, ITEM_HVX_NUMATTRS), 0);
  EXPECT_EQ(FileLong(o.id, ITEM_RVARS_NUMDIMS), 0);
  // With no variables at all there is no record, so MaxRec is -1.
  EXPECT_EQ(FileLong(o.id, ITEM_RVARS_MAXREC), -1);
  Close(o.id);
}

// The ends of the range of a 32-bit word of a set.
constexpr std::int32_t MIN_WORD = std::numeric_limits<std::int32_t>::min();
// These limits are used to write the edge-of-range header words below.
constexpr std::int32_t MAX_WORD = std::numeric_limits<std::int32_t>::max();

// Entry bounds at the edges of what a set may declare: 0 (no entries) and the largest word.
TEST(V1Open, EntryBoundsFromZeroToTheLargestWordOpen) {
  for (const std::int32_t bound : {0, MAX_WORD}) {
    SCOPED_TRACE(bound);
    TempDir folder;
    V1Builder b;
    b.AddAttribute(0, "UNITS", "STRING", 4, bound);
    // Only entry 7 is written, to show that the largest entry reported follows the declared bound
    // rather than the highest entry written.
    if (bound > 0) b.AddEntry(0, 7, Text("abcd"));
    const Opened o = Open(b.Write(folder, "bounds"));
    ASSERT_EQ(o.status, VERSION_1_HVX);
    HvxLong scope = 0, maxEntry = 0, count = 0;
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, o.id, ITEM_ATTR, 0, OP_GET, ITEM_ATTR_SCOPE, &scope, ITEM_ATTR_MAXRENTRY,
                      &maxEntry, ITEM_ATTR_NUMRENTRIES, &count, OP_END),
              HVX_OK);
    EXPECT_EQ(scope, VARIABLE_SCOPE_ASSUMED);
    // The largest rEntry is the bound minus 1: -1 for a bound of 0, and 2147483646 for the largest
    // word.
    EXPECT_EQ(maxEntry, HvxLong{bound} - 1);
    EXPECT_EQ(count, bound > 0 ? 1 : 0);
    Close(o.id);
  }
}

// Every damaged set gives a status, and no handle. A case edits the builder of a sound set, or
// the bytes it writes.
TEST(V1Malformed, EveryDamagedSetGivesAStatus) {
  using BuilderEdit = std::function<void(V1Builder&)>;
  using BytesEdit = std::function<void(Bytes & main, Bytes & header)>;
  // Overwrites 4 bytes at offset at with v as a little-endian 32-bit word. The offset must leave
  // room for all four bytes.
  auto setWord = [](Bytes& bytes, std::size_t at, std::int32_t v) {
    Bytes w;
    PutLe32(w, v);
    std::copy(w.begin(), w.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  };
  struct Case {
    const char* what;
    BuilderEdit builder;
    BytesEdit bytes;
    HvxStatus status;
  };
  // Each case applies at most one kind of edit, a builder edit or a bytes edit, and leaves the
  // other empty.
  const Case cases[] = {
      {"main file of the mark alone", {}, [](Bytes& m, Bytes&) { m.resize(4); }, CORRUPTED_V1_HVX},
      {"main file ends in the counts", {}, [](Bytes& m, Bytes&) { m.resize(1620); }, CORRUPTED_V1_HVX},
      {"main file ends in a descriptor", {}, [](Bytes& m, Bytes&) { m.resize(1728 + 156 + 100); }, CORRUPTED_V1_HVX},
      {"more variables than descriptors", [](V1Builder& b) { b.nrVars = 3; }, {}, CORRUPTED_V1_HVX},
      {"a huge number of variables", [](V1Builder& b) { b.nrVars = 0x7FFFFFFF; }, {}, CORRUPTED_V1_HVX},
      {"a negative number of variables", [](V1Builder& b) { b.nrVars = -1; }, {}, CORRUPTED_V1_HVX},
      {"eleven dimensions", [](V1Builder& b) { b.numDims = 11; }, {}, CORRUPTED_V1_HVX},
      {"negative dimensions", [](V1Builder& b) { b.numDims = -1; }, {}, CORRUPTED_V1_HVX},
      {"a dimension of size 0", [](V1Builder& b) { b.dimSizes[1] = 0; }, {}, CORRUPTED_V1_HVX},
      {"sizes whose product overflows",
       [](V1Builder& b) {
         // 65536 × 65536 is 2^32, which does not fit in a 32-bit word.
         b.dimSizes = {65536, 65536};
       },
       {},
       CORRUPTED_V1_HVX},
      {"unknown variable type", [](V1Builder& b) { b.variables[1].typeName = "REAL*16"; }, {}, CORRUPTED_V1_HVX},
      {"type name in lower case", [](V1Builder& b) { b.variables[0].typeName = "real*4"; }, {}, CORRUPTED_V1_HVX},
      {"string of no elements", [](V1Builder& b) { b.variables[1].numElems = 0; }, {}, CORRUPTED_V1_HVX},
      {"string longer than one read", [](V1Builder& b) { b.variables[1].numElems = 70000; }, {}, CORRUPTED_V1_HVX},
      {"no header file", {}, [](Bytes&, Bytes& h) { h.clear(); }, VQB_OPEN_ERROR},
      {"header file of two words", {}, [](Bytes&, Bytes& h) { h.resize(8); }, CORRUPTED_V1_HVX},
      {"item count word 0", {}, [&](Bytes&, Bytes& h) { setWord(h, 0, 0); }, CORRUPTED_V1_HVX},
      {"more items than the file holds", {}, [&](Bytes&, Bytes& h) { setWord(h, 0, 0x7FFFFFFF); }, CORRUPTED_V1_HVX},
      {"header ends inside an entry value", {}, [](Bytes&, Bytes& h) { h.resize(h.size() - 3); }, CORRUPTED_V1_HVX},
      {"entry before its attribute",
       [](V1Builder& b) {
         // The entry is queued before its attribute, so the header holds the entry item first.
         b.AddEntry(1, 0, Text("ab"));
         b.AddAttribute(1, "UNITS", "STRING", 2, 1);
       },
       {},
       CORRUPTED_V1_HVX},
      {"entry of an attribute never given", [](V1Builder& b) { b.AddEntry(7, 0, VaxF({1})); }, {}, CORRUPTED_V1_HVX},
      {"unknown attribute type", [](V1Builder& b) { b.AddAttribute(5, "UNITS", "CHAR", 4, 1); }, {}, CORRUPTED_V1_HVX},
      {"attribute values of no bytes",
       [](V1Builder& b) { b.AddAttribute(5, "U", "STRING", 0, 1); },
       {},
       CORRUPTED_V1_HVX},
      {"REAL*4 values of two bytes",
       [](V1Builder& b) { b.AddAttribute(5, "U", "REAL*4", 2, 1); },
       {},
       CORRUPTED_V1_HVX},
      {"values longer than one read",
       [](V1Builder& b) { b.AddAttribute(5, "U", "STRING", 70000, 1); },
       {},
       CORRUPTED_V1_HVX},
      {"two attributes of one number",
       [](V1Builder& b) { b.AddAttribute(0, "OTHER", "INT*4", 4, 1); },
       {},
       CORRUPTED_V1_HVX},
      {"attribute number -1", [](V1Builder& b) { b.AddAttribute(-2, "U", "INT*4", 4, 1); }, {}, CORRUPTED_V1_HVX},
      {"negative entry word", [](V1Builder& b) { b.AddEntry(0, -5, Text("abcd")); }, {}, CORRUPTED_V1_HVX},
      // Header words at the edge of the 32-bit range, written over the sound set's items: the
      // attribute item at 16 (attribute word at 20, entry bound at 32), the entry item at 52
      // (attribute word at 56, entry word at 60).
      {"attribute word -2147483648", {}, [&](Bytes&, Bytes& h) { setWord(h, 20, MIN_WORD); }, CORRUPTED_V1_HVX},
      {"attribute word 0", {}, [&](Bytes&, Bytes& h) { setWord(h, 20, 0); }, CORRUPTED_V1_HVX},
      {"entry bound -2147483648", {}, [&](Bytes&, Bytes& h) { setWord(h, 32, MIN_WORD); }, CORRUPTED_V1_HVX},
      {"entry bound -1", [](V1Builder& b) { b.AddAttribute(5, "U", "INT*4", 4, -1); }, {}, CORRUPTED_V1_HVX},
      {"entry's attribute word -2147483648", {}, [&](Bytes&, Bytes& h) { setWord(h, 56, MIN_WORD); }, CORRUPTED_V1_HVX},
      {"entry's attribute word 2147483647", {}, [&](Bytes&, Bytes& h) { setWord(h, 56, MAX_WORD); }, CORRUPTED_V1_HVX},
      {"entry word -2147483648", {}, [&](Bytes&, Bytes& h) { setWord(h, 60, MIN_WORD); }, CORRUPTED_V1_HVX},
      {"one item more than the file holds", [](V1Builder& b) { b.itemWord = 4; }, {}, CORRUPTED_V1_HVX},
      {"a variable count of -2147483648", [](V1Builder& b) { b.nrVars = MIN_WORD; }, {}, CORRUPTED_V1_HVX},
      {"a string of 2147483647 elements",
       [](V1Builder& b) { b.variables[1].numElems = MAX_WORD; },
       {},
       CORRUPTED_V1_HVX},
  };
  // The sound set below is 3 x 4 with a REAL*4 variable, a string of 4, and TITLE with one entry.
  // Each case edits only that set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    V1Builder b;
    b.dimSizes = {3, 4};
    b.recordCount = 2;
    b.variables = {{"REAL*4", "A", 1, {1, 1}, 1}, {"STRING", "S", 0, {0, 0}, 4}};
    b.AddAttribute(0, "TITLE", "STRING", 4, 1);
    b.AddEntry(0, 0, Text("abcd"));
    if (c.builder) c.builder(b);
    Bytes main = b.MainFile(), header = b.HeaderFile();
    if (c.bytes) c.bytes(main, header);
    WriteFileBytes(folder.File("bad.hvx"), main);
    // An empty header is not written at all, which is how the "no header file" case reaches
    // VQB_OPEN_ERROR.
    if (!header.empty()) WriteFileBytes(folder.File("bad.vqb"), header);
    HvxId id = nullptr;
    EXPECT_EQ(HvxCall(OP_OPEN, ITEM_HVX, folder.File("bad").c_str(), &id, OP_END), c.status);
    // Every failing open must leave the handle null, so no damaged set ever yields a usable
    // handle.
    EXPECT_EQ(id, nullptr);
  }
}

TEST(V1RealData, WindsV1ReadsPlausibleZonalWinds) {
  const Opened o = Open(SharedDataDir() + "/windsv1");
  ASSERT_EQ(o.status, VERSION_1_HVX);
  const HvxId id = o.id;
  EXPECT_EQ(FileLong(id, ITEM_HVX_NUMRVARS), 4);
  EXPECT_EQ(FileLong(id, ITEM_HVX_NUMATTRS), 3);
  EXPECT_EQ(FileLong(id, ITEM_RVARS_MAXREC), 11);
  HvxLong sizes[HVX_MAX_DIMS] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVARS_DIMSIZES, sizes, OP_END), HVX_OK);
  ASSERT_EQ(sizes[0], 73);
  ASSERT_EQ(sizes[1], 144);

  HvxLong uwnd = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVAR_NUMBER, "UWND", &uwnd, OP_END), HVX_OK);
  EXPECT_EQ(VarLong(id, uwnd, ITEM_RVAR_DATATYPE), REAL4);
  EXPECT_EQ(VarLong(id, uwnd, ITEM_RVAR_MAXREC), 11);
  float validMin = 0, validMax = 0;
  // The second OP_SELECT changes only the attribute, so the rEntry numbered uwnd, selected earlier
  // in the same list, is read from VALIDMAX as well.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR_NAME, "VALIDMIN", ITEM_RENTRY, uwnd, OP_GET, ITEM_RENTRY_DATA,
                    &validMin, OP_SELECT, ITEM_ATTR_NAME, "VALIDMAX", OP_GET, ITEM_RENTRY_DATA, &validMax, OP_END),
            HVX_OK);
  ASSERT_LT(validMin, validMax);

  // One record is 73 × 144 = 10512 floats, and the whole grid is read in one hyper read.
  std::vector<float> grid(73 * 144);
  for (HvxLong record : {0, 6, 11}) {
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, uwnd, ITEM_RVARS_RECNUMBER, record, OP_GET,
                      ITEM_RVAR_HYPERDATA, grid.data(), OP_END),
              HVX_OK);
    // VALIDMIN and VALIDMAX bound nearly every value; none is wildly outside them.
    int inRange = 0;
    float lo = grid[0], hi = grid[0];
    for (float v : grid) {
      if (v >= validMin && v <= validMax) ++inRange;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // 10512 × 99 / 100 in integer arithmetic is 10406, so at most 106 values per record may fall
    // outside the limits.
    EXPECT_GE(inRange, 73 * 144 * 99 / 100) << "record " << record;
    EXPECT_GT(lo, 2 * validMin);
    EXPECT_LT(hi, 2 * validMax);
    EXPECT_LT(lo, -1.0f);  // easterlies and westerlies both blow somewhere
    EXPECT_GT(hi, 1.0f);
    if (record == 0) {
      EXPECT_NEAR(grid[5754], -17.148729f, 1e-5f);  // the strongest easterly
    }
  }
  // Latitude varies along the first dimension (column majority): -90 then -87.5.
  HvxLong lat = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVAR_NUMBER, "LAT", &lat, OP_END), HVX_OK);
  // LAT is read with no record selected, into the start of the same buffer.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, lat, OP_GET, ITEM_RVAR_HYPERDATA, grid.data(), OP_END), HVX_OK);
  EXPECT_EQ(grid[0], -90.0f);
  EXPECT_EQ(grid[1], -87.5f);
  // Steps of 2.5 from -90 reach 90 at index 72, because -90 + 72 × 2.5 = 90.
  EXPECT_EQ(grid[72], 90.0f);
  Close(id);
}

}  // namespace
