// Histogram areas, counting and the contrast functions on an image's pixel bytes.
#include "palette/histogram.h"

#include <algorithm>
#include <cmath>

#include "palette/device_palette.h"
#include "report/string_table.h"

namespace {

AreaRect Intersect(const AreaRect& a, const AreaRect& b) {
  return AreaRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

// The area limited to the bitmap's pixels; empty when nothing of it lies inside.
AreaRect ClipToBitmap(const AreaRect& area, const Raster8& bitmap) {
  if (bitmap.Empty()) return AreaRect{};
  const AreaRect clipped = Intersect(area, AreaRect{0, 0, bitmap.Width(), bitmap.Height()});
  return clipped.IsEmpty() ? AreaRect{} : clipped;
}

// True when the selection clipped to the image rectangle is not empty.
bool SelectionInImage(const AreaRequest& request) {
  return !request.selection.IsEmpty() && !Intersect(request.selection, request.imageRect).IsEmpty();
}

// Window pixels to bitmap pixels: a magnification code m >= 1 shows each bitmap pixel m
// times as large, a code below 1 shrinks the bitmap by 2 - m ("0.5" for code 0).
int WindowToBitmap(int coordinate, int magnification) {
  if (magnification >= 1) return coordinate / magnification;
  return coordinate * (2 - magnification);
}

// Rewrites every pixel of an area (already clipped to the bitmap) through a table.
void MapArea(const AreaRect& area, Raster8& bitmap, const std::uint8_t table[256]) {
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = area.left; x < area.right; ++x) row[x] = table[row[x]];
  }
}

// A table that leaves every value outside the data colours as it is.
void KeepOtherValues(std::uint8_t table[256], DataColors colors) {
  for (int i = 0; i < 256; ++i)
    if (!colors.Contains(i)) table[i] = static_cast<std::uint8_t>(i);
}

DataColors Valid(DataColors colors) {
  colors.first = std::clamp(colors.first, 0, 255);
  colors.last = std::clamp(colors.last, colors.first, 255);
  return colors;
}

void CountArea(const AreaRect& area, const Raster8& bitmap, std::int32_t counts[256]) {
  std::fill(counts, counts + 256, 0);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    for (int x = area.left; x < area.right; ++x) ++counts[row[x]];
  }
}

}  // namespace

AreaRect SelectedArea(const AreaRequest& request, int width, int height) {
  const AreaRect whole{0, 0, std::max(width, 0), std::max(height, 0)};
  if (!SelectionInImage(request)) return whole;
  const AreaRect clipped = Intersect(request.selection, request.imageRect);
  const int m = request.magnification;
  const AreaRect scaled{WindowToBitmap(clipped.left - request.imageRect.left, m),
                        WindowToBitmap(clipped.top - request.imageRect.top, m),
                        WindowToBitmap(clipped.right - request.imageRect.left, m),
                        WindowToBitmap(clipped.bottom - request.imageRect.top, m)};
  // The image rectangle may be larger than the bitmap shown in it (a half-size odd width
  // doubles back to one more column); never let the area reach past the bitmap.
  return Intersect(scaled, whole);
}

AreaRect HistogramArea(const AreaRequest& request, int width, int height) {
  const bool selected = SelectionInImage(request);
  if (selected && (request.fitToWindow || request.flippedOrMirrored))
    return AreaRect{0, 0, std::max(width, 0), std::max(height, 0)};
  return SelectedArea(request, width, height);
}

AreaRefusal ContrastArea(const AreaRequest& request, int width, int height, AreaRect* area) {
  // Decided on the selection as the user drew it: a selection wholly outside the image is
  // still a selection, and must not turn into "the whole image" under these views.
  const bool selected = !request.selection.IsEmpty();
  if (selected && request.fitToWindow) return AreaRefusal::FitToWindow;
  if (selected && request.flippedOrMirrored) return AreaRefusal::FlipMirror;
  *area = SelectedArea(request, width, height);
  return AreaRefusal::None;
}

int CountHistogram(const Raster8& bitmap, const AreaRect& area, HistogramParams& params) {
  CountArea(ClipToBitmap(area, bitmap), bitmap, params.counts);
  params.largestCount = 0;
  int used = 0;
  for (std::int32_t count : params.counts) {
    params.largestCount = std::max(params.largestCount, count);
    if (count != 0) ++used;
  }
  return used;
}

DataColors DataColorsOf(int colorCount) {
  const int count = std::clamp(colorCount, 1, DEVICE_AVAILABLE_ENTRIES);
  return DataColors{DATA_PIXEL_OFFSET, DATA_PIXEL_OFFSET + count - 1};
}

bool StretchLimitsValid(int low, int high) { return 0 <= low && low < high && high <= 255; }

bool LinearStretch(const HistogramParams& params, const AreaRect& area, Raster8& bitmap, DataColors colors) {
  const int low = params.low;
  const int high = params.high;
  if (!StretchLimitsValid(low, high)) return false;
  colors = Valid(colors);
  const int span = colors.last - colors.first;
  std::uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    int value = 0;
    if (i < low) {
      value = colors.first;
    } else if (i > high) {
      value = colors.last;
    } else {
      value = colors.first + (i - low) * span / (high - low);
    }
    table[i] = static_cast<std::uint8_t>(value);
  }
  KeepOtherValues(table, colors);
  MapArea(ClipToBitmap(area, bitmap), bitmap, table);
  return true;
}

bool EqualizeArea(const AreaRect& area, Raster8& bitmap, int function, DataColors colors) {
  if (function < CONTRAST_UNIFORM_EQUALIZE || function > CONTRAST_LOGARITHMIC_EQUALIZE) return false;
  colors = Valid(colors);
  const AreaRect clipped = ClipToBitmap(area, bitmap);
  if (clipped.IsEmpty()) return false;

  std::int32_t h[256];
  CountArea(clipped, bitmap, h);
  std::int64_t n = 0;  // the data pixels of the area
  for (int i = colors.first; i <= colors.last; ++i) n += h[i];
  if (n < 1) return false;

  // Cumulative share of the data pixels with a value up to i, held at 1.0.
  double c[256] = {};
  const double total = static_cast<double>(n);
  for (int i = colors.first; i <= colors.last; ++i) {
    c[i] = h[i] / total + (i > colors.first ? c[i - 1] : 0.0);
    if (c[i] > 1.0) c[i] = 1.0;
  }

  const double span = colors.last - colors.first;
  std::uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    double value = 0.0;
    switch (function) {
      case CONTRAST_UNIFORM_EQUALIZE: value = span * c[i]; break;
      case CONTRAST_CUBIC_EQUALIZE: value = span * std::pow(c[i], 3.0); break;
      default: value = std::pow(span, c[i]); break;
    }
    const int offset = std::clamp(static_cast<int>(value), 0, colors.last - colors.first);
    table[i] = static_cast<std::uint8_t>(colors.first + offset);
  }
  KeepOtherValues(table, colors);
  MapArea(clipped, bitmap, table);
  return true;
}

ContrastOutcome ApplyContrastFunction(const AreaRequest& request, const HistogramParams& params, Raster8& bitmap,
                                      std::optional<Refusal>& refusal, DataColors colors) {
  AreaRect area;
  refusal.reset();
  switch (ContrastArea(request, bitmap.Width(), bitmap.Height(), &area)) {
    case AreaRefusal::FitToWindow:
      refusal = Refusal{TEXT_EQUALIZE_FIT_TO_WINDOW, LoadText(TEXT_EQUALIZE_FIT_TO_WINDOW), MSG_ERROR | MSG_STOP_ICON};
      return ContrastOutcome::Refused;
    case AreaRefusal::FlipMirror:
      refusal = Refusal{TEXT_EQUALIZE_FLIP_MIRROR, LoadText(TEXT_EQUALIZE_FLIP_MIRROR), MSG_ERROR | MSG_STOP_ICON};
      return ContrastOutcome::Refused;
    case AreaRefusal::None: break;
  }
  bool changed = false;
  if (params.function == CONTRAST_LINEAR_STRETCH) {
    changed = LinearStretch(params, area, bitmap, colors);
  } else if (params.function >= CONTRAST_UNIFORM_EQUALIZE && params.function <= CONTRAST_LOGARITHMIC_EQUALIZE) {
    changed = EqualizeArea(area, bitmap, params.function, colors);
  }
  return changed ? ContrastOutcome::Applied : ContrastOutcome::NotApplied;
}

int HistogramBarHeight(std::int32_t count, std::int32_t largestCount, int bottom) {
  if (largestCount <= 0 || count <= 0) return 0;
  return static_cast<int>(static_cast<std::int64_t>(bottom) * count / largestCount);
}
