// The request-list walk: status precedence, argument kinds, handles.
#include <gtest/gtest.h>

#include <cstdint>

#include "hvxlib/hvx.h"
#include "request.h"
#include "support/memory_file.h"

namespace {

using hvx::MemoryFile;

// Each case folds its steps into an accumulator that starts at HVX_OK. Take VAR_NAME_TRUNC then
// NO_VARS_IN_HVX: the second is only information, so the warning stays. Take VIRTUAL_RECORD_DATA
// then NO_VARS_IN_HVX: both are information, so the later one wins. An error such as BAD_DIM_INDEX
// replaces a warning that came before it.
TEST(StatusPrecedence, FirstErrorElseLastWarningElseLastInformation) {
  struct Case {
    std::initializer_list<HvxStatus> steps;
    HvxStatus expected;
  };
  const Case cases[] = {
      {{HVX_OK, HVX_OK}, HVX_OK},
      {{NO_VARS_IN_HVX, HVX_OK}, NO_VARS_IN_HVX},
      {{VAR_NAME_TRUNC, NO_VARS_IN_HVX}, VAR_NAME_TRUNC},  // information does not replace a warning
      {{NO_VARS_IN_HVX, VAR_NAME_TRUNC}, VAR_NAME_TRUNC},
      {{VAR_NAME_TRUNC, ATTR_NAME_TRUNC}, ATTR_NAME_TRUNC},  // the last warning
      {{VIRTUAL_RECORD_DATA, NO_VARS_IN_HVX}, NO_VARS_IN_HVX},
      {{VAR_NAME_TRUNC, BAD_DIM_INDEX}, BAD_DIM_INDEX},
  };
  for (const Case& c : cases) {
    // The accumulator is reset for every case, so no status carries over from the previous case.
    HvxStatus acc = HVX_OK;
    for (HvxStatus s : c.steps) hvx::MergeStatus(acc, s);
    EXPECT_EQ(acc, c.expected);
  }
}

// Both a bare OP_END and an operation followed directly by another operation are accepted.
TEST(RequestWalk, OperationWithoutItemsIsAllowed) {
  EXPECT_EQ(HvxCall(OP_SELECT, OP_END), HVX_OK);
  EXPECT_EQ(HvxCall(OP_END), HVX_OK);
  EXPECT_EQ(HvxCall(OP_SELECT, OP_CONFIRM, OP_GET, OP_END), HVX_OK);
}

TEST(RequestWalk, TokenThatIsNoOperationIsRefused) {
  // 999 is not an operation token, so the walk refuses it before it reads any item.
  EXPECT_EQ(HvxCall(999, OP_END), BAD_FNC_OR_ITEM);
  // An item that SELECT does not know becomes the next operation.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_STATUS, -1, ITEM_HVX_NUMRVARS, OP_END), BAD_FNC_OR_ITEM);
}

TEST(RequestWalk, ErrorEndsTheListAndLaterItemsHaveNoEffect) {
  // A single dimension of size 4 and one varying rVariable, so NO_VARS_IN_HVX cannot be raised.
  MemoryFile mf({4});
  mf.AddRVariable("A", {-1});
  mf.Finish();
  HvxLong zmode = 5;
  // NO_VARS_IN_HVX cannot arise here (there is an rVariable); an invalid zMode is an error,
  // and the readonly mode after it must not be stored.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZMODE, 7, ITEM_READONLY_MODE, -1, OP_END), BAD_zMODE);
  // The confirmed readonly mode comes back as 0, not as the -1 that followed the refused zMode.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_READONLY_MODE, &zmode, OP_END), HVX_OK);
  EXPECT_EQ(zmode, 0);
}

TEST(RequestWalk, InformationIsReturnedWhenNothingWorseHappens) {
  MemoryFile mf({3});  // no rVariables
  mf.Finish();
  // The file has no rVariables, so selecting an rVariable record number gives the information
  // status NO_VARS_IN_HVX rather than an error.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_RVARS_RECNUMBER, 4, OP_END), NO_VARS_IN_HVX);
  HvxLong rec = -1;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_RVARS_RECNUMBER, &rec, OP_END), NO_VARS_IN_HVX);
  EXPECT_EQ(rec, 4);  // stored all the same
}

TEST(RequestWalk, EveryCallStartsWithoutACurrentFile) {
  MemoryFile mf({3});
  mf.Finish();
  // The first call selects the file, and that selection must not carry into the next call.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_END), HVX_OK);
  HvxLong z = 0;
  // With no ITEM_HVX in the list, both confirming and selecting report NO_HVX_SELECTED.
  EXPECT_EQ(HvxCall(OP_CONFIRM, ITEM_ZMODE, &z, OP_END), NO_HVX_SELECTED);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_ZMODE, 1, OP_END), NO_HVX_SELECTED);
}

TEST(RequestWalk, ArgumentsOfTheWrongKindOrAShortListGiveBadArgument) {
  MemoryFile mf({3});
  mf.Finish();
  HvxLong out = 0;
  const char* name = "A";
  std::int64_t huge = std::int64_t{1} << 40;
  // A string is passed where zMode expects an integer.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZMODE, name, OP_END), BAD_ARGUMENT);
  // 2^40 is passed as a 64-bit integer and is refused.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZMODE, huge, OP_END), BAD_ARGUMENT);
  // An integer is passed where the zVariable name expects a string.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), ITEM_ZVAR_NAME, 3, OP_END), BAD_ARGUMENT);
  // 42 is not a handle that the library handed out.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, 42, OP_END), BAD_ARGUMENT);
  // OP_CONFIRM needs an output pointer, so an integer is refused.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ZMODE, 5, OP_END), BAD_ARGUMENT);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ZMODE, nullptr, OP_END), BAD_ARGUMENT);
  // Lists that end before OP_END or before an item's arguments.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id()), BAD_ARGUMENT);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX), BAD_ARGUMENT);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, mf.id(), OP_CONFIRM, ITEM_ZMODE), BAD_ARGUMENT);
  // A pointer in the place of the first operation token is refused.
  EXPECT_EQ(HvxCall(&out), BAD_ARGUMENT);
  // A null list is refused even though its count claims 3 tokens.
  EXPECT_EQ(HvxCallList(nullptr, 3), BAD_ARGUMENT);
}

TEST(RequestWalk, StaleAndForgedHandlesAreRefusedWithoutUse) {
  HvxId stale = nullptr;
  {
    MemoryFile mf({3});
    mf.Finish();
    // The handle is kept past the end of the MemoryFile's scope, so below it names a file that no
    // longer exists.
    stale = mf.id();
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, stale, OP_END), HVX_OK);
  }
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, stale, OP_END), BAD_HVX_ID);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, static_cast<HvxId>(nullptr), OP_END), BAD_HVX_ID);
  // A zeroed, aligned buffer that was never a file handle.
  alignas(16) unsigned char garbage[64] = {};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, reinterpret_cast<HvxId>(garbage), OP_END), BAD_HVX_ID);
}

}  // namespace
