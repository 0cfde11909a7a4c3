/*
 * Maps a pixel's upper-left corner back to map coordinates, inverting MapToPixel.
 */
#include "imaging/map_geometry.h"

void PixelToMap(int x, int y, int width, int height, double& u, double& v) {
  u = 2.0 * x / width - 1.0;
  // Rows count downward, so y = 0 gives v = 1.
  v = 2.0 * (height - y) / height - 1.0;
}
