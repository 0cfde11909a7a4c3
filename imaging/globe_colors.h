// Colour numbers of the Globe rendering styles: how a data value (or a value interpolated for
// one pixel) becomes a data colour 0 ... N - 1 of the image palette.
#pragma once

#include <cstddef>
#include <optional>

// The scale range of one render, widened to 64 bits; a range below 1e-7 (negative included)
// counts as 1.0.
struct GlobeRange {
  double min = 0.0;
  double range = 1.0;
};
GlobeRange MakeGlobeRange(float scaleMin, float scaleMax);

// Marks each of count values that is missing (NaN, or the fill value when there is one) with 1
// in marks, the others with 0; true when any is missing.
bool MarkMissingValues(const float* values, std::size_t count, const std::optional<float>& fill, char* marks);

// Replaces every value that is not at least min (below it, or unordered) by min.
void RaiseToMinimum(float* values, std::size_t count, double min);

// Globe Point and Globe Smoothed: P = N (v - min) / range stored as a 32-bit real, rounded
// half up, held at N - 1.
int GlobePointColorNumber(double value, const GlobeRange& range, int colorCount);
// Globe Warp: N (v - min) / range stored as a 32-bit real, truncated, held at N - 1.
int GlobeWarpColorNumber(double value, const GlobeRange& range, int colorCount);
// Globe Bilinear: N (w - min) / range truncated, held within 0 ... N - 1.
int GlobeBilinearColorNumber(double value, const GlobeRange& range, int colorCount);
