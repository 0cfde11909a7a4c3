/*
 * Keeps the zoom as an index into DISPLAY_ZOOMS and works out the scroll that holds the pointed-at
 * content still when the image rectangle changes.
 */
#include "app/image_zoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

bool DisplayZoom::Step(int steps) {
  const int last = static_cast<int>(std::size(DISPLAY_ZOOMS)) - 1;
  const int next = std::clamp(step_ + steps, 0, last);
  if (next == step_) return false;
  step_ = next;
  return true;
}

bool DisplayZoom::Reset() {
  if (step_ == 0) return false;
  step_ = 0;
  return true;
}

PixelPoint ScrollKeepingPoint(const AreaRect& before, const AreaRect& after, PixelPoint scroll, PixelPoint client) {
  const int wb = before.right - before.left;
  const int hb = before.bottom - before.top;
  if (wb <= 0 || hb <= 0) return scroll;
  // The point keeps its fraction of the rectangle: content x 50 in 0 ... 100 is 0.5, which lands
  // at 100 in 0 ... 200, so scroll.x becomes 100 - client.x.
  const double fx = static_cast<double>(client.x + scroll.x - before.left) / wb;
  const double fy = static_cast<double>(client.y + scroll.y - before.top) / hb;
  const double x = after.left + fx * (after.right - after.left);
  const double y = after.top + fy * (after.bottom - after.top);
  return {static_cast<int>(std::lround(x)) - client.x, static_cast<int>(std::lround(y)) - client.y};
}
