// Placing map positions on the map drawing area: the square -1 ... 1 in u and v fills the
// W x H pixels, u growing to the right and v upwards.
#pragma once

#include "palette/raster.h"

inline constexpr int MAP_PIXEL_LIMIT = 1000000;

// Truncated toward zero; values far off the map (and values that are not numbers) saturate
// at +-MAP_PIXEL_LIMIT, so that drawing them stays cheap and well-defined.
inline int TruncateToPixel(double value) {
  if (!(value > -MAP_PIXEL_LIMIT)) return -MAP_PIXEL_LIMIT;  // also a NaN
  if (value > MAP_PIXEL_LIMIT) return MAP_PIXEL_LIMIT;
  return static_cast<int>(value);
}
// x = W (u + 1) / 2, y = H - H (v + 1) / 2, each truncated toward zero. Inline: the renderer
// places four corners per cell.
inline PixelPoint MapToPixel(double u, double v, int width, int height) {
  return {TruncateToPixel(width * (u + 1.0) / 2.0), TruncateToPixel(height - height * (v + 1.0) / 2.0)};
}

// (2x / W - 1, 2 (H - y) / H - 1): the map position of the pixel's upper-left corner.
void PixelToMap(int x, int y, int width, int height, double& u, double& v);
