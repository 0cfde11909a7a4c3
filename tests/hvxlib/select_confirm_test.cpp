// OP_SELECT and OP_CONFIRM on an in-memory file: zMode numbering, checks, the reset.
#include <gtest/gtest.h>

#include <array>

#include "hvxlib/hvx.h"
#include "support/memory_file.h"

namespace {

using hvx::MemoryFile;

// A file with 3 rVariables of shape (4, 5, 6) and 2 zVariables.
class SelectTest : public ::testing::Test {
 protected:
  // R0 varies in dimensions 0 and 2, R1 varies in all three, and R2 varies in none. Z0 has shape
  // (2, 3) and Z1 has shape (7).
  SelectTest() : mf({4, 5, 6}) {
    mf.AddRVariable("R0", {-1, 0, -1});
    mf.AddRVariable("R1", {-1, -1, -1});
    mf.AddRVariable("R2", {0, 0, 0});
    mf.AddZVariable("Z0", {2, 3}, {-1, -1});
    mf.AddZVariable("Z1  ", {7}, {-1});  // stored with trailing blanks
    mf.Finish();
  }
  HvxStatus Select(HvxLong item, HvxLong value) { return HvxCall(OP_SELECT, ITEM_HVX, mf.id(), item, value, OP_END); }
  HvxStatus SelectArray(HvxLong item, const HvxLong* values) {
    return HvxCall(OP_SELECT, ITEM_HVX, mf.id(), item, values, OP_END);
  }
  HvxLong Confirm(HvxLong item, HvxStatus expected = HVX_OK) {
    // -99 shows when confirm wrote nothing. The value is returned whatever the status.
    HvxLong v = -99;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, item, &v, OP_END), expected) << item;
    return v;
  }
  MemoryFile mf;
};

// In zMode 1, numbers 0 to 2 are the rVariables R0 to R2 and numbers 3 and 4 are Z0 and Z1. So 3
// is zVars[0], 1 is rVars[1], and 5 is past all five variables.
TEST_F(SelectTest, ZModeNumbersRVariablesFirst) {
  ASSERT_EQ(Select(ITEM_ZMODE, 1), HVX_OK);
  EXPECT_EQ(Select(ITEM_ZVAR, 3), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 3);
  EXPECT_EQ(mf.file().curZMode, mf.file().zVars[0].get());
  EXPECT_EQ(Select(ITEM_ZVAR, 1), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 1);
  EXPECT_EQ(mf.file().curZMode, mf.file().rVars[1].get());
  EXPECT_EQ(Select(ITEM_ZVAR, 5), NO_SUCH_VAR);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 1);  // unchanged by the failure
  EXPECT_EQ(Select(ITEM_ZVAR, -1), BAD_VAR_NUM);
  // rVariable items are illegal in zMode.
  EXPECT_EQ(Select(ITEM_RVAR, 0), ILLEGAL_IN_zMODE);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_RVAR_NAME, "R0", OP_END), ILLEGAL_IN_zMODE);
  Confirm(ITEM_RVAR, ILLEGAL_IN_zMODE);
  // By name: rVariables, then zVariables.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_NAME, "Z1", OP_END), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 4);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_NAME, "R2 ", OP_END), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 2);
}

TEST_F(SelectTest, OutsideZModeKindsAreSeparate) {
  // Outside zMode, ITEM_ZVAR counts only the two zVariables and ITEM_RVAR counts only the three
  // rVariables.
  EXPECT_EQ(Select(ITEM_ZVAR, 1), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 1);
  EXPECT_EQ(Select(ITEM_ZVAR, 2), NO_SUCH_VAR);
  EXPECT_EQ(Select(ITEM_RVAR, 2), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_RVAR), 2);
  EXPECT_EQ(Select(ITEM_RVAR, 3), NO_SUCH_VAR);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_NAME, "R0", OP_END), NO_SUCH_VAR);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_NAME, "z0", OP_END), NO_SUCH_VAR);  // case counts
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_NAME, "Z0", OP_END), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR), 0);
}

// Storing a zMode clears the current rVariable, zVariable and entry, and sets the zVariable's
// record number back to 0.
TEST_F(SelectTest, StoringAZModeResetsTheSelection) {
  ASSERT_EQ(Select(ITEM_RVAR, 1), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZVAR, 0), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZVAR_RECNUMBER, 9), HVX_OK);
  ASSERT_EQ(Select(ITEM_GENTRY, 2), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZMODE, 1), HVX_OK);
  Confirm(ITEM_ZVAR, NO_VAR_SELECTED);
  Confirm(ITEM_GENTRY, NO_ENTRY_SELECTED);
  EXPECT_EQ(mf.file().curR, nullptr);
  EXPECT_EQ(mf.file().zVars[0]->sel.recNumber, 0);
  EXPECT_EQ(Confirm(ITEM_ZMODE), 1);
}

TEST_F(SelectTest, ZMode2ShowsOnlyVaryingDimensionsOfRVariables) {
  // In zMode 2, variable 0 is R0 of (4, 5, 6). Only its varying dimensions 0 and 2 appear, so the
  // view has sizes 4 and 6.
  ASSERT_EQ(Select(ITEM_ZMODE, 2), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZVAR, 0), HVX_OK);
  std::array<HvxLong, 10> counts{};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ZVAR_DIMCOUNTS, counts.data(), OP_END), HVX_OK);
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 6);
  const HvxLong bad[] = {3, 6};  // 6 is outside the second view dimension (size 6)
  EXPECT_EQ(SelectArray(ITEM_ZVAR_DIMINDICES, bad), BAD_DIM_INDEX);
  const HvxLong good[] = {3, 5};
  EXPECT_EQ(SelectArray(ITEM_ZVAR_DIMINDICES, good), HVX_OK);
}

TEST_F(SelectTest, ArraySelectionsAreCheckedWholeBeforeStoring) {
  const HvxLong indices[] = {3, 4, 5};
  ASSERT_EQ(SelectArray(ITEM_RVARS_DIMINDICES, indices), HVX_OK);
  // Index 5 is outside dimension 0's size of 4. The whole array is refused, and the earlier {3, 4,
  // 5} stays.
  const HvxLong oneBad[] = {0, 5, 0};
  EXPECT_EQ(SelectArray(ITEM_RVARS_DIMINDICES, oneBad), BAD_DIM_INDEX);
  std::array<HvxLong, 3> back{};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_RVARS_DIMINDICES, back.data(), OP_END), HVX_OK);
  EXPECT_EQ(back, (std::array<HvxLong, 3>{3, 4, 5}));
  const HvxLong zeroCount[] = {1, 0, 1};
  EXPECT_EQ(SelectArray(ITEM_RVARS_DIMCOUNTS, zeroCount), BAD_DIM_COUNT);
  const HvxLong bigCount[] = {100, 1, 1};  // counts are not checked against sizes here
  EXPECT_EQ(SelectArray(ITEM_RVARS_DIMCOUNTS, bigCount), HVX_OK);
  const HvxLong zeroInterval[] = {1, 1, 0};
  EXPECT_EQ(SelectArray(ITEM_RVARS_DIMINTERVALS, zeroInterval), BAD_DIM_INTERVAL);
}

TEST_F(SelectTest, RefusalsOfScalarItems) {
  struct Case {
    HvxLong item;
    HvxLong value;
    HvxStatus expected;
  };
  // The file has no attributes, so attribute 0 does not exist. Of the decodings, only 53 and 63
  // are accepted.
  const Case cases[] = {
      {ITEM_READONLY_MODE, 1, BAD_READONLY_MODE},
      {ITEM_READONLY_MODE, -1, HVX_OK},
      {ITEM_ZMODE, 3, BAD_zMODE},
      {ITEM_ZMODE, -1, BAD_zMODE},
      {ITEM_DECODING, 50, BAD_DECODING},
      {ITEM_DECODING, 59, BAD_DECODING},
      {ITEM_DECODING, 60, BAD_DECODING},
      {ITEM_DECODING, 64, BAD_DECODING},
      {ITEM_DECODING, 53, HVX_OK},
      {ITEM_DECODING, 63, HVX_OK},
      {ITEM_NEGTOPOSFP0_MODE, 1, BAD_NEGtoPOSfp0_MODE},
      {ITEM_NEGTOPOSFP0_MODE, -1, HVX_OK},
      {ITEM_RVARS_RECNUMBER, -1, BAD_REC_NUM},
      {ITEM_RVARS_RECCOUNT, 0, BAD_REC_COUNT},
      {ITEM_RVARS_RECINTERVAL, 0, BAD_REC_INTERVAL},
      {ITEM_ZVAR_RECNUMBER, 0, NO_VAR_SELECTED},
      {ITEM_ATTR, -1, BAD_ATTR_NUM},
      {ITEM_ATTR, 0, NO_SUCH_ATTR},
      {ITEM_GENTRY, -1, BAD_ENTRY_NUM},
      {ITEM_ZENTRY, -2, BAD_ENTRY_NUM},
      {ITEM_RVAR, -1, BAD_VAR_NUM},
  };
  for (const Case& c : cases) EXPECT_EQ(Select(c.item, c.value), c.expected) << c.item << " " << c.value;
  // A refused decoding leaves the stored one.
  EXPECT_EQ(Confirm(ITEM_DECODING), 63);
  EXPECT_EQ(Confirm(ITEM_READONLY_MODE), -1);
  EXPECT_EQ(Confirm(ITEM_NEGTOPOSFP0_MODE), -1);
  Confirm(ITEM_ATTR, NO_ATTR_SELECTED);
  // Every refusal leaves the attribute and the rVariable unselected.
  Confirm(ITEM_RVAR, NO_VAR_SELECTED);
}

TEST_F(SelectTest, ZVariableSelectionIsPerVariable) {
  // Record number and count set here belong to Z0 only.
  ASSERT_EQ(Select(ITEM_ZVAR, 0), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZVAR_RECNUMBER, 5), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZVAR_RECCOUNT, 2), HVX_OK);
  ASSERT_EQ(Select(ITEM_ZVAR, 1), HVX_OK);
  // Z1 shows the defaults: record 0, count 1.
  EXPECT_EQ(Confirm(ITEM_ZVAR_RECNUMBER), 0);
  EXPECT_EQ(Confirm(ITEM_ZVAR_RECCOUNT), 1);
  ASSERT_EQ(Select(ITEM_ZVAR, 0), HVX_OK);
  EXPECT_EQ(Confirm(ITEM_ZVAR_RECNUMBER), 5);
  EXPECT_EQ(Confirm(ITEM_ZVAR_RECCOUNT), 2);
  // Z0 keeps 5 and 2, and its interval, never set, is 1.
  EXPECT_EQ(Confirm(ITEM_ZVAR_RECINTERVAL), 1);
}

TEST_F(SelectTest, SequentialPositionRoundTrips) {
  // R0 varies in dimensions 0 and 2 of (4, 5, 6): 24 values per record, strides 6, -, 1.
  ASSERT_EQ(Select(ITEM_RVAR, 0), HVX_OK);
  const HvxLong idx[] = {2, 4, 3};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_RVAR_SEQPOS, 7, idx, OP_END), HVX_OK);
  // 7 * 24 + 2 * 6 + 3 = 183. The index 4 in the non-varying dimension adds nothing.
  EXPECT_EQ(mf.file().rVars[0]->seqPos, 7 * 24 + 2 * 6 + 3);
  HvxLong rec = -1;
  std::array<HvxLong, 3> back{};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_RVAR_SEQPOS, &rec, back.data(), OP_END), HVX_OK);
  EXPECT_EQ(rec, 7);
  EXPECT_EQ(back, (std::array<HvxLong, 3>{2, 0, 3}));  // the non-varying dimension gives 0
  const HvxLong outside[] = {4, 0, 0};
  // 4 is outside dimension 0, whose size is 4.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_RVAR_SEQPOS, 0, outside, OP_END), BAD_DIM_INDEX);
  const HvxLong zero[] = {0, 0, 0};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_RVAR_SEQPOS, -1, zero, OP_END), BAD_REC_NUM);
  // Only an rVariable is selected, so the zVariable position has no variable to act on.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_SEQPOS, 0, zero, OP_END), NO_VAR_SELECTED);
}

TEST(SelectColumnMajor, SequentialPositionSplitsFromTheLastDimension) {
  // No rVariable dimensions; the test uses only Z, with shape (3, 4).
  MemoryFile mf({}, /*rowMajor=*/false);
  mf.AddZVariable("Z", {3, 4}, {-1, -1});
  mf.Finish();
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR, 0, OP_END), HVX_OK);
  const HvxLong idx[] = {2, 1};  // column majority: strides 1, 3
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_SEQPOS, 1, idx, OP_END), HVX_OK);
  // Record 1 skips 12 values, and (2, 1) adds 2 * 1 + 1 * 3, so the position is 17.
  EXPECT_EQ(mf.file().zVars[0]->seqPos, 12 + 2 + 3);
  HvxLong rec = -1;
  std::array<HvxLong, 2> back{};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ZVAR_SEQPOS, &rec, back.data(), OP_END), HVX_OK);
  EXPECT_EQ(rec, 1);
  EXPECT_EQ(back, (std::array<HvxLong, 2>{2, 1}));
}

TEST(SelectEntries, ExistenceFollowsScopeAndZModeNumbering) {
  // UNITS has rEntries 0 and 2 and zEntry 1. TITLE is global and has gEntry 0.
  MemoryFile mf({2});
  for (const char* n : {"A", "B", "C"}) mf.AddRVariable(n, {-1});
  mf.AddZVariable("Z", {2}, {-1});
  auto& vattr = mf.AddAttribute("UNITS", VARIABLE_SCOPE);
  mf.AddEntry(vattr, false, 0);
  mf.AddEntry(vattr, false, 2);
  mf.AddEntry(vattr, true, 1);
  auto& gattr = mf.AddAttribute("TITLE", GLOBAL_SCOPE);
  mf.AddEntry(gattr, false, 0);
  mf.Finish();
  auto exists = [&](HvxLong item, HvxLong n) {
    return HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, item, n, OP_END);
  };
  EXPECT_EQ(exists(ITEM_RENTRY_EXISTENCE, 0), NO_ATTR_SELECTED);
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ATTR_NAME, "UNITS", OP_END), HVX_OK);
  struct Case {
    HvxLong zmode, item, number;
    HvxStatus expected;
  };
  // In zMode 0, gEntry 0 of UNITS exists because rEntry 0 was added. In zMode 1, zEntry numbers 0
  // to 2 reach rEntries 0 to 2 and 3 onward reach zEntries, so 2 and 4 exist while 1 and 3 do not.
  const Case cases[] = {
      {0, ITEM_RENTRY_EXISTENCE, 2, HVX_OK},           {0, ITEM_RENTRY_EXISTENCE, 1, NO_SUCH_ENTRY},
      {0, ITEM_GENTRY_EXISTENCE, 0, HVX_OK},           {0, ITEM_ZENTRY_EXISTENCE, 1, HVX_OK},
      {0, ITEM_ZENTRY_EXISTENCE, 0, NO_SUCH_ENTRY},    {0, ITEM_RENTRY_EXISTENCE, -1, BAD_ENTRY_NUM},
      {1, ITEM_ZENTRY_EXISTENCE, 2, HVX_OK},           {1, ITEM_ZENTRY_EXISTENCE, 1, NO_SUCH_ENTRY},
      {1, ITEM_ZENTRY_EXISTENCE, 4, HVX_OK},           {1, ITEM_ZENTRY_EXISTENCE, 3, NO_SUCH_ENTRY},
      {1, ITEM_RENTRY_EXISTENCE, 0, ILLEGAL_IN_zMODE}, {1, ITEM_GENTRY_EXISTENCE, 0, ILLEGAL_IN_zMODE},
  };
  for (const Case& c : cases) {
    if (mf.file().zMode != c.zmode) {
      // Storing a zMode clears the selected attribute, so UNITS is selected again in the same
      // request.
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZMODE, c.zmode, ITEM_ATTR_NAME, "UNITS", OP_END), HVX_OK);
    }
    EXPECT_EQ(exists(c.item, c.number), c.expected) << c.zmode << " " << c.item << " " << c.number;
  }
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ATTR_NAME, "TITLE", OP_END), HVX_OK);
  // TITLE is global, so it has no zEntries. Its gEntries stay reachable in zMode 1.
  EXPECT_EQ(exists(ITEM_ZENTRY_EXISTENCE, 0), ILLEGAL_FOR_SCOPE);
  EXPECT_EQ(exists(ITEM_GENTRY_EXISTENCE, 0), HVX_OK);  // global attributes keep g-entries in zMode
  HvxLong n = -1;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ATTR, &n, OP_END), HVX_OK);
  // TITLE was added second, so it is attribute 1.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ATTR_EXISTENCE, "NOPE", OP_END), NO_SUCH_ATTR);
  // The last case left zMode 1, so the zVariable name A finds rVariable A.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ZVAR_EXISTENCE, "A", OP_END), HVX_OK);
  // Selecting a zEntry first does not make confirming an rEntry legal in zMode.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZENTRY, 3, OP_CONFIRM, ITEM_RENTRY, &n, OP_END),
            ILLEGAL_IN_zMODE);
}

TEST(SelectEntries, NameOfTheFileIsConfirmed) {
  MemoryFile mf({});
  mf.file().keptName = "  DATA";
  mf.Finish();
  char name[129] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_HVX_NAME, name, OP_END), HVX_OK);
  // The kept name is returned with its leading blanks.
  EXPECT_STREQ(name, "  DATA");
}

}  // namespace
