// The nested busy cursor of long operations.
#pragma once

// What shows the busy cursor; the window system implements it.
class BusyCursorDisplay {
 public:
  virtual ~BusyCursorDisplay() = default;
  virtual void ShowBusy() = 0;       // set the hourglass, remembering the cursor before it
  virtual void RestoreCursor() = 0;  // put the remembered cursor back
};

// Installs the display (null: none) and returns the previous one.
BusyCursorDisplay* SetBusyCursorDisplay(BusyCursorDisplay* display);

// BusyCursor(true) counts up, the first one shows the busy cursor; BusyCursor(false) counts
// down, the last one restores the cursor. Off at a count of zero does nothing.
void BusyCursor(bool on);
int BusyCursorDepth();

// Busy cursor on for the lifetime of the object.
class BusyCursorScope {
 public:
  BusyCursorScope() { BusyCursor(true); }
  ~BusyCursorScope() { BusyCursor(false); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};
