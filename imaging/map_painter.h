// Painting one cell onto the map: a 2 x 2 block, a filled quadrilateral or a quadrilateral
// shaded pixel by pixel, with the record of which cell painted each pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bilinear_patch.h"
#include "imaging/globe_colors.h"
#include "palette/device_palette.h"
#include "palette/raster.h"

// Colour number k is painted as device index k + DATA_PIXEL_OFFSET on a white background, with
// at most as many colours as the display has free entries.
inline constexpr std::uint8_t MAP_BACKGROUND = DEVICE_INDEX_WHITE;
inline constexpr int MAX_GLOBE_COLORS = DEVICE_AVAILABLE_ENTRIES;

inline std::uint8_t DeviceIndex(int k) { return static_cast<std::uint8_t>(k + DATA_PIXEL_OFFSET); }

// The map being drawn: its bitmap of device indices and the colour mapping of the render.
struct MapPainter {
  Raster8& map;
  GlobeRange range;
  int colorCount = MAX_GLOBE_COLORS;
  // Where each map pixel's cell is recorded (map width x height, row by row), or null; and
  // the cell being painted.
  std::int32_t* cells = nullptr;
  std::int32_t cell = -1;
};

// A 2 x 2 block of device index `index` with its top-left corner at pixel `at`, clipped to the
// map, recording the painter's cell.
void PaintBlock(MapPainter& painter, PixelPoint at, std::uint8_t index);
// Shades the quadrilateral pixel by pixel with the colour of the value interpolated between
// the corner values w.
void ShadeQuadBilinear(MapPainter& painter, const double u[4], const double v[4], const double w[4]);

// The pixels a bilinear quadrilateral shades: spans of one map row each, with the device
// index of every pixel, in the order they are painted.
struct ShadedSpan {
  int row = 0;
  int from = 0;  // first and last column, from <= to
  int to = 0;
  std::size_t pixels = 0;  // where the span's to - from + 1 indices start in ShadedPixels
};
struct ShadedPixels {
  std::vector<ShadedSpan> spans;
  std::vector<std::uint8_t> pixels;
  void Clear() {
    spans.clear();
    pixels.clear();
  }
};

// Works out what ShadeQuadBilinear paints for the quadrilateral of map positions u, v with
// corner values w on a width x height map, appending it to out: the scan rows between the
// corners, each shaded between its crossings, every pixel with the colour of the value the
// inverted patch gives at the pixel's map position.
void ShadeQuadSpans(const double u[4], const double v[4], const double w[4], int width, int height,
                    const GlobeRange& range, int colorCount, ShadedPixels& out);
// Paints spans firstSpan ... firstSpan + spanCount - 1 of shaded, recording the painter's cell.
void PaintShadedSpans(MapPainter& painter, const ShadedPixels& shaded, std::size_t firstSpan, std::size_t spanCount);

// Fills the quadrilateral of four pixel corners exactly as FillPolygon does, without its
// work allocation: by the even-odd rule, a pixel when its centre lies inside. With cells, the
// pixels filled record cell.
void FillQuadPixels(ByteRaster& raster, const PixelPoint (&points)[4], std::uint8_t value,
                    std::int32_t* cells = nullptr, std::int32_t cell = -1);
// Records the painted cell for the pixels of a rectangle, clipped to the map.
void RecordCell(MapPainter& painter, int left, int top, int right, int bottom);
