// The Globe renderer: draws one record's grid of cells, each with its own latitude and
// longitude, onto a map projection, in point, warp or bilinear resampling.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hvxlib/hvx.h"
#include "imaging/drawing_cancel.h"
#include "imaging/map_painter.h"
#include "imaging/projections.h"
#include "imaging/render_grids.h"
#include "imaging/view_settings.h"
#include "palette/raster.h"

enum ResamplingMode : std::int16_t {
  RESAMPLE_POINT = 0,
  RESAMPLE_WARP = 1,
  RESAMPLE_BILINEAR = 3,
};

// The resampling mode of rendering styles 1 to 4 (Globe Smoothed draws like Globe Point).
ResamplingMode ResamplingModeForStyle(int renderingStyle);

struct GlobeRenderSettings {
  float scaleMin = 0.0f;  // the scale range
  float scaleMax = 0.0f;
  int colorCount = MAX_GLOBE_COLORS;  // data colours N (1 ... 236)
  std::int16_t resamplingMode = RESAMPLE_POINT;
  int mapWidth = 340;  // the map drawing area W x H
  int mapHeight = 340;
  // Missing values shown as missing: cells whose value is NaN or the variable's FILLVAL are
  // painted in DEVICE_INDEX_MISSING instead of a data colour.
  bool maskFill = false;
  std::optional<float> fillValue;
};

// Draws the grids onto a fresh white map of the settings' size with the projection. Values
// below the scale minimum are raised to it first (in place). Cells of the first and last row
// are drawn with their outer corners half a row step beyond them, closed at the pole where the
// grid reaches it; cells of the first and last column only when the grid wraps round (then
// they are drawn with the other edge as their neighbour). A cell whose 3 x 3 neighbourhood
// holds a position off the globe (latitude beyond +-90, longitude beyond +-180, or the
// variable's fill value) is not drawn, and neither are warp and bilinear cells that the map's
// cut would tear apart (across the Mollweide rim, at the azimuthal antipode). The cancel
// check runs once every 51 drawn cells; a cancel keeps what was drawn. With cellIndex, each map
// pixel's painting cell (row * columns + column, -1 for none) is recorded there, so that a
// value read off the map is exactly the painted cell's. Streamed grids' rows (values, and the
// latitudes and longitudes of grids that are not separable) are fetched a strip at a time as
// the render goes, their values prepared as they arrive. Returns HVX_OK, or the status of a
// failed fetch (the render stops there) or BAD_MALLOC.
HvxStatus RenderGlobe(const GlobeRenderSettings& settings, RenderGrids& grids, const MapProjection& projection,
                      Raster8& map, DrawingCancel& cancel, std::vector<std::int32_t>* cellIndex = nullptr);

// What RenderGlobe works out from the grids before it draws: the cells whose value is missing
// (none marked when nothing is missing or missing values are not shown), the columns whose
// longitude cannot be placed, and whether the grid wraps round. Preparing changes the grids in
// place (held values below the minimum raised to it, unplaceable positions marked), so that
// prepared grids can be drawn again and again, with one projection after another, without
// being prepared or copied each time.
struct GlobePreparation {
  std::vector<char> missing;
  std::vector<char> unplaceableColumns;
  bool wrapsAround = false;
};
GlobePreparation PrepareGlobeGrids(const GlobeRenderSettings& settings, RenderGrids& grids);

// RenderGlobe's drawing, of grids prepared with the same settings.
HvxStatus DrawPreparedGlobe(const GlobeRenderSettings& settings, RenderGrids& grids,
                            const GlobePreparation& preparation, const MapProjection& projection, Raster8& map,
                            DrawingCancel& cancel, std::vector<std::int32_t>* cellIndex = nullptr);
