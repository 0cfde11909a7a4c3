// The Globe renderer: draws one record's grid of cells, each with its own latitude and
// longitude, onto a map projection, in point, warp or bilinear resampling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "hvxlib/hvx.h"
#include "imaging/drawing_cancel.h"
#include "imaging/globe_colors.h"
#include "imaging/projections.h"
#include "palette/raster.h"
#include "imaging/view_settings.h"
#include "palette/device_palette.h"

enum ResamplingMode : std::int16_t {
  RESAMPLE_POINT = 0,
  RESAMPLE_WARP = 1,
  RESAMPLE_BILINEAR = 3,
};

// The resampling mode of rendering styles 1 to 4 (Globe Smoothed draws like Globe Point).
ResamplingMode ResamplingModeForStyle(int renderingStyle);

// Colour number k is painted as device index k + DATA_PIXEL_OFFSET on a white background, with
// at most as many colours as the display has free entries.
inline constexpr std::uint8_t kMapBackground = DEVICE_INDEX_WHITE;
inline constexpr int kMaxGlobeColors = DEVICE_AVAILABLE_ENTRIES;

// The three grids of one render, rows x columns 32-bit reals each, in row order. Cell i lies
// in row i / columns and column i % columns. Separable grids, whose latitudes vary along the
// rows only and longitudes along the columns only, hold one latitude per row and one
// longitude per column instead.
struct RenderGrids {
  std::size_t rows = 0;
  std::size_t columns = 0;
  bool separable = false;
  std::vector<float> latitude;
  std::vector<float> longitude;
  std::vector<float> values;
  // The latitude and longitude variables' FILLVAL, where they have one.
  std::optional<float> latitudeFill;
  std::optional<float> longitudeFill;
};

// Sizes the three grids for rows x columns cells (separable: rows latitudes and columns
// longitudes). When memory cannot be had, releases what was obtained and returns BAD_MALLOC;
// else HVX_OK.
HvxStatus AllocateRenderGrids(std::size_t rows, std::size_t columns, RenderGrids& grids,
                              bool separable = false);

struct GlobeRenderSettings {
  float scaleMin = 0.0f;  // the scale range
  float scaleMax = 0.0f;
  int colorCount = kMaxGlobeColors;  // data colours N (1 ... 236)
  std::int16_t resamplingMode = RESAMPLE_POINT;
  int mapWidth = 340;  // the map drawing area W x H
  int mapHeight = 340;
  // Missing values shown as missing: cells whose value is NaN or the variable's FILLVAL are
  // painted in DEVICE_INDEX_MISSING instead of a data colour.
  bool maskFill = false;
  std::optional<float> fillValue;
};

// Coefficients of f(s, t) = a + b s + c t + d s t for one component of a quadrilateral with
// corners 0 (upper left), 1 (upper right), 2 (lower right), 3 (lower left).
struct PatchComponent {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

struct BilinearPatch {
  PatchComponent u, v, value;
  // 1: the component does not depend on s; 2: not on t; else 0. The u mark becomes 3 for a
  // parallelogram, which only keeps the u shortcut from being taken.
  int uMark = 0;
  int vMark = 0;
};

BilinearPatch MakeBilinearPatch(const double u[4], const double v[4], const double w[4]);

// The value of the patch at the map position (u, v), found by inverting the position part.
double InvertBilinear(const BilinearPatch& patch, double u, double v);

// The map being drawn: its bitmap of device indices and the colour mapping of the render.
struct MapPainter {
  Raster8& map;
  GlobeRange range;
  int colorCount = kMaxGlobeColors;
  BilinearPatch patch;  // scratch of the current bilinear cell
  // Where each map pixel's cell is recorded (map width x height, row by row), or null; and
  // the cell being painted.
  std::int32_t* cells = nullptr;
  std::int32_t cell = -1;
};

// A 2 x 2 block at the pixel of (u, v) in colour k.
void PlotPoint(MapPainter& painter, double u, double v, int k);
// The quadrilateral of the four corners, filled (even-odd) with colour k, no outline.
void FillQuad(MapPainter& painter, const double u[4], const double v[4], int k);
// Shades the quadrilateral pixel by pixel with the colour of the value interpolated between
// the corner values w.
void ShadeQuadBilinear(MapPainter& painter, const double u[4], const double v[4],
                       const double w[4]);

// Corner j of inner cell (r, c) of a grid: the mean of the four cells meeting there, taken
// from the 3 x 3 neighbourhood n (n[1][1] is the cell itself).
void CellCorners(const double n[3][3], double corners[4]);

// Whether the grid's longitudes go once round the globe: in every row whose longitudes can be
// placed, the step from the last column to the first (taken modulo 360) is about one ordinary
// column step, and the columns together span a full turn.
bool GridWrapsAround(const RenderGrids& grids);

// Draws the grids onto a fresh white map of the settings' size with the projection. Values
// below the scale minimum are raised to it first (in place). Cells in the first and last row
// are never drawn, nor those of the first and last column unless the grid wraps round (then
// they are drawn with the other edge as their neighbour). A cell whose 3 x 3 neighbourhood
// holds a position off the globe (latitude beyond +-90, longitude beyond +-180, or the
// variable's fill value) is not drawn, and neither are warp and bilinear cells that the map's
// cut would tear apart (across the Mollweide rim, at the azimuthal antipode). The cancel
// check runs once every 51 drawn cells; a cancel keeps what was drawn. With cellIndex, each map
// pixel's painting cell (row * columns + column, -1 for none) is recorded there, so that a
// value read off the map is exactly the painted cell's. Returns HVX_OK.
HvxStatus RenderGlobe(const GlobeRenderSettings& settings, RenderGrids& grids,
                      const MapProjection& projection, Raster8& map, DrawingCancel& cancel,
                      std::vector<std::int32_t>* cellIndex = nullptr);
