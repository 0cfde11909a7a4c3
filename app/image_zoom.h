// The display zoom of an image window: the image shown at whole multiples of its size (after
// the magnification), so that every data cell stays a crisp block of equal pixels, and the
// scroll position that keeps the point under the pointer where it is while zooming.
#pragma once

#include "app/image_layout.h"
#include "palette/raster.h"

// The zoom factors, in the order the wheel steps through them.
inline constexpr int DISPLAY_ZOOMS[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

class DisplayZoom {
 public:
  int Factor() const { return DISPLAY_ZOOMS[step_]; }
  // One step in (steps > 0) or out; false when already at the end.
  bool Step(int steps);
  bool Reset();

 private:
  int step_ = 0;
};

// The scroll position that keeps the content under the client point where it was, after the
// image rectangle changed from before to after (scroll: the scroll position before).
PixelPoint ScrollKeepingPoint(const AreaRect& before, const AreaRect& after, PixelPoint scroll, PixelPoint client);
