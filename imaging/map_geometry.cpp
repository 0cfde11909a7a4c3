#include "imaging/map_geometry.h"

namespace {

int Truncate(double value) {
  if (!(value > -kMapPixelLimit)) return -kMapPixelLimit;  // also a NaN
  if (value > kMapPixelLimit) return kMapPixelLimit;
  return static_cast<int>(value);
}

}  // namespace

PixelPoint MapToPixel(double u, double v, int width, int height) {
  return {Truncate(width * (u + 1.0) / 2.0), Truncate(height - height * (v + 1.0) / 2.0)};
}

void PixelToMap(int x, int y, int width, int height, double& u, double& v) {
  u = 2.0 * x / width - 1.0;
  v = 2.0 * (height - y) / height - 1.0;
}
