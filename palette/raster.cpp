/*
 * Implements the byte bitmaps and their drawing. Each row holds rowLength bytes, of which only the
 * first width are pixels; fills write only those pixels, so the padding keeps its initial 0.
 * FillRect and FillPolygon reduce to FillSpan, which clips; DrawPolyline goes through SetPixel,
 * which drops pixels outside the raster. The scaling and overlay functions index pixels directly,
 * relying on result sizes and explicit bounds checks.
 */
#include "palette/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A non-positive width gives rowLength 0 and no bytes, and a row length shorter than the width is
// raised to the width.
ByteRaster::ByteRaster(int width, int height, int rowLength, std::uint8_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rowLength_(width_ > 0 ? std::max(rowLength, width_) : 0),
      bytes_(static_cast<std::size_t>(rowLength_) * height_, 0) {
  Fill(fill);
}

void ByteRaster::Fill(std::uint8_t value) {
  for (int y = 0; y < height_; ++y) std::fill(Row(y), Row(y) + width_, value);
}

void ByteRaster::FillSpan(int y, int x0, int x1, std::uint8_t value) {
  if (y < 0 || y >= height_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (x0 < x1) std::fill(Row(y) + x0, Row(y) + x1, value);
}

Raster8::Raster8(int width, int height, std::uint8_t fill) : ByteRaster(width, height, EvenRowLength(width), fill) {}

void FillRect(ByteRaster& raster, int left, int top, int right, int bottom, std::uint8_t value) {
  top = std::max(top, 0);
  bottom = std::min(bottom, raster.Height());
  for (int y = top; y < bottom; ++y) raster.FillSpan(y, left, right, value);
}

void FillPolygon(ByteRaster& raster, const PixelPoint* points, int count, std::uint8_t value) {
  if (count < 3 || raster.Empty()) return;
  // bottom is exclusive: the row at the largest vertex y is never scanned, because its centre lies
  // below every edge.
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, raster.Height());
  std::vector<double> crossings;
  crossings.reserve(static_cast<std::size_t>(count));
  for (int y = top; y < bottom; ++y) {
    const double centre = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const PixelPoint& a = points[i];
      const PixelPoint& b = points[(i + 1) % count];
      if ((a.y <= centre) == (b.y <= centre)) continue;  // the edge misses this row's centre
      // Vertices are integers and row centres are half-integers, so no vertex lies on a centre
      // line; a horizontal edge never passes the test, so b.y - a.y is never 0 here.
      const double t = (centre - a.y) / static_cast<double>(b.y - a.y);
      crossings.push_back(a.x + t * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Pixels whose centre x + 0.5 lies in [left crossing, right crossing).
      const double from = std::ceil(crossings[k] - 0.5);
      const double to = std::ceil(crossings[k + 1] - 0.5);
      const double limit = raster.Width();
      // Example: crossings 2.3 and 5.5 give from ceil(1.8) = 2 and to ceil(5.0) = 5, which fills
      // pixels 2 to 4. Clamping to -1..width keeps the int cast in range, and FillSpan then clips
      // -1 to 0.
      raster.FillSpan(y, static_cast<int>(std::clamp(from, -1.0, limit)), static_cast<int>(std::clamp(to, -1.0, limit)),
                      value);
    }
  }
}

namespace {

// Bresenham's line from a to b, b itself excluded.
void DrawSegment(ByteRaster& raster, PixelPoint a, PixelPoint b, std::uint8_t value) {
  const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
  const long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  long long x = a.x, y = a.y;
  // The longer axis drives one pixel per step, so b itself is never drawn. Example: (0,0) to (4,2)
  // draws (0,0), (1,0), (2,1), (3,1); when a equals b, nothing is drawn.
  if (dx >= dy) {
    long long error = 2 * dy - dx;
    for (long long i = 0; i < dx; ++i) {
      raster.SetPixel(static_cast<int>(x), static_cast<int>(y), value);
      if (error > 0) {
        y += sy;
        error -= 2 * dx;
      }
      error += 2 * dy;
      x += sx;
    }
  } else {
    long long error = 2 * dx - dy;
    for (long long i = 0; i < dy; ++i) {
      raster.SetPixel(static_cast<int>(x), static_cast<int>(y), value);
      if (error > 0) {
        x += sx;
        error -= 2 * dy;
      }
      error += 2 * dx;
      y += sy;
    }
  }
}

}  // namespace

void DrawPolyline(ByteRaster& raster, const PixelPoint* points, int count, std::uint8_t value) {
  // Shared vertices are drawn once, by the segment that starts there; fewer than two points draw
  // nothing.
  for (int i = 0; i + 1 < count; ++i) DrawSegment(raster, points[i], points[i + 1], value);
}

Raster8 ScaleNearest(const Raster8& source, int width, int height) {
  Raster8 result(width, height, 0);
  if (source.Empty() || result.Empty()) return result;
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Columns are computed once and reused for every row. Example: a source width of 3 stretched
    // to 7 maps columns 0..6 to 0,0,0,1,1,2,2.
    columns[x] = static_cast<int>(static_cast<long long>(x) * source.Width() / width);
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = source.Row(static_cast<int>(static_cast<long long>(y) * source.Height() / height));
    std::uint8_t* to = result.Row(y);
    for (int x = 0; x < width; ++x) to[x] = from[columns[x]];
  }
  return result;
}

namespace {

void EnlargeInto(const ByteRaster& source, ByteRaster& result, int factor) {
  for (int y = 0; y < result.Height(); ++y) {
    // The result's size is the source's times factor, so y / factor and x / factor stay inside the
    // source.
    const std::uint8_t* from = source.Row(y / factor);
    std::uint8_t* to = result.Row(y);
    for (int x = 0; x < result.Width(); ++x) to[x] = from[x / factor];
  }
}

}  // namespace

Raster8 Enlarge(const Raster8& source, int factor) {
  factor = std::max(factor, 1);
  Raster8 result(source.Width() * factor, source.Height() * factor);
  EnlargeInto(source, result, factor);
  return result;
}

OverlayMask Enlarge(const OverlayMask& source, int factor) {
  factor = std::max(factor, 1);
  OverlayMask result(source.Width() * factor, source.Height() * factor);
  EnlargeInto(source, result, factor);
  return result;
}

namespace {

// Calls change(pixel) for every raster pixel under a set pixel of the mask, whose top-left
// pixel lies over (left, top); the parts outside the raster are skipped.
template <typename Change>
void ChangeUnderMask(Raster8& raster, const OverlayMask& mask, int left, int top, Change change) {
  for (int my = 0; my < mask.Height(); ++my) {
    const int y = my + top;
    // Rows and columns of the mask that fall off the raster are skipped one by one, so a mask that
    // is partly outside still applies its inside part.
    if (y < 0 || y >= raster.Height()) continue;
    const std::uint8_t* bits = mask.Row(my);
    std::uint8_t* row = raster.Row(y);
    for (int mx = 0; mx < mask.Width(); ++mx) {
      const int x = mx + left;
      if (bits[mx] && x >= 0 && x < raster.Width()) change(row[x]);
    }
  }
}

}  // namespace

void ApplyOverlayXor(Raster8& raster, const OverlayMask& mask, int left, int top) {
  // 255 - i applied twice restores i, so applying the same overlay again erases it.
  ChangeUnderMask(raster, mask, left, top, [](std::uint8_t& pixel) { pixel = static_cast<std::uint8_t>(255 - pixel); });
}

void StampOverlay(Raster8& raster, const OverlayMask& mask, int left, int top, std::uint8_t value) {
  ChangeUnderMask(raster, mask, left, top, [value](std::uint8_t& pixel) { pixel = value; });
}
