// The nested busy cursor of long operations.
#pragma once

// What shows the busy cursor; the window system implements it.
class BusyCursorDisplay {
 public:
  virtual ~BusyCursorDisplay() = default;
  virtual void ShowBusy() = 0;       // set the hourglass, remembering the cursor before it
  virtual void RestoreCursor() = 0;  // put the remembered cursor back
};

// The program's busy cursor: Set(true) counts up, the first one shows the busy cursor;
// Set(false) counts down, the last one restores the cursor. Off at a count of zero does
// nothing. Without a display only the count is kept (zeph-render, tests).
class BusyCursor {
 public:
  explicit BusyCursor(BusyCursorDisplay* display = nullptr) : display_(display) {}
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  void SetDisplay(BusyCursorDisplay* display) { display_ = display; }
  void Set(bool on);
  int Depth() const { return depth_; }

 private:
  BusyCursorDisplay* display_;
  int depth_ = 0;
};

// The busy cursor on for the lifetime of the object.
class BusyCursorScope {
 public:
  explicit BusyCursorScope(BusyCursor& cursor) : cursor_(cursor) { cursor_.Set(true); }
  ~BusyCursorScope() { cursor_.Set(false); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;

 private:
  BusyCursor& cursor_;
};
