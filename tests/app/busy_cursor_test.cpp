// Nesting of the busy cursor.
#include "app/busy_cursor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RecordingCursor : BusyCursorDisplay {
  std::string calls;
  void ShowBusy() override { calls += "busy;"; }
  void RestoreCursor() override { calls += "restore;"; }
};

// Only the step from depth 0 to 1 shows the busy cursor, and only the return to 0 restores it; a
// Set(false) at depth 0 is ignored.
TEST(BusyCursor, OnlyTheOutermostPairChangesTheCursor) {
  RecordingCursor display;
  BusyCursor cursor(&display);
  cursor.Set(false);  // at zero: nothing
  cursor.Set(true);
  cursor.Set(true);
  {
    BusyCursorScope scope(cursor);
    EXPECT_EQ(cursor.Depth(), 3);
  }
  // The scope has already dropped the depth to 2, so this leaves 1 and the cursor stays busy.
  cursor.Set(false);
  EXPECT_EQ(display.calls, "busy;");
  cursor.Set(false);
  cursor.Set(false);  // one too many: nothing
  EXPECT_EQ(display.calls, "busy;restore;");
  EXPECT_EQ(cursor.Depth(), 0);
  cursor.Set(true);
  cursor.Set(false);
  EXPECT_EQ(display.calls, "busy;restore;busy;restore;");
}

// Without a display BusyCursor only keeps the depth, which the scopes raise and lower.
TEST(BusyCursor, WithoutADisplayOnlyCounts) {
  BusyCursor cursor;
  {
    BusyCursorScope outer(cursor);
    BusyCursorScope inner(cursor);
    EXPECT_EQ(cursor.Depth(), 2);
  }
  EXPECT_EQ(cursor.Depth(), 0);
}

}  // namespace
