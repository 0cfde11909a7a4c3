#include "imaging/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "imaging/map_geometry.h"
#include "palette/device_palette.h"

namespace {

constexpr std::uint8_t WHITE = MAP_BACKGROUND;

struct Cell {
  float lat, lon, value;
};

RenderGrids MakeGrids(std::size_t rows, std::size_t columns, const std::function<Cell(int, int)>& cell) {
  RenderGrids g;
  EXPECT_EQ(AllocateRenderGrids(rows, columns, g), HVX_OK);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const Cell x = cell(static_cast<int>(r), static_cast<int>(c));
      g.latitude[r * columns + c] = x.lat;
      g.longitude[r * columns + c] = x.lon;
      g.values[r * columns + c] = x.value;
    }
  }
  return g;
}

// Cells spaced `step` degrees around (0, 0), rows running southwards; the value is the
// column number.
RenderGrids Regular(std::size_t rows, std::size_t columns, float step = 10.0f) {
  return MakeGrids(rows, columns, [&](int r, int c) {
    return Cell{step * ((static_cast<float>(rows) - 1) / 2 - r), step * (c - (static_cast<float>(columns) - 1) / 2),
                static_cast<float>(c)};
  });
}

MapProjection Centre(double lat, double lon, std::int16_t type = PROJECTION_ORTHOGRAPHIC) {
  return MapProjection(lat, lon, 1.0, type);
}

GlobeRenderSettings Settings(std::int16_t mode, int size = 200, float max = 10.0f) {
  GlobeRenderSettings s;
  s.scaleMin = 0.0f;
  s.scaleMax = max;
  s.colorCount = 236;
  s.resamplingMode = mode;
  s.mapWidth = size;
  s.mapHeight = size;
  return s;
}

Raster8 Render(RenderGrids grids, std::int16_t mode, const MapProjection& projection, int size = 200,
               float max = 10.0f) {
  Raster8 map;
  NeverCancel never;
  EXPECT_EQ(RenderGlobe(Settings(mode, size, max), grids, projection, map, never), HVX_OK);
  return map;
}

// Painted (non-white) pixels and their bounding box.
// The pixel corners of a quadrilateral of map positions on a width x height map.
struct QuadPixels {
  PixelPoint points[4];
};
QuadPixels QuadCorners(const double u[4], const double v[4], int width, int height) {
  QuadPixels q;
  for (int j = 0; j < 4; ++j) q.points[j] = MapToPixel(u[j], v[j], width, height);
  return q;
}

struct Painted {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Painted Paint(const Raster8& map) {
  Painted p;
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      if (map.At(x, y) == WHITE) continue;
      ++p.count;
      p.left = std::min(p.left, x);
      p.right = std::max(p.right, x);
      p.top = std::min(p.top, y);
      p.bottom = std::max(p.bottom, y);
    }
  }
  return p;
}

TEST(GlobeColors, NumbersOfTheThreeStyles) {
  const GlobeRange r = MakeGlobeRange(0.0f, 10.0f);
  EXPECT_EQ(GlobePointColorNumber(4.99, r, 236), 118);  // P = 117.764, rounded
  EXPECT_EQ(GlobeWarpColorNumber(4.99, r, 236), 117);   // truncated
  EXPECT_EQ(GlobeBilinearColorNumber(4.99, r, 236), 117);
  EXPECT_EQ(GlobePointColorNumber(10.0, r, 236), 235);
  EXPECT_EQ(GlobePointColorNumber(1e31, r, 236), 235);
  EXPECT_EQ(GlobeWarpColorNumber(1e31, r, 236), 235);
  EXPECT_EQ(GlobeBilinearColorNumber(-3.0, r, 236), 0);
  EXPECT_EQ(GlobeBilinearColorNumber(NAN, r, 236), 0);
  // Warp goes through a 32-bit real: just below a colour boundary it rounds up to it.
  EXPECT_EQ(GlobeWarpColorNumber(0.5 - 1e-12, MakeGlobeRange(0.0f, 236.0f), 236), 0);
  EXPECT_EQ(GlobeWarpColorNumber(1.0 - 1e-12, MakeGlobeRange(0.0f, 236.0f), 236), 1);
  EXPECT_EQ(GlobeBilinearColorNumber(1.0 - 1e-12, MakeGlobeRange(0.0f, 236.0f), 236), 0);
  // A range below 1e-7, inverted ones included, counts as 1.
  EXPECT_EQ(MakeGlobeRange(5.0f, 5.0f).range, 1.0);
  EXPECT_EQ(MakeGlobeRange(5.0f, 4.0f).range, 1.0);

  float values[] = {-1.0f, NAN, 3.0f, 2.0f};
  RaiseToMinimum(values, 4, 2.0);
  EXPECT_EQ(values[0], 2.0f);
  EXPECT_EQ(values[1], 2.0f);
  EXPECT_EQ(values[2], 3.0f);
}

TEST(Renderer, StylesMapToResamplingModes) {
  EXPECT_EQ(ResamplingModeForStyle(1), RESAMPLE_POINT);
  EXPECT_EQ(ResamplingModeForStyle(2), RESAMPLE_WARP);
  EXPECT_EQ(ResamplingModeForStyle(3), RESAMPLE_POINT);  // Smoothed draws like Point
  EXPECT_EQ(ResamplingModeForStyle(4), RESAMPLE_BILINEAR);
}

TEST(Renderer, EdgeRowsAreDrawnEdgeColumnsAreNot) {
  // A 3 x 3 grid (latitudes 10, 0, -10) draws its middle column: three 2 x 2 blocks down the
  // map centre in point mode; in warp mode the column's quadrilaterals, the edge rows' outer
  // corners half a row step beyond them (at +-15).
  const Raster8 point = Render(Regular(3, 3), RESAMPLE_POINT, Centre(0, 0));
  const Painted p = Paint(point);
  EXPECT_EQ(p.count, 3 * 4);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.top, MapToPixel(0, std::sin(10.0 * std::numbers::pi / 180), 200, 200).y);
  EXPECT_EQ(point.At(100, 100), GlobePointColorNumber(1.0, MakeGlobeRange(0, 10), 236) + 10);

  const Raster8 warp = Render(Regular(3, 3), RESAMPLE_WARP, Centre(0, 0));
  const Painted w = Paint(warp);
  EXPECT_GT(w.count, 150);
  const int half = static_cast<int>(100 * std::sin(5.0 * std::numbers::pi / 180)) + 1;   // columns at +-5
  const int tall = static_cast<int>(100 * std::sin(15.0 * std::numbers::pi / 180)) + 1;  // rows at +-15
  EXPECT_GE(w.left, 100 - half);
  EXPECT_LE(w.right, 100 + half);
  EXPECT_GE(w.top, 100 - tall);
  EXPECT_LE(w.bottom, 100 + tall);
  EXPECT_LT(w.top, 100 - tall + 3);
  EXPECT_GT(w.bottom, 100 + tall - 3);
  EXPECT_EQ(warp.At(100, 100), GlobeWarpColorNumber(1.0, MakeGlobeRange(0, 10), 236) + 10);

  for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    EXPECT_EQ(Paint(Render(Regular(1, 9), mode, Centre(0, 0))).count, 0) << mode;
    EXPECT_EQ(Paint(Render(Regular(9, 1), mode, Centre(0, 0))).count, 0) << mode;
    EXPECT_EQ(Paint(Render(Regular(2, 2), mode, Centre(0, 0))).count, 0) << mode;
    EXPECT_GT(Paint(Render(Regular(2, 3), mode, Centre(0, 0))).count, 0) << mode;
    const Raster8 empty = Render(RenderGrids{}, mode, Centre(0, 0), 7);
    EXPECT_EQ(empty.Width(), 7);
    EXPECT_EQ(empty.RowLength(), 8);
    EXPECT_EQ(Paint(empty).count, 0);
  }
}

TEST(Renderer, FillValuesInPositions) {
  // Point mode: a cell at latitude 200 or more is never drawn.
  RenderGrids high = Regular(5, 5);
  high.latitude[2 * 5 + 2] = 200.0f;
  EXPECT_EQ(Paint(Render(high, RESAMPLE_POINT, Centre(0, 0))).count, 14 * 4);
  high.latitude[2 * 5 + 2] = 1e31f;
  high.longitude[1 * 5 + 1] = 1e31f;
  EXPECT_EQ(Paint(Render(high, RESAMPLE_POINT, Centre(0, 0))).count, 13 * 4);

  // Warp and bilinear: a cell below -250 invalidates every neighbourhood that holds it.
  for (std::int16_t mode : {RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    RenderGrids low = Regular(3, 5);
    EXPECT_GT(Paint(Render(low, mode, Centre(0, 0))).count, 500);
    low.latitude[1 * 5 + 2] = -1e31f;
    EXPECT_EQ(Paint(Render(low, mode, Centre(0, 0))).count, 0) << mode;
    RenderGrids corner = Regular(5, 5);
    corner.longitude[0] = -300.0f;  // only cell (1, 1) holds it
    const Painted all = Paint(Render(Regular(5, 5), mode, Centre(0, 0)));
    const Painted some = Paint(Render(corner, mode, Centre(0, 0)));
    EXPECT_LT(some.count, all.count);
    EXPECT_GT(some.count, all.count / 2);
  }

  // Positions that are not numbers are never drawn, in any mode: of a 3 x 3 grid with the
  // centre's latitude NaN only the point blocks of the cells above and below it remain.
  for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    RenderGrids g = Regular(3, 3);
    g.latitude[4] = NAN;
    const Raster8 map = Render(g, mode, Centre(0, 0));
    EXPECT_EQ(Paint(map).count, mode == RESAMPLE_POINT ? 2 * 4 : 0) << mode;
    EXPECT_EQ(map.At(100, 100), WHITE) << mode;
  }
}

// A fill value in a latitude or longitude grid (off the globe, or equal to the variable's
// FILLVAL) is never averaged into a corner: no cell whose neighbourhood holds it is drawn.
TEST(Renderer, NoCellIsDrawnFromAFillCorner) {
  for (std::int16_t mode : {RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    RenderGrids high = Regular(3, 5);
    high.longitude[1 * 5 + 2] = 1e31f;  // in every drawn cell's neighbourhood
    EXPECT_EQ(Paint(Render(high, mode, Centre(0, 0))).count, 0) << mode;

    // Longitude 10 is the FILLVAL: column 3 is missing, so only the cells of column 1 (whose
    // neighbourhoods stop at column 2) are drawn, all of them left of the map centre.
    RenderGrids filled = Regular(5, 5);
    filled.longitudeFill = 10.0f;
    const Painted some = Paint(Render(filled, mode, Centre(0, 0)));
    const Painted all = Paint(Render(Regular(5, 5), mode, Centre(0, 0)));
    EXPECT_GT(some.count, 0) << mode;
    EXPECT_LT(some.count, all.count / 2) << mode;
    EXPECT_LT(some.right, 100) << mode;
  }
}

// A grid whose longitudes go once round the globe has no seam: the cells between its last
// and first column are drawn like any other. A grid that does not go round is drawn as before.
TEST(Renderer, GridsGoingRoundTheGlobeHaveNoSeam) {
  // 36 columns 10 degrees apart with the seam (-5 ... 5) at the map centre.
  auto ring = [](std::size_t columns) {
    return MakeGrids(9, columns, [](int r, int c) {
      return Cell{40.0f - 10.0f * r, static_cast<float>(std::remainder(5.0 + 10.0 * c, 360.0)),
                  static_cast<float>(c % 10)};
    });
  };
  EXPECT_TRUE(GridWrapsAround(ring(36)));
  EXPECT_FALSE(GridWrapsAround(ring(35)));  // a gap of 20 degrees
  EXPECT_FALSE(GridWrapsAround(Regular(5, 5)));
  const MapProjection front = Centre(0, 0);  // the seam faces the viewer
  for (std::int16_t mode : {RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    // Along the equator every pixel inside the visible disc is painted.
    const Raster8 wrapped = Render(ring(36), mode, front);
    int unpainted = 0;
    for (int x = 5; x < 195; ++x) unpainted += wrapped.At(x, 100) == WHITE;
    EXPECT_EQ(unpainted, 0) << mode;
    // Without the last column the grid does not go round: the first and last columns are
    // not drawn, and the centre stays white.
    const Raster8 open = Render(ring(35), mode, front);
    EXPECT_EQ(open.At(100, 100), WHITE) << mode;
  }
  // Point mode: the first column (longitude 5) is plotted only when the grid goes round; the
  // 35-column grid also leaves out its last column (-15), which the ring has inside (with -5
  // after it).
  const Painted wrappedPoints = Paint(Render(ring(36), RESAMPLE_POINT, front, 800));
  const Painted openPoints = Paint(Render(ring(35), RESAMPLE_POINT, front, 800));
  EXPECT_EQ(wrappedPoints.count - openPoints.count, 3 * 9 * 4);
}

// Missing data shown as missing: exactly the cells whose value is the FILLVAL (or NaN) are
// painted in the static missing colour, in every style; without the option nothing is.
TEST(Renderer, MaskedFillValuesArePaintedInTheMissingColour) {
  for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    RenderGrids g = Regular(5, 5);  // values are the column numbers
    g.values[1 * 5 + 1] = NAN;
    GlobeRenderSettings settings = Settings(mode);
    settings.maskFill = true;
    settings.fillValue = 2.0f;  // column 2
    Raster8 map;
    NeverCancel never;
    ASSERT_EQ(RenderGlobe(settings, g, Centre(0, 0), map, never), HVX_OK);
    int missing = 0;
    for (int y = 0; y < map.Height(); ++y)
      for (int x = 0; x < map.Width(); ++x) missing += map.At(x, y) == DEVICE_INDEX_MISSING;
    if (mode == RESAMPLE_POINT) {
      EXPECT_EQ(missing, 6 * 4);  // cells (0, 2) ... (4, 2) and the NaN cell (1, 1)
    } else {
      EXPECT_GT(missing, 100) << mode;
      // The missing cells are the middle column and the NaN cell: nothing right of column 2.
      for (int y = 0; y < map.Height(); ++y)
        for (int x = 120; x < map.Width(); ++x)
          ASSERT_NE(map.At(x, y), DEVICE_INDEX_MISSING) << mode << " " << x << "," << y;
    }
    const Raster8 plain = Render(Regular(5, 5), mode, Centre(0, 0));
    for (std::uint8_t pixel : plain.Bytes()) ASSERT_NE(pixel, DEVICE_INDEX_MISSING) << mode;
  }
}

// The map remembers which cell painted each pixel, so a value read off the map is exactly the
// painted cell's; unpainted pixels have none.
TEST(Renderer, EveryPaintedPixelKnowsItsCell) {
  for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    RenderGrids g = Regular(5, 5);
    for (std::size_t i = 0; i < g.values.size(); ++i) g.values[i] = static_cast<float>(i % 10);
    Raster8 map;
    NeverCancel never;
    std::vector<std::int32_t> cells;
    ASSERT_EQ(RenderGlobe(Settings(mode), g, Centre(0, 0), map, never, &cells), HVX_OK);
    ASSERT_EQ(cells.size(), 200u * 200u);
    int painted = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const std::int32_t cell = cells[static_cast<std::size_t>(y) * 200 + x];
        ASSERT_EQ(cell < 0, map.At(x, y) == WHITE) << mode << " " << x << "," << y;
        if (cell < 0) continue;
        ++painted;
        const int r = cell / 5, c = cell % 5;
        ASSERT_TRUE(r >= 0 && r <= 4 && c >= 1 && c <= 3) << cell;  // not the edge columns
      }
    EXPECT_GT(painted, 0) << mode;
    // The centre pixel belongs to the centre cell (2, 2).
    EXPECT_EQ(cells[100 * 200 + 100], 12) << mode;
  }
}

TEST(Renderer, NeighbourhoodAcrossTheDateLine) {
  // Longitudes 178.5, 179.5, -179.5 are taken as 178.5, 179.5, 180.5: the cell spans
  // 179 ... 180 and is drawn next to the map centre at 180. Without the move its corners
  // would average to 0, on the far side of the globe.
  auto dateLine = MakeGrids(3, 3, [](int r, int c) {
    const float lons[] = {178.5f, 179.5f, -179.5f};
    return Cell{1.0f - r, lons[c], 5.0f};
  });
  const Painted d = Paint(Render(dateLine, RESAMPLE_WARP, Centre(0, 180), 800));
  const PixelPoint west = MapToPixel(-std::sin(std::numbers::pi / 180), 0, 800, 800);
  EXPECT_GT(d.count, 10);
  EXPECT_EQ(d.left, west.x);
  EXPECT_LE(d.right, 400);

  // Longitudes -10, 0, 10 are left alone: corners at -5 and 5.
  const Painted z = Paint(Render(Regular(3, 3), RESAMPLE_WARP, Centre(0, 0), 800));
  EXPECT_EQ(z.left, MapToPixel(-std::sin(5 * std::numbers::pi / 180), 0, 800, 800).x);
  EXPECT_EQ(z.right + 1, MapToPixel(std::sin(5 * std::numbers::pi / 180), 0, 800, 800).x);
}

TEST(Renderer, FarHemisphereIsSkipped) {
  // Along the equator at 60, 70, 80, 101, 110: seen from (0, 0) the cells past 90 are hidden.
  const float lons[] = {60, 70, 80, 101, 110};
  auto grids = MakeGrids(3, 5, [&](int r, int c) { return Cell{1.0f - r, lons[c], 5.0f}; });
  // Point mode draws the cells at 70 and 80 of the three rows only.
  EXPECT_EQ(Paint(Render(grids, RESAMPLE_POINT, Centre(0, 0), 800)).count, 3 * 2 * 4);
  // Warp: the cell at 70 has corners at 65 and 75; the cell at 80 has its centre in view
  // but corners at 90.5, behind the horizon: it draws nothing.
  const Painted w = Paint(Render(grids, RESAMPLE_WARP, Centre(0, 0), 800));
  EXPECT_GT(w.count, 0);
  EXPECT_EQ(w.left, MapToPixel(std::sin(65 * std::numbers::pi / 180), 0, 800, 800).x);
  EXPECT_LE(w.right, MapToPixel(std::sin(75 * std::numbers::pi / 180), 0, 800, 800).x);
}

TEST(Renderer, CellsTornByTheMapCutAreLeftOut) {
  // A 3 x 3 neighbourhood of cells `step` degrees apart around (lat, lon); its centre cell is
  // looked at.
  auto around = [](float lat, float lon, float step) {
    return MakeGrids(3, 3, [=](int r, int c) {
      float x = lon + step * static_cast<float>(c - 1);
      if (x > 180.0f) x -= 360.0f;
      return Cell{lat + step * static_cast<float>(1 - r), x, 5.0f};
    });
  };
  struct Case {
    const char* what;
    float lat, lon, step;
    std::int16_t projection;
    bool drawn;
  };
  // Centre (0, 0): the Mollweide map is cut along the rotated 180-degree meridian, which
  // runs due north of the centre; the azimuthal map spreads the antipode (0, 180) over its rim.
  const Case cases[] = {
      {"Mollweide, cell across the cut north of the centre", 30, 0, 2, PROJECTION_MOLLWEIDE, false},
      {"Mollweide, cell beside the cut", 30, 4, 2, PROJECTION_MOLLWEIDE, true},
      {"Mollweide, cell south of the centre", -30, 0, 2, PROJECTION_MOLLWEIDE, true},
      {"azimuthal, cell around the antipode", 0, 180, 2, PROJECTION_AZIMUTHAL, false},
      {"azimuthal, cell with a corner at the antipode", 1, 179, 2, PROJECTION_AZIMUTHAL, false},
      {"azimuthal, cell 2 degrees from the antipode", 0, 177, 2, PROJECTION_AZIMUTHAL, false},
      {"azimuthal, cell 20 degrees from the antipode", 0, 160, 2, PROJECTION_AZIMUTHAL, true},
      {"azimuthal, cell around the centre", 0, 0, 2, PROJECTION_AZIMUTHAL, true},
  };
  for (const Case& c : cases) {
    for (std::int16_t mode : {RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
      RenderGrids g = around(c.lat, c.lon, c.step);
      Raster8 map;
      NeverCancel never;
      std::vector<std::int32_t> cells;
      ASSERT_EQ(RenderGlobe(Settings(mode, 400), g, Centre(0, 0, c.projection), map, never, &cells), HVX_OK);
      // The centre cell's pixels.
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != 4) map.Bytes()[i / 400 * map.RowLength() + i % 400] = WHITE;
      }
      const Painted p = Paint(map);
      if (c.drawn) {
        // A compact quadrilateral of a few pixels, not a band across the map.
        EXPECT_GT(p.count, 0) << c.what << ", mode " << mode;
        EXPECT_LT(p.right - p.left, 20) << c.what << ", mode " << mode;
        EXPECT_LT(p.bottom - p.top, 20) << c.what << ", mode " << mode;
      } else {
        EXPECT_EQ(p.count, 0) << c.what << ", mode " << mode;
      }
    }
  }
}

TEST(Renderer, SmallQuadsArePixelExact) {
  Raster8 map(16, 16, WHITE);
  MapPainter painter{map, MakeGlobeRange(0.0f, 16.0f), 16, {}};
  // Corners at pixels (4, 4), (12, 4), (12, 10), (4, 10).
  const double u[4] = {-0.5, 0.5, 0.5, -0.5};
  const double v[4] = {0.5, 0.5, -0.25, -0.25};
  FillQuadPixels(map, QuadCorners(u, v, 16, 16).points, DeviceIndex(3));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 4 && y < 10;
      ASSERT_EQ(map.At(x, y), inside ? 13 : WHITE) << x << "," << y;
    }
  }

  // Bilinear shading scans the doubled rows between the corners: rows 5 to 10, columns 4
  // to 12 inclusive, the value growing with u by 2 colours per pixel.
  map.Fill(WHITE);
  const double w[4] = {0.0, 16.0, 16.0, 0.0};
  ShadeQuadBilinear(painter, u, v, w);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x <= 12 && y >= 5 && y <= 10;
      const int expected = inside ? std::min(2 * x - 8, 15) + 10 : WHITE;
      ASSERT_EQ(map.At(x, y), expected) << x << "," << y;
    }
  }

  // A point is a 2 x 2 block, clipped at the map's edge.
  map.Fill(WHITE);
  PaintBlock(painter, MapToPixel(0.9375, -1.0, 16, 16), DeviceIndex(2));  // pixel (15, 16)
  PaintBlock(painter, MapToPixel(0.0, 0.0, 16, 16), DeviceIndex(2));      // pixel (8, 8)
  EXPECT_EQ(Paint(map).count, 4);
  EXPECT_EQ(map.At(9, 9), 12);
}

TEST(Renderer, QuadFillPaintsWhatFillPolygonPaints) {
  // The warp fill is the polygon fill of four corners; quadrilaterals of every shape (bent,
  // twisted, degenerate, partly or wholly off the map) paint the same pixels.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> position(-1.3, 1.3);
  std::uniform_real_distribution<double> nearby(-0.08, 0.08);
  Raster8 quad(37, 23, WHITE), polygon(37, 23, WHITE);
  for (int n = 0; n < 3000; ++n) {
    double u[4], v[4];
    const double u0 = position(random), v0 = position(random);
    for (int j = 0; j < 4; ++j) {
      u[j] = n % 2 ? position(random) : u0 + nearby(random);  // large or small
      v[j] = n % 2 ? position(random) : v0 + nearby(random);
    }
    if (n % 7 == 0) u[2] = u[1], v[2] = v[1];  // a triangle
    const int k = n % 200;
    const QuadPixels corners = QuadCorners(u, v, 37, 23);
    FillQuadPixels(quad, corners.points, DeviceIndex(k));
    FillPolygon(polygon, corners.points, 4, DeviceIndex(k));
    ASSERT_EQ(quad.Bytes(), polygon.Bytes()) << "quadrilateral " << n;
  }
}

TEST(Renderer, InvertBilinearRecoversPatchValues) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2), unit(0.0, 1.0);
  int checked = 0;
  for (int quad = 0; quad < 200; ++quad) {
    // A convex quadrilateral near the unit square, values at its corners.
    const double u[4] = {jitter(random), 1 + jitter(random), 1 + jitter(random), jitter(random)};
    const double v[4] = {1 + jitter(random), 1 + jitter(random), jitter(random), jitter(random)};
    const double w[4] = {unit(random), unit(random), unit(random), unit(random)};
    const BilinearPatch patch = MakeBilinearPatch(u, v, w);
    for (int i = 0; i < 20; ++i) {
      const double s = unit(random), t = unit(random);
      auto f = [&](const PatchComponent& p) { return p.a + p.b * s + p.c * t + p.d * s * t; };
      EXPECT_NEAR(InvertBilinear(patch, f(patch.u), f(patch.v)), f(patch.value), 1e-9);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 4000);

  // Degenerate marks: u independent of s (mark 1), v independent of t (mark 2), a
  // parallelogram (mark 3 on u). The shortcuts invert exactly too.
  struct Case {
    double u[4], v[4];
    int uMark, vMark;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, {0, 1, 2, 0}, 1, 0}, {{0, 1, 3, 1}, {0, 1, 1, 0}, 0, 2}, {{0, 2, 3, 1}, {1, 1, 0, 0}, 3, 1}};
  const double w[4] = {1, 2, 4, 8};
  for (const Case& c : cases) {
    const BilinearPatch patch = MakeBilinearPatch(c.u, c.v, w);
    EXPECT_EQ(patch.uMark, c.uMark);
    EXPECT_EQ(patch.vMark, c.vMark);
    for (double s : {0.0, 0.25, 0.5, 1.0}) {
      for (double t : {0.0, 0.5, 0.75, 1.0}) {
        auto f = [&](const PatchComponent& p) { return p.a + p.b * s + p.c * t + p.d * s * t; };
        EXPECT_NEAR(InvertBilinear(patch, f(patch.u), f(patch.v)), f(patch.value), 1e-12);
      }
    }
  }
}

// A cell of the row next to a pole: its two outer corners meet at the pole's point. At that
// point one parameter is free; the value there is that of the pole's corners, never a number
// the corners do not hold (the pixel at the pole took the lowest colour).
TEST(Renderer, InvertBilinearAtCornersThatMeet) {
  const double u[4] = {0.5, 0.5, 1.0, 0.0};  // corners 0 and 1 at the pole (0.5, 1)
  const double v[4] = {1.0, 1.0, 0.0, 0.0};
  const double w[4] = {10, 20, 40, 80};
  const BilinearPatch patch = MakeBilinearPatch(u, v, w);
  const double atPole = InvertBilinear(patch, 0.5, 1.0);
  EXPECT_TRUE(std::isfinite(atPole));
  EXPECT_NEAR(atPole, 15.0, 1e-9);  // halfway between the two values held at the pole
  // Inside the triangle the inversion is the bilinear one.
  for (double t : {0.25, 0.5, 1.0}) {
    const double s = 0.5;
    auto f = [&](const PatchComponent& p) { return p.a + p.b * s + p.c * t + p.d * s * t; };
    EXPECT_NEAR(InvertBilinear(patch, f(patch.u), f(patch.v)), f(patch.value), 1e-9) << t;
  }
}

class CancelAtCheck : public DrawingCancel {
 public:
  std::int16_t CheckDrawingCancel() override {
    ++checks;
    return 1;
  }
  int checks = 0;
};

TEST(Renderer, CancelIsCheckedOnceEvery51Cells) {
  // 3 x 58 drawn cells about the equator, 1 degree apart: the first check comes after the
  // 51st drawn cell and stops the render there.
  RenderGrids g = Regular(3, 60, 1.0f);
  Raster8 map;
  CancelAtCheck cancel;
  const MapProjection projection = Centre(0, 0);
  ASSERT_EQ(RenderGlobe(Settings(RESAMPLE_POINT, 800), g, projection, map, cancel), HVX_OK);
  EXPECT_EQ(cancel.checks, 1);
  EXPECT_EQ(Paint(map).count, 51 * 4);
  EXPECT_EQ(Paint(Render(Regular(3, 60, 1.0f), RESAMPLE_POINT, Centre(0, 0), 800)).count, 3 * 58 * 4);
}

// A wide grid is worked out on two threads but painted in grid order: the cancel check still
// stops the render at the 51st drawn cell.
TEST(Renderer, WideGridsStopAtThe51stDrawnCell) {
  RenderGrids g = Regular(3, 300, 0.2f);  // 3 x 298 drawn cells, all on the near side
  Raster8 map;
  CancelAtCheck cancel;
  std::vector<std::int32_t> cells;
  ASSERT_EQ(RenderGlobe(Settings(RESAMPLE_POINT, 800), g, Centre(0, 0), map, cancel, &cells), HVX_OK);
  EXPECT_EQ(cancel.checks, 1);
  EXPECT_EQ(*std::max_element(cells.begin(), cells.end()), 51);  // cell (0, 51)
}

// Latitudes held once per row and longitudes once per column draw exactly the map, cell
// record and seam of the same grid held in full, off-globe rows and columns included.
TEST(Renderer, SeparableGridsDrawAsFullGrids) {
  const std::size_t rows = 37, columns = 144;
  auto lat = [](std::size_t r) { return r == 20 ? 95.0f : 90.0f - 5.0f * static_cast<float>(r); };
  auto lon = [](std::size_t c, float step) {
    return c == 30 ? 200.0f : static_cast<float>(std::remainder(1.25 + step * c, 360.0));
  };
  auto value = [](std::size_t r, std::size_t c) {
    return (r * 7 + c) % 23 == 0 ? std::nanf("") : static_cast<float>((r * 3 + c * 5) % 11);
  };
  for (float step : {2.5f, 1.0f}) {  // going round the globe, and not
    RenderGrids full, separable;
    ASSERT_EQ(AllocateRenderGrids(rows, columns, full), HVX_OK);
    ASSERT_EQ(AllocateRenderGrids(rows, columns, separable, true), HVX_OK);
    full.longitudeFill = separable.longitudeFill = 200.0f;  // and off the globe
    for (std::size_t r = 0; r < rows; ++r) {
      separable.latitude[r] = lat(r);
      for (std::size_t c = 0; c < columns; ++c) {
        full.latitude[r * columns + c] = lat(r);
        full.longitude[r * columns + c] = lon(c, step);
        full.values[r * columns + c] = separable.values[r * columns + c] = value(r, c);
      }
    }
    for (std::size_t c = 0; c < columns; ++c) separable.longitude[c] = lon(c, step);
    for (std::int16_t type : {PROJECTION_ORTHOGRAPHIC, PROJECTION_AZIMUTHAL, PROJECTION_MOLLWEIDE}) {
      for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
        for (bool maskFill : {false, true}) {
          GlobeRenderSettings settings = Settings(mode, 300);
          settings.maskFill = maskFill;
          RenderGrids a = full, b = separable;
          Raster8 mapA, mapB;
          std::vector<std::int32_t> cellsA, cellsB;
          NeverCancel never;
          const MapProjection projection = Centre(30, 10, type);
          RenderGlobe(settings, a, projection, mapA, never, &cellsA);
          RenderGlobe(settings, b, projection, mapB, never, &cellsB);
          SCOPED_TRACE(testing::Message() << step << " " << type << " " << mode << " " << maskFill);
          EXPECT_EQ(GridWrapsAround(a), GridWrapsAround(b));
          EXPECT_EQ(GridWrapsAround(b), step == 2.5f);
          EXPECT_EQ(cellsA, cellsB);
          ASSERT_EQ(mapA.Width(), mapB.Width());
          int differing = 0, painted = 0;
          for (int y = 0; y < mapA.Height(); ++y) {
            for (int x = 0; x < mapA.Width(); ++x) {
              differing += mapA.At(x, y) != mapB.At(x, y);
              painted += mapA.At(x, y) != WHITE;
            }
          }
          EXPECT_EQ(differing, 0);
          EXPECT_GT(painted, 1000);
        }
      }
    }
  }
}

TEST(Renderer, ValuesBelowTheMinimumAreRaised) {
  RenderGrids g = Regular(3, 3);
  g.values[4] = -7.0f;
  const MapProjection projection = Centre(0, 0);
  Raster8 map;
  NeverCancel never;
  RenderGlobe(Settings(RESAMPLE_POINT), g, projection, map, never);
  EXPECT_EQ(g.values[4], 0.0f);
  EXPECT_EQ(map.At(100, 100), 10);
}

}  // namespace

namespace {

// A grid of `rows` rows from latitude `first` southwards, `step` degrees apart, and 72
// columns round the globe; the value is the row number.
RenderGrids Band(int rows, float first, float step) {
  return MakeGrids(static_cast<std::size_t>(rows), 72, [=](int r, int c) {
    return Cell{first - step * static_cast<float>(r), -177.5f + 5.0f * static_cast<float>(c), static_cast<float>(r)};
  });
}

}  // namespace

// The first and last rows are drawn in every style: seen from above the pole, a grid whose
// edge row lies half a step from the pole or on it closes there, its edge row's cells painting
// everything round the pole; a grid that stops short of the pole is drawn to half a step beyond
// its edge row and no further.
TEST(Renderer, EdgeRowsCloseAtThePole) {
  struct Case {
    const char* what;
    float first, step;
    bool northPole;      // seen from above the north pole, else the south pole
    double capLatitude;  // the edge row's outer corners
  };
  const Case cases[] = {
      {"first row half a step from the north pole", 87.5f, 5.0f, true, 90.0},
      {"first row on the north pole", 90.0f, 5.0f, true, 90.0},
      {"last row half a step from the south pole", -42.5f, 5.0f, false, -90.0},
      {"first row at 60, 10 degrees apart", 60.0f, 10.0f, true, 65.0},
  };
  constexpr int SIZE = 200;
  constexpr int ROWS = 10;
  for (const Case& c : cases) {
    RenderGrids grids = Band(ROWS, c.first, c.step);
    const std::size_t edgeRow = c.northPole ? 0 : ROWS - 1;
    const float edgeLatitude = c.first - c.step * static_cast<float>(edgeRow);
    // The map radius of a latitude seen from above its pole.
    auto radiusOf = [&](double lat) { return SIZE / 2.0 * std::cos(lat * std::numbers::pi / 180); };
    // Round the pole, the edge row's cells reach out to the corners half a step inside.
    const double innerRadius = radiusOf(std::fabs(edgeLatitude) - c.step / 2.0);
    const double capRadius = radiusOf(c.capLatitude);
    const MapProjection above = Centre(c.northPole ? 90 : -90, 0);
    for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
      Raster8 map;
      NeverCancel never;
      std::vector<std::int32_t> cells;
      ASSERT_EQ(RenderGlobe(Settings(mode, SIZE), grids, above, map, never, &cells), HVX_OK);
      int edgePixels = 0, beyondCap = 0, notEdgeRoundPole = 0;
      for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
          const std::int32_t cell = cells[static_cast<std::size_t>(y) * SIZE + x];
          const bool edge = cell >= 0 && static_cast<std::size_t>(cell) / 72 == edgeRow;
          edgePixels += edge;
          const double radius = std::hypot(x + 0.5 - SIZE / 2.0, y + 0.5 - SIZE / 2.0);
          if (radius < capRadius - 1.5) beyondCap += cell >= 0;
          if (radius < innerRadius - 1.5) notEdgeRoundPole += !edge;
        }
      }
      EXPECT_GT(edgePixels, 0) << c.what << ", mode " << mode;
      if (mode == RESAMPLE_POINT) continue;
      if (std::fabs(c.capLatitude) == 90.0) {
        EXPECT_EQ(notEdgeRoundPole, 0) << c.what << ", mode " << mode;  // no white cap
      } else {
        EXPECT_EQ(beyondCap, 0) << c.what << ", mode " << mode;  // nothing beyond half a step
        EXPECT_GT(edgePixels, 100) << c.what << ", mode " << mode;
      }
    }
  }
}
