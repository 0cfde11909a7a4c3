/*
 * Paints map cells into a byte raster in three ways: a four-cornered polygon filled by pixel
 * centres, a 2 x 2 block, or a quadrilateral shaded pixel by pixel. Shading is split in two steps.
 * ShadeQuadSpans works out row spans and one device index per pixel into ShadedPixels, and
 * PaintShadedSpans copies a range of those spans into the map. Whenever a cells array is given,
 * each pixel written also records the cell number there, indexed row by row at the map's width.
 */
#include "imaging/map_painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "imaging/map_geometry.h"

void FillQuadPixels(ByteRaster& raster, const PixelPoint (&points)[4], std::uint8_t value, std::int32_t* cells,
                    std::int32_t cell) {
  // The rows scanned run from the highest to the lowest corner, clipped to the raster. Bottom is
  // exclusive, so a corner on the last row adds no row of its own.
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < 4; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, raster.Height());
  const double limit = raster.Width();
  for (int y = top; y < bottom; ++y) {
    const double centre = y + 0.5;
    double crossings[4];
    int found = 0;
    for (int i = 0; i < 4; ++i) {
      const PixelPoint& a = points[i];
      const PixelPoint& b = points[(i + 1) & 3];
      // Whole pixel rows: a corner row is at or above the row's centre when it is at or above
      // the row itself.
      if ((a.y <= y) == (b.y <= y)) continue;
      // The two corner rows differ here, so the division is never by zero. Example: from a at row
      // 2, x 0 to b at row 6, x 8, row y = 3 has centre 3.5, which gives t = 0.375 and a crossing
      // at x = 3.
      const double t = (centre - a.y) / static_cast<double>(b.y - a.y);
      crossings[found++] = a.x + t * (b.x - a.x);
    }
    // Insertion sort of at most four crossings, left to right; each pair of crossings then bounds
    // an inside run (even-odd).
    for (int a = 1; a < found; ++a) {
      for (int b = a; b > 0 && crossings[b] < crossings[b - 1]; --b) {
        std::swap(crossings[b], crossings[b - 1]);
      }
    }
    for (int k = 0; k + 1 < found; k += 2) {
      // A pixel is inside when its centre x + 0.5 is at or past the left crossing and before the
      // right one: crossings 2.3 and 5.5 give from = 2, to = 5, so columns 2 to 4. Clamping to -1
      // ... width keeps the conversion to int in range for far-off corners.
      const int from = static_cast<int>(std::clamp(std::ceil(crossings[k] - 0.5), -1.0, limit));
      const int to = static_cast<int>(std::clamp(std::ceil(crossings[k + 1] - 0.5), -1.0, limit));
      raster.FillSpan(y, from, to, value);
      if (cells && from < to) {
        // Rows lie within 0 ... Height - 1 by the clipping above. Columns are clipped again here
        // because from may be -1 and to may equal the width.
        std::int32_t* row = cells + static_cast<std::size_t>(y) * raster.Width();
        std::fill(row + std::max(from, 0), row + std::min(to, raster.Width()), cell);
      }
    }
  }
}

void RecordCell(MapPainter& painter, int left, int top, int right, int bottom) {
  // A null cells array keeps no record. The rectangle is half-open, with right and bottom
  // excluded.
  if (!painter.cells) return;
  const int width = painter.map.Width();
  for (int y = std::max(top, 0); y < std::min(bottom, painter.map.Height()); ++y)
    for (int x = std::max(left, 0); x < std::min(right, width); ++x)
      painter.cells[static_cast<std::size_t>(y) * width + x] = painter.cell;
}

void PaintBlock(MapPainter& painter, PixelPoint at, std::uint8_t index) {
  // Half-open bounds, so at.x + 2 and at.y + 2 give exactly two columns and two rows.
  FillRect(painter.map, at.x, at.y, at.x + 2, at.y + 2, index);
  RecordCell(painter, at.x, at.y, at.x + 2, at.y + 2);
}

void ShadeQuadSpans(const double u[4], const double v[4], const double w[4], int width, int height,
                    const GlobeRange& range, int colorCount, ShadedPixels& out) {
  const BilinearPatch patch = MakeBilinearPatch(u, v, w);

  // Corner rows are doubled and made odd, so that the even scan rows never meet a corner.
  long long x[4], y[4];
  // Example: a corner on pixel row 3 becomes 7. Row r scans at the even value 2r, so each edge
  // lies strictly above, strictly below or strictly across a scan and never touches it at a
  // corner.
  for (int j = 0; j < 4; ++j) {
    const PixelPoint p = MapToPixel(u[j], v[j], width, height);
    x[j] = p.x;
    y[j] = 2LL * p.y + 1;
  }
  // Corners on pixel rows 3 and 7 (doubled: 7 and 15) give scans 6 ... 16. Only scans 8 ... 14,
  // which are rows 4 to 7, meet an edge. The limit 2 * height - 2 keeps row on the map.
  const long long top = std::max(*std::min_element(y, y + 4) - 1, 0LL);
  const long long bottom = std::min(*std::max_element(y, y + 4) + 1, 2LL * height - 2);
  double crossings[4];
  for (long long scan = top; scan <= bottom; scan += 2) {
    int found = 0;
    for (int j = 0; j < 4; ++j) {
      const int next = (j + 1) & 3;
      if (scan < std::min(y[j], y[next]) || scan > std::max(y[j], y[next])) continue;
      if (y[j] == y[next]) continue;  // parallel to the scan row
      // Intersection with the line through (-1000, scan) and (1000, scan).
      const long long numerator = scan * (x[j] - x[next]) - (x[j] * y[next] - y[j] * x[next]);
      crossings[found++] = static_cast<double>(numerator) / static_cast<double>(y[j] - y[next]);
    }
    if (found < 2) continue;
    // A convex quadrilateral is crossed twice; a bent or twisted one may be crossed four
    // times, and is then shaded between the first and second and the third and fourth
    // crossings from the left (the even-odd interior).
    for (int a = 1; a < found; ++a) {
      for (int b = a; b > 0 && crossings[b] < crossings[b - 1]; --b) {
        std::swap(crossings[b], crossings[b - 1]);
      }
    }
    const int row = static_cast<int>(scan / 2);
    for (int k = 0; k + 1 < found; k += 2) {
      // Crossings are truncated toward zero, and the span includes both ends, clipped to columns 0
      // ... width - 1. A span wholly off the map ends up with from > to and is skipped.
      const int from = std::max(static_cast<int>(std::trunc(crossings[k])), 0);
      const int to = std::min(static_cast<int>(std::trunc(crossings[k + 1])), width - 1);
      if (from > to) continue;
      // The span's start index is the size of out.pixels before its pixels are appended, so
      // whatever out already held stays valid.
      out.spans.push_back({row, from, to, out.pixels.size()});
      for (int px = from; px <= to; ++px) {
        double mu = 0.0, mv = 0.0;
        // Each pixel's value comes from inverting the patch at that pixel's own map position, not
        // from interpolating along the row.
        PixelToMap(px, row, width, height, mu, mv);
        const double value = InvertBilinear(patch, mu, mv);
        out.pixels.push_back(DeviceIndex(GlobeBilinearColorNumber(value, range, colorCount)));
      }
    }
  }
}

void PaintShadedSpans(MapPainter& painter, const ShadedPixels& shaded, std::size_t firstSpan, std::size_t spanCount) {
  const int width = painter.map.Width();
  for (std::size_t i = firstSpan; i < firstSpan + spanCount; ++i) {
    const ShadedSpan& span = shaded.spans[i];
    // Spans must come from ShadeQuadSpans for a map of this size, so their rows and columns
    // already lie on the map. firstSpan + spanCount must not exceed shaded.spans.size().
    const std::size_t count = static_cast<std::size_t>(span.to - span.from + 1);
    std::copy_n(shaded.pixels.begin() + static_cast<std::ptrdiff_t>(span.pixels), count,
                painter.map.Row(span.row) + span.from);
    if (painter.cells) {
      std::int32_t* row = painter.cells + static_cast<std::size_t>(span.row) * width;
      // to is inclusive, hence the + 1.
      std::fill(row + span.from, row + span.to + 1, painter.cell);
    }
  }
}

void ShadeQuadBilinear(MapPainter& painter, const double u[4], const double v[4], const double w[4]) {
  ShadedPixels shaded;
  // Every span is worked out into a local buffer first, then all of them are painted in one call.
  ShadeQuadSpans(u, v, w, painter.map.Width(), painter.map.Height(), painter.range, painter.colorCount, shaded);
  PaintShadedSpans(painter, shaded, 0, shaded.spans.size());
}
