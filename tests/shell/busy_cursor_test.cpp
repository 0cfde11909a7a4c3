// Nesting of the busy cursor.
#include "shell/model/busy_cursor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RecordingCursor : BusyCursorDisplay {
  std::string calls;
  void ShowBusy() override { calls += "busy;"; }
  void RestoreCursor() override { calls += "restore;"; }
};

TEST(BusyCursor, OnlyTheOutermostPairChangesTheCursor) {
  RecordingCursor cursor;
  BusyCursorDisplay* previous = SetBusyCursorDisplay(&cursor);
  // Depth counts nesting. The display changes only when depth goes from 0 to 1 or from 1 to 0, a
  // decrement at zero is ignored, and the scope adds one level for its lifetime.
  BusyCursor(false);  // at zero: nothing
  BusyCursor(true);
  BusyCursor(true);
  {
    BusyCursorScope scope;
    EXPECT_EQ(BusyCursorDepth(), 3);
  }
  BusyCursor(false);
  EXPECT_EQ(cursor.calls, "busy;");
  BusyCursor(false);
  BusyCursor(false);  // one too many: nothing
  EXPECT_EQ(cursor.calls, "busy;restore;");
  EXPECT_EQ(BusyCursorDepth(), 0);
  BusyCursor(true);
  BusyCursor(false);
  EXPECT_EQ(cursor.calls, "busy;restore;busy;restore;");
  // Puts back the earlier display for later tests.
  SetBusyCursorDisplay(previous);
}

}  // namespace
