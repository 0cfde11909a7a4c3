/*
 * Keeps a nesting count so only the outermost on and off reach the display.
 */
#include "app/busy_cursor.h"

void BusyCursor::Set(bool on) {
  if (on) {
    if (depth_++ == 0 && display_) display_->ShowBusy();
    return;
  }
  if (depth_ == 0) return;
  if (--depth_ == 0 && display_) display_->RestoreCursor();
}
