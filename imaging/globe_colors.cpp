/*
 * Turns data values into palette colour numbers: MakeGlobeRange fixes min and range once per
 * render, and each style's function then maps a value through that range. MarkMissingValues and
 * RaiseToMinimum prepare the raw values beforehand.
 */
#include "imaging/globe_colors.h"

#include <cmath>

GlobeRange MakeGlobeRange(float scaleMin, float scaleMax) {
  GlobeRange r;
  r.min = scaleMin;
  r.range = static_cast<double>(scaleMax) - static_cast<double>(scaleMin);
  // The negated test also catches a NaN range, so no division below uses zero or NaN.
  if (!(r.range >= 0.0000001)) r.range = 1.0;
  return r;
}

bool MarkMissingValues(const float* values, std::size_t count, const std::optional<float>& fill, char* marks) {
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    marks[i] = std::isnan(values[i]) || (fill && values[i] == *fill);
    any = any || marks[i];
  }
  return any;
}

void RaiseToMinimum(float* values, std::size_t count, double min) {
  const auto floor = static_cast<float>(min);
  for (std::size_t i = 0; i < count; ++i) {
    // The negated compare also replaces NaN values.
    if (!(values[i] >= min)) values[i] = floor;
  }
}

namespace {

// Truncates toward zero and holds the result within 0 ... colorCount - 1; values that are
// not numbers give 0.
int HoldTruncated(double q, int colorCount) {
  if (!(q > 0.0)) return 0;
  if (q >= colorCount - 1) return colorCount - 1;
  return static_cast<int>(q);
}

}  // namespace

int GlobePointColorNumber(double value, const GlobeRange& range, int colorCount) {
  const auto p = static_cast<float>(colorCount * (value - range.min) / range.range);
  // A NaN p also lands here and gives N - 1.
  if (!(p < colorCount)) return colorCount - 1;
  // With N 10, min 0, range 100: value 34 gives 3.4 + 0.5, so 3; value 35 gives 4.
  return HoldTruncated(p + 0.5, colorCount);
}

int GlobeWarpColorNumber(double value, const GlobeRange& range, int colorCount) {
  return HoldTruncated(static_cast<float>(colorCount * (value - range.min) / range.range), colorCount);
}

int GlobeBilinearColorNumber(double value, const GlobeRange& range, int colorCount) {
  return HoldTruncated(colorCount * (value - range.min) / range.range, colorCount);
}
