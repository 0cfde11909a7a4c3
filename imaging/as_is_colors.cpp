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

void AsIsPixelRun(const float* values, std::size_t count, const AsIsMapping& mapping, std::uint8_t* out) {
  const int n = mapping.colorCount;
  const float scaleMin = mapping.scaleMin;
  // N / range, rounded once: a quotient taken as d * k lies within about 2^-52 of N d / range,
  // far inside the 2^-48 margin below which the exact computation decides.
  const double k = static_cast<double>(n) / static_cast<double>(mapping.range);
  const double top = static_cast<double>(n - 1);
  const bool hasFill = mapping.maskFill && mapping.fill.has_value();
  const float fill = hasFill ? *mapping.fill : 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float v = values[i];
    if (mapping.maskFill && (std::isnan(v) || (hasFill && v == fill))) {
      out[i] = DEVICE_INDEX_MISSING;
      continue;
    }
    const double q = static_cast<double>(v - scaleMin) * k;
    int colour;
    if (!(q >= 0.5)) {
      colour = 0;  // below 1 by far more than rounding (NaN too)
    } else if (q > top + 0.5) {
      colour = std::max(n - 1, 0);
    } else {
      // 0.5 <= q <= N - 0.5: its whole part is that of the exact quotient unless q lies
      // next to a whole number.
      const auto whole = static_cast<int>(q);
      const double fraction = q - whole;
      const double margin = q * 0x1p-48;
      if (fraction > margin && 1.0 - fraction > margin) {
        colour = whole < 1 ? 0 : whole;
      } else {
        colour = AsIsColorNumber(v, scaleMin, mapping.range, n);
      }
    }
    out[i] = static_cast<std::uint8_t>(colour + DATA_PIXEL_OFFSET);
  }
}
