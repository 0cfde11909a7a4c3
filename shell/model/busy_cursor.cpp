/*
 * Keeps one process-wide depth and display: on, on, off, off shows the busy cursor at the first on
 * and restores it at the last off.
 */
#include "shell/model/busy_cursor.h"

namespace {
BusyCursorDisplay* g_display = nullptr;
int g_depth = 0;
}  // namespace

BusyCursorDisplay* SetBusyCursorDisplay(BusyCursorDisplay* display) {
  BusyCursorDisplay* previous = g_display;
  g_display = display;
  return previous;
}

void BusyCursor(bool on) {
  if (on) {
    if (g_depth++ == 0 && g_display) g_display->ShowBusy();
    return;
  }
  // An unmatched off leaves the depth at zero instead of going negative.
  if (g_depth == 0) return;
  if (--g_depth == 0 && g_display) g_display->RestoreCursor();
}

int BusyCursorDepth() { return g_depth; }
