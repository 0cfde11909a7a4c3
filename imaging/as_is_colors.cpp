#include "imaging/as_is_colors.h"

#include <algorithm>
#include <cmath>

#include "palette/device_palette.h"

float AsIsRange(float scaleMin, float scaleMax) {
  const float range = scaleMax - scaleMin;
  return range == 0.0f ? 1.0f : range;
}

int AsIsColorNumber(float value, float scaleMin, float range, int colorCount) {
  const float d = value - scaleMin;
  // The quotient is defined in extended precision. Double precision gives the same whole part
  // unless it lies within a few units of its last place of a whole number; only then (and for
  // values that are not finite) is the slower extended computation needed.
  double q = static_cast<double>(colorCount) * (static_cast<double>(d) / static_cast<double>(range));
  const double nearest = std::rint(q);
  if (!(std::fabs(q - nearest) > std::fabs(q) * 0x1p-48)) {
    const long double qx = static_cast<long double>(colorCount) * (static_cast<long double>(d) / range);
    // Values at or below the minimum, and unordered values, take colour 0.
    if (!(qx >= 1.0L)) return 0;
    if (qx > static_cast<long double>(colorCount - 1)) return std::max(colorCount - 1, 0);
    return static_cast<int>(qx);
  }
  if (!(q >= 1.0)) return 0;
  if (q > static_cast<double>(colorCount - 1)) return std::max(colorCount - 1, 0);
  return static_cast<int>(q);
}

std::uint8_t AsIsPixelValue(float value, float scaleMin, float range, int colorCount) {
  return static_cast<std::uint8_t>(AsIsColorNumber(value, scaleMin, range, colorCount) + DATA_PIXEL_OFFSET);
}
