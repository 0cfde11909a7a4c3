// Placing map positions on the map drawing area: the square -1 ... 1 in u and v fills the
// W x H pixels, u growing to the right and v upwards.
#pragma once

#include "imaging/raster.h"

// x = W (u + 1) / 2, y = H - H (v + 1) / 2, each truncated toward zero. Positions far off
// the map (and positions that are not numbers) saturate at +-kMapPixelLimit, so that drawing
// them stays cheap and well-defined.
PixelPoint MapToPixel(double u, double v, int width, int height);
inline constexpr int kMapPixelLimit = 1000000;

// (2x / W - 1, 2 (H - y) / H - 1): the map position of the pixel's upper-left corner.
void PixelToMap(int x, int y, int width, int height, double& u, double& v);
