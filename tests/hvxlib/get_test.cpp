// OP_GET of file, library, variable, attribute and entry items.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hvxlib/hvx.h"
#include "status_table.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

// A network-encoded, column-majority, multi-file file of release 3: three rVariables of
// (4, 5, 6) with variances (-1, 0, -1), two zVariables, a global attribute and a variable
// attribute with r-entries 0 and 2 and z-entry 1.
FileLayout InfoLayout() {
  // The tests below compare against these exact values, so changing a count or a size here changes
  // several expectations. For example, NUMZVARS in zMode is 3 rVariables + 2 zVariables = 5.
  FileLayout s;
  s.encoding = NETWORK_ENCODING;
  s.rowMajor = false;
  s.singleFile = false;
  s.release = 3;
  s.increment = 7;
  s.rDimSizes = {4, 5, 6};
  // rVariable m gets m + 1 records of 24 REAL4 values; 24 is 4 * 6, the two dimensions marked -1
  // in dimVarys. So R2 has MaxRec 2, which is ITEM_RVARS_MAXREC, and extendRecs runs 5, 6, 7.
  for (int m = 0; m < 3; ++m) {
    VarLayout v;
    v.name = "R" + std::to_string(m);
    v.dimVarys = {-1, 0, -1};
    v.extendRecs = 5 + m;
    for (int k = 0; k <= m; ++k) v.records.push_back(EncodeRamp(REAL4, s.encoding, 24, k));
    s.rVars.push_back(v);
  }
  // TEXT is CHAR with 8 elements, no dimensions, no records and no pad value, so its MaxRec and
  // MaxAllocRec are -1.
  VarLayout text;
  text.name = "TEXT";
  text.dataType = CHAR;
  text.numElems = 8;
  VarLayout padded;
  // The trailing blanks are part of the stored name. ITEM_ZVAR_NAME returns them, yet a lookup of
  // "PADDED" still finds this variable.
  padded.name = "PADDED  ";
  padded.dataType = INT2;
  padded.dimSizes = {3};
  // The pad value is stored as network bytes 0x00 0x01. PadValues expects them reversed in host
  // decoding and unchanged in network decoding.
  padded.padValue = {0x00, 0x01};
  // Five records give zVariable 1 MaxRec 4, which is also ITEM_ZVARS_MAXREC outside zMode.
  for (int k = 0; k < 5; ++k) padded.records.push_back(EncodeRamp(INT2, s.encoding, 3, k));
  s.zVars = {text, padded};
  // The order here fixes attribute numbers 0 to 3. TITLE has g-entries 0 and 4 only, so
  // NUMGENTRIES is 2 and MAXGENTRY is 4. VALIDMIN has r-entries 0 and 2 and z-entry 1. The two
  // assumed scopes still count toward NUMGATTRS and NUMVATTRS.
  s.attrs = {
      {"TITLE",
       GLOBAL_SCOPE,
       {{0, CHAR, 3, {'a', 'b', 'c'}}, {4, INT4, 2, EncodeValues(INT4, s.encoding, {7, -7})}},
       {}},
      {"VALIDMIN",
       VARIABLE_SCOPE,
       {{0, INT4, 1, EncodeValues(INT4, s.encoding, {100})}, {2, INT4, 1, EncodeValues(INT4, s.encoding, {102})}},
       {{1, INT2, 1, EncodeValues(INT2, s.encoding, {201})}}},
      {"NOTE", GLOBAL_SCOPE_ASSUMED, {}, {}},
      {"UNITS", VARIABLE_SCOPE_ASSUMED, {}, {}},
  };
  return s;
}

// Each test gets a fresh file in its own temporary folder, opened in SetUp. Selections made
// through id_ persist from call to call within a test, so the order of calls in a test body
// matters.
class GetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    built_ = WriteHvxFile(dir_.path(), "info", InfoLayout());
    // A fatal failure here skips the test body. id_ then stays null, because a failed open leaves
    // the handle unset, so TearDown closes nothing.
    ASSERT_EQ(OpenHvx(built_.name, &id_), HVX_OK);
  }
  void TearDown() override {
    if (id_) {
      EXPECT_EQ(CloseHvx(id_), HVX_OK);
    }
  }
  // Fetches one numeric file item. A -999 in a failure message means GetLong never wrote the
  // output; the item number is streamed for context.
  HvxLong Long(HvxLong item) {
    HvxLong v = -999;
    EXPECT_EQ(GetLong(id_, item, &v), HVX_OK) << item;
    return v;
  }
  // Sets zMode in a call of its own. The mode stays in force for later calls on id_, which the
  // table-driven tests rely on when they switch modes between cases.
  HvxStatus ZMode(HvxLong mode) { return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZMODE, mode, OP_END); }

  TempDir dir_;
  BuiltFile built_;
  HvxId id_ = nullptr;
};

TEST_F(GetTest, FileItems) {
  // Each row gives the answer outside zMode and the answer in zMode 1. In zMode 1 the rVariables
  // are counted among the zVariables (3 + 2 = 5), NUMRVARS becomes 0 and RVARS_MAXREC becomes -1.
  const struct {
    HvxLong item;
    HvxLong zMode0, zMode1;
  } cases[] = {
      {ITEM_HVX_ENCODING, NETWORK_ENCODING, NETWORK_ENCODING},
      {ITEM_HVX_MAJORITY, COLUMN_MAJOR, COLUMN_MAJOR},
      {ITEM_HVX_FORMAT, MULTI_FILE, MULTI_FILE},
      {ITEM_HVX_NUMRVARS, 3, 0},
      {ITEM_HVX_NUMZVARS, 2, 5},
      {ITEM_HVX_NUMATTRS, 4, 4},
      {ITEM_HVX_NUMGATTRS, 2, 2},
      {ITEM_HVX_NUMVATTRS, 2, 2},
      {ITEM_HVX_VERSION, 2, 2},
      {ITEM_HVX_RELEASE, 3, 3},
      {ITEM_HVX_INCREMENT, 7, 7},
      {ITEM_RVARS_NUMDIMS, 3, 3},
      {ITEM_RVARS_MAXREC, 2, -1},
      {ITEM_ZVARS_MAXREC, 4, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(Long(c.item), c.zMode0) << c.item;
  ASSERT_EQ(ZMode(1), HVX_OK);
  for (const auto& c : cases) EXPECT_EQ(Long(c.item), c.zMode1) << c.item;
  // Four slots but only three rDimensions: the fourth must keep its -1, so exactly rNumDims values
  // are written.
  HvxLong sizes[4] = {-1, -1, -1, -1};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RVARS_DIMSIZES, sizes, OP_END), HVX_OK);
  EXPECT_EQ(sizes[0], 4);
  EXPECT_EQ(sizes[1], 5);
  EXPECT_EQ(sizes[2], 6);
  EXPECT_EQ(sizes[3], -1);
  char copyright[1946];
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_HVX_COPYRIGHT, copyright, OP_END), HVX_OK);
  EXPECT_STREQ(copyright, "Test file written by hvx_builder.");
}

TEST_F(GetTest, ZVarsMaxRecInZModeCoversRVariables) {
  // rVariable 2 has 3 records, the zVariables 5 and none; without the zVariables' records the
  // zMode answer comes from the rVariables.
  FileLayout s = InfoLayout();
  // With PADDED's records cleared, no zVariable has a record.
  s.zVars[1].records.clear();
  const BuiltFile b = WriteHvxFile(dir_.path(), "norecs", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  HvxLong m = 0;
  EXPECT_EQ(GetLong(id, ITEM_ZVARS_MAXREC, &m), HVX_OK);
  EXPECT_EQ(m, -1);
  // zMode 2 is selected in the same list that reads the item, and it takes effect for the OP_GET
  // that follows.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZMODE, 2, OP_GET, ITEM_ZVARS_MAXREC, &m, OP_END), HVX_OK);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(GetFile, AttributeCountsByScope) {
  FileLayout s;
  // Six attributes with the scope codes 1, 2, 3, 4, 7 and 0. The expected counts show that all six
  // count toward the total, but only two count as global and two as variable.
  for (std::int32_t scope : {1, 2, 3, 4, 7, 0}) s.attrs.push_back({"A" + std::to_string(scope), scope, {}, {}});
  TempDir dir;
  const BuiltFile b = WriteHvxFile(dir.path(), "scopes", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  HvxLong all = 0, global = 0, variable = 0;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_NUMATTRS, &all, ITEM_HVX_NUMGATTRS, &global,
                    ITEM_HVX_NUMVATTRS, &variable, OP_END),
            HVX_OK);
  EXPECT_EQ(all, 6);
  EXPECT_EQ(global, 2);
  EXPECT_EQ(variable, 2);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(GetLibrary, ItemsNeedNoFile) {
  // No file is opened or selected: library items are answered on their own.
  HvxLong version = 0, release = 0, increment = -1;
  // Two bytes: the sub-increment item must write exactly one character and leave the second
  // untouched.
  char sub[2] = {'x', 'y'};
  char banner[300];
  // The banner is filled with 'x', so strlen can only stop at the terminator the library writes.
  // The banner is 251 characters and starts with a newline.
  std::memset(banner, 'x', sizeof banner);
  EXPECT_EQ(HvxCall(OP_GET, ITEM_LIB_VERSION, &version, ITEM_LIB_RELEASE, &release, ITEM_LIB_INCREMENT, &increment,
                    ITEM_LIB_SUBINCREMENT, sub, ITEM_LIB_COPYRIGHT, banner, OP_END),
            HVX_OK);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(release, 4);
  EXPECT_EQ(increment, 0);
  EXPECT_EQ(sub[0], '*');
  EXPECT_EQ(sub[1], 'y');  // exactly one byte
  EXPECT_EQ(std::strlen(banner), 251u);
  EXPECT_EQ(banner[0], '\n');
}

TEST(GetLibrary, StatusTextOfTheSelectedStatus) {
  char text[77] = {};
  // Selecting ITEM_STATUS takes a status code, and the text item then describes that code.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_STATUS, NO_SUCH_VAR, OP_GET, ITEM_STATUS_TEXT, text, OP_END), HVX_OK);
  EXPECT_STREQ(text, "NO_SUCH_VAR: Named variable not found in this HVX.");
  // Nothing selected in this call: the text of -1, the unknown-status text; the list goes on.
  HvxLong version = 0;
  EXPECT_EQ(HvxCall(OP_GET, ITEM_STATUS_TEXT, text, ITEM_LIB_VERSION, &version, OP_END), HVX_OK);
  EXPECT_STREQ(text, "Text not found (unknown HVX status code).");
  EXPECT_EQ(version, 2);
}

TEST_F(GetTest, DimensionViewFollowsZMode) {
  // zVariable 1 in zMode is R1. zMode 1 shows all three rDimensions. zMode 2 drops the middle
  // dimension, which does not vary, so two sizes (4, 6) come back and the third slot keeps its -9.
  const struct {
    HvxLong zMode;
    HvxLong numDims;
    HvxLong sizes[3];
    HvxLong varys[3];
  } cases[] = {
      {1, 3, {4, 5, 6}, {-1, 0, -1}},
      {2, 2, {4, 6, -9}, {-1, -1, -9}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ZMode(c.zMode), HVX_OK);
    HvxLong numDims = 0, sizes[3] = {-9, -9, -9}, varys[3] = {-9, -9, -9};
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, 1, OP_GET, ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_DIMSIZES,
                      sizes, ITEM_ZVAR_DIMVARYS, varys, OP_END),
              HVX_OK);
    EXPECT_EQ(numDims, c.numDims);
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(sizes[d], c.sizes[d]) << c.zMode << " " << d;
      EXPECT_EQ(varys[d], c.varys[d]) << c.zMode << " " << d;
    }
  }
}

TEST_F(GetTest, VariableItemChecks) {
  // Each failing call reports the first selection it lacks, checked in order: no file, then no
  // variable, then an r-item asked for in zMode.
  HvxLong out = -5;
  EXPECT_EQ(HvxCall(OP_GET, ITEM_ZVAR_DATATYPE, &out, OP_END), NO_HVX_SELECTED);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ZVAR_DATATYPE, &out, OP_END), NO_VAR_SELECTED);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RVAR_MAXREC, &out, OP_END), NO_VAR_SELECTED);
  // In zMode 1, rVariable items are refused even though a zVariable is selected; zMode is set here
  // in the middle of the list.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, 0, ITEM_ZMODE, 1, ITEM_ZVAR, 0, OP_GET, ITEM_RVAR_DATATYPE,
                    &out, OP_END),
            ILLEGAL_IN_zMODE);
  EXPECT_EQ(out, -5);  // never written by a failing item
  // A wrong kind of argument.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, 0, OP_GET, ITEM_ZVAR_DATATYPE, 5, OP_END), BAD_ARGUMENT);
}

TEST_F(GetTest, VariableItems) {
  // rVariable 2 has three records (MaxRec 2) and extendRecs 7 from InfoLayout. In this multi-file
  // file it reports 0 index records and 0 index entries.
  struct Case {
    HvxLong selectItem, number, item, expected;
  } cases[] = {
      {ITEM_RVAR, 2, ITEM_RVAR_DATATYPE, REAL4}, {ITEM_RVAR, 2, ITEM_RVAR_NUMELEMS, 1},
      {ITEM_RVAR, 2, ITEM_RVAR_RECVARY, -1},     {ITEM_RVAR, 2, ITEM_RVAR_MAXREC, 2},
      {ITEM_RVAR, 2, ITEM_RVAR_MAXALLOCREC, 2},  {ITEM_RVAR, 2, ITEM_RVAR_EXTENDRECS, 7},
      {ITEM_RVAR, 2, ITEM_RVAR_NUMINDEXRECS, 0}, {ITEM_RVAR, 2, ITEM_RVAR_NUMINDEXENTRIES, 0},
      {ITEM_ZVAR, 0, ITEM_ZVAR_DATATYPE, CHAR},  {ITEM_ZVAR, 0, ITEM_ZVAR_NUMELEMS, 8},
      {ITEM_ZVAR, 0, ITEM_ZVAR_NUMDIMS, 0},      {ITEM_ZVAR, 0, ITEM_ZVAR_MAXREC, -1},
      {ITEM_ZVAR, 0, ITEM_ZVAR_MAXALLOCREC, -1}, {ITEM_ZVAR, 1, ITEM_ZVAR_MAXREC, 4},
  };
  for (const Case& c : cases) {
    HvxLong out = -99;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, c.selectItem, c.number, OP_GET, c.item, &out, OP_END), HVX_OK)
        << c.item;
    EXPECT_EQ(out, c.expected) << c.item;
  }
  // 65 bytes hold the name with its two trailing blanks intact.
  char name[65] = {};
  EXPECT_EQ(GetZVar(id_, 1, ITEM_ZVAR_NAME, name), HVX_OK);
  EXPECT_STREQ(name, "PADDED  ");
}

TEST_F(GetTest, IndexFiguresOfTheSingleFileForm) {
  // The builder defaults give the single-file form. The three slots span records 0-3, 4-4 and 5-9.
  // At two slots per index record they need 2 index records, and the last slot ends at 9, which is
  // MAXALLOCREC.
  FileLayout s;
  VarLayout v;
  v.name = "V";
  for (int k = 0; k < 12; ++k) v.records.push_back(EncodeRamp(REAL4, s.encoding, 1, k));
  v.slots = {{0, 3}, {4, 4}, {5, 9}};  // record 10 and 11 written, but not allocated: MaxRec 11
  v.slotsPerIndexRecord = 2;
  v.maxRec = 9;
  s.zVars = {v};
  const BuiltFile b = WriteHvxFile(dir_.path(), "slots", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  HvxLong recs = 0, entries = 0, alloc = 0;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, OP_GET, ITEM_ZVAR_NUMINDEXRECS, &recs,
                    ITEM_ZVAR_NUMINDEXENTRIES, &entries, ITEM_ZVAR_MAXALLOCREC, &alloc, OP_END),
            HVX_OK);
  EXPECT_EQ(recs, 2);
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(alloc, 9);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST_F(GetTest, PadValues) {
  char text[9] = {};
  // TEXT has no pad value. The status says so, yet the buffer is still filled: eight blanks for
  // the CHAR variable, as it is 0.0 for the REAL4 rVariable below.
  EXPECT_EQ(GetZVar(id_, 0, ITEM_ZVAR_PADVALUE, text), NO_PADVALUE_SPECIFIED);
  EXPECT_STREQ(text, "        ");
  // The third byte must keep its 0xEE, because an INT2 pad value writes exactly two bytes.
  std::uint8_t pad[3] = {0xEE, 0xEE, 0xEE};
  EXPECT_EQ(GetZVar(id_, 1, ITEM_ZVAR_PADVALUE, pad), HVX_OK);
  EXPECT_EQ(pad[0], 0x01);  // the stored network bytes 0x00 0x01, delivered to the host
  EXPECT_EQ(pad[1], 0x00);
  EXPECT_EQ(pad[2], 0xEE);
  // The same in the network decoding: unchanged.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_DECODING, NETWORK_DECODING, ITEM_ZVAR, 1, OP_GET, ITEM_ZVAR_PADVALUE,
                    pad, OP_END),
            HVX_OK);
  // In network decoding the stored bytes arrive in their stored order.
  EXPECT_EQ(pad[0], 0x00);
  EXPECT_EQ(pad[1], 0x01);
  float real = -1;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, 0, OP_GET, ITEM_RVAR_PADVALUE, &real, OP_END),
            NO_PADVALUE_SPECIFIED);
  EXPECT_EQ(real, 0.0f);
}

TEST_F(GetTest, VariableNumberByName) {
  // Names match exactly apart from trailing blanks, and case matters. In zMode 1 the zVariables
  // are numbered after the three rVariables (PADDED 1 becomes 4), and no rVariable can be looked
  // up. A failed lookup leaves the output at -7.
  const struct {
    HvxLong zMode, item;
    const char* name;
    HvxStatus status;
    HvxLong number;
  } cases[] = {
      {0, ITEM_RVAR_NUMBER, "R1", HVX_OK, 1},      {0, ITEM_RVAR_NUMBER, "R1   ", HVX_OK, 1},
      {0, ITEM_RVAR_NUMBER, "r1", NO_SUCH_VAR, 0}, {0, ITEM_RVAR_NUMBER, "TEXT", NO_SUCH_VAR, 0},
      {0, ITEM_ZVAR_NUMBER, "PADDED", HVX_OK, 1},  {0, ITEM_ZVAR_NUMBER, "R0", NO_SUCH_VAR, 0},
      {1, ITEM_ZVAR_NUMBER, "R2", HVX_OK, 2},      {1, ITEM_ZVAR_NUMBER, "PADDED", HVX_OK, 4},
      {2, ITEM_ZVAR_NUMBER, "TEXT", HVX_OK, 3},    {1, ITEM_RVAR_NUMBER, "R0", NO_SUCH_VAR, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ZMode(c.zMode), HVX_OK);
    HvxLong number = -7;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, c.item, c.name, &number, OP_END), c.status) << c.name;
    EXPECT_EQ(number, c.status == HVX_OK ? c.number : -7) << c.name;
  }
}

TEST_F(GetTest, AttributeItems) {
  HvxLong number = -1, scope = 0;
  char name[65] = {};
  // No attribute is selected in a fresh file, so a scope request fails.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ATTR_SCOPE, &scope, OP_END), NO_ATTR_SELECTED);
  // Attribute numbers follow the layout order, so UNITS is 3. The lookup is case-sensitive.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ATTR_NUMBER, "UNITS", &number, OP_END), HVX_OK);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ATTR_NUMBER, "units", &number, OP_END), NO_SUCH_ATTR);
  EXPECT_EQ(
      HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 3, OP_GET, ITEM_ATTR_SCOPE, &scope, ITEM_ATTR_NAME, name, OP_END),
      HVX_OK);
  EXPECT_EQ(scope, VARIABLE_SCOPE_ASSUMED);
  EXPECT_STREQ(name, "UNITS");
}

TEST_F(GetTest, EntryCountsAndMaxima) {
  // The items are listed in the same order as each row's expected values.
  const HvxLong items[] = {ITEM_ATTR_MAXGENTRY,   ITEM_ATTR_NUMGENTRIES, ITEM_ATTR_MAXRENTRY,
                           ITEM_ATTR_NUMRENTRIES, ITEM_ATTR_MAXZENTRY,   ITEM_ATTR_NUMZENTRIES};
  const struct {
    HvxLong attr, zMode;
    HvxLong expected[6];
  } cases[] = {
      {0, 0, {4, 2, 4, 2, -1, 0}},                                // global: the z items see nothing
      {0, 1, {4, 2, 4, 2, -1, 0}},   {1, 0, {2, 2, 2, 2, 1, 1}},  // variable scope, outside zMode
      {1, 1, {-1, 0, -1, 0, 4, 3}},   // in zMode: NrVars + MAXzEntry, NgrEntries + NzEntries
      {3, 1, {-1, 0, -1, 0, -1, 0}},  // no entries at all
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ZMode(c.zMode), HVX_OK);
    for (int i = 0; i < 6; ++i) {
      HvxLong out = -99;
      // The attribute is selected afresh for each item, while zMode stays at the value set before
      // the inner loop.
      EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, c.attr, OP_GET, items[i], &out, OP_END), HVX_OK);
      EXPECT_EQ(out, c.expected[i]) << "attr " << c.attr << " zMode " << c.zMode << " item " << items[i];
    }
  }
}

TEST_F(GetTest, EntryLookupAndValues) {
  // For each case the data type is fetched first, and that request alone decides the status. On
  // success the value is read in a second call and its first element compared with the table.
  struct Case {
    HvxLong attr, zMode, selectItem, entry, item;
    HvxStatus status;
    HvxLong dataType;  // when found
    double value;      // first element, for numeric entries
  } cases[] = {
      {0, 0, ITEM_GENTRY, 4, ITEM_GENTRY_DATA, HVX_OK, INT4, 7},
      {0, 0, ITEM_RENTRY, 4, ITEM_RENTRY_DATA, HVX_OK, INT4, 7},  // r items share the g/r chain
      {0, 0, ITEM_GENTRY, 3, ITEM_GENTRY_DATA, NO_SUCH_ENTRY, 0, 0},
      {0, 0, ITEM_ZENTRY, 0, ITEM_ZENTRY_DATA, ILLEGAL_FOR_SCOPE, 0, 0},
      {1, 0, ITEM_RENTRY, 2, ITEM_RENTRY_DATA, HVX_OK, INT4, 102},
      {1, 0, ITEM_ZENTRY, 1, ITEM_ZENTRY_DATA, HVX_OK, INT2, 201},
      {1, 0, ITEM_ZENTRY, 2, ITEM_ZENTRY_DATA, NO_SUCH_ENTRY, 0, 0},
      {1, 1, ITEM_ZENTRY, 2, ITEM_ZENTRY_DATA, HVX_OK, INT4, 102},  // below NrVars: the r-entry
      {1, 1, ITEM_ZENTRY, 4, ITEM_ZENTRY_DATA, HVX_OK, INT2, 201},  // NrVars + 1: z-entry 1
      {1, 1, ITEM_ZENTRY, 3, ITEM_ZENTRY_DATA, NO_SUCH_ENTRY, 0, 0},
      {1, 1, ITEM_RENTRY, 0, ITEM_RENTRY_DATA, ILLEGAL_IN_zMODE, 0, 0},
      {0, 1, ITEM_GENTRY, 0, ITEM_GENTRY_NUMELEMS, HVX_OK, CHAR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attr " << c.attr << " zMode " << c.zMode << " entry " << c.entry);
    ASSERT_EQ(ZMode(c.zMode), HVX_OK);
    std::uint8_t value[16];
    // The 0xEE fill shows whether any byte was written past the value.
    std::memset(value, 0xEE, sizeof value);
    HvxLong dataType = -1, numElems = -1;
    // Picks the data-type item from the same family as the case's item, so a g-entry selection is
    // queried with a g-item.
    const HvxLong typeItem = c.item == ITEM_GENTRY_DATA || c.item == ITEM_GENTRY_NUMELEMS ? ITEM_GENTRY_DATATYPE
                             : c.item == ITEM_RENTRY_DATA                                 ? ITEM_RENTRY_DATATYPE
                                                                                          : ITEM_ZENTRY_DATATYPE;
    const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, c.attr, c.selectItem, c.entry, OP_GET, typeItem,
                                &dataType, OP_END);
    EXPECT_EQ(s, c.status);
    // A failed lookup must leave the output untouched.
    if (s != HVX_OK) {
      EXPECT_EQ(dataType, -1);
      continue;
    }
    EXPECT_EQ(dataType, c.dataType);
    if (c.item == ITEM_GENTRY_NUMELEMS) {
      EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, c.attr, c.selectItem, c.entry, OP_GET, c.item, &numElems,
                        ITEM_GENTRY_DATA, value, OP_END),
                HVX_OK);
      EXPECT_EQ(numElems, 3);
      EXPECT_EQ(std::memcmp(value, "abc", 3), 0);
      EXPECT_EQ(value[3], 0xEE);  // character values are not terminated
      continue;
    }
    EXPECT_EQ(
        HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, c.attr, c.selectItem, c.entry, OP_GET, c.item, value, OP_END),
        HVX_OK);
    if (c.dataType == INT4) {
      std::int32_t v;
      std::memcpy(&v, value, 4);
      EXPECT_EQ(v, c.value);
    } else {
      std::int16_t v;
      std::memcpy(&v, value, 2);
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(value[2], 0xEE);
    }
  }
}

TEST_F(GetTest, EntryItemsNeedAnAttributeAndAnEntry) {
  // Selections persist between calls, so the order of these requests matters.
  HvxLong out = -3;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_GENTRY_DATATYPE, &out, OP_END), NO_ATTR_SELECTED);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 0, OP_GET, ITEM_GENTRY_DATATYPE, &out, OP_END),
            NO_ENTRY_SELECTED);
  // Selecting an r-entry does not satisfy a z-item.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 1, ITEM_RENTRY, 0, OP_GET, ITEM_ZENTRY_DATATYPE, &out, OP_END),
            NO_ENTRY_SELECTED);
  EXPECT_EQ(out, -3);
  // Attribute 1 and r-entry 0 from the call before are still selected, so the r-item now succeeds
  // with VALIDMIN's type, INT4.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RENTRY_DATATYPE, &out, OP_END), HVX_OK);
  EXPECT_EQ(out, INT4);
}

TEST_F(GetTest, EntryValuesInTheDecoding) {
  std::int32_t values[2] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, 0, ITEM_GENTRY, 4, OP_GET, ITEM_GENTRY_DATA, values, OP_END),
            HVX_OK);
  // Host decoding delivers the stored network values as 7 and -7.
  EXPECT_EQ(values[0], 7);
  EXPECT_EQ(values[1], -7);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_DECODING, NETWORK_DECODING, ITEM_ATTR, 0, ITEM_GENTRY, 4, OP_GET,
                    ITEM_GENTRY_DATA, values, OP_END),
            HVX_OK);
  // Network decoding copies the big-endian bytes unchanged, and the test reads them as 0x07000000
  // on the host.
  EXPECT_EQ(values[0], 0x07000000);
}

}  // namespace
