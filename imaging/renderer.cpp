#include "imaging/renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>

#include "imaging/cell_grid.h"
#include "imaging/cell_planner.h"
#include "imaging/centre_visibility.h"
#include "imaging/globe_projector.h"
#include "imaging/strip_schedule.h"

ResamplingMode ResamplingModeForStyle(int renderingStyle) {
  switch (renderingStyle) {
    case STYLE_GLOBE_WARP: return RESAMPLE_WARP;
    case STYLE_GLOBE_BILINEAR: return RESAMPLE_BILINEAR;
    default: return RESAMPLE_POINT;
  }
}

namespace {

// Whether the grids hold what a render needs: their positions and (when held) their values.
bool HoldsDrawableGrids(const RenderGrids& grids) {
  const std::size_t rows = grids.rows;
  const std::size_t columns = grids.columns;
  const std::size_t cells = rows * columns;
  const bool positionsHeld =
      grids.StreamsPositions() || (grids.latitude.size() >= (grids.separable ? rows : cells) &&
                                   grids.longitude.size() >= (grids.separable ? columns : cells));
  return positionsHeld && (grids.Streamed() || grids.values.size() >= cells);
}

}  // namespace

HvxStatus RenderGlobe(const GlobeRenderSettings& settings, RenderGrids& grids, const MapProjection& projection,
                      Raster8& map, DrawingCancel& cancel, std::vector<std::int32_t>* cellIndex) {
  const GlobePreparation preparation = PrepareGlobeGrids(settings, grids);
  return DrawPreparedGlobe(settings, grids, preparation, projection, map, cancel, cellIndex);
}

GlobePreparation PrepareGlobeGrids(const GlobeRenderSettings& settings, RenderGrids& grids) {
  GlobePreparation prepared;
  if (!HoldsDrawableGrids(grids)) return prepared;
  const GlobeRange range = MakeGlobeRange(settings.scaleMin, settings.scaleMax);
  const std::size_t cells = grids.rows * grids.columns;
  // Missing values, when they are to be shown as missing: found before values below the
  // minimum are raised to it (streamed values as their rows are fetched).
  if (!grids.Streamed()) {
    if (settings.maskFill) {
      std::vector<char>& missing = prepared.missing;
      missing.resize(cells);
      // With nothing missing there is nothing to look for around each cell.
      if (!MarkMissingValues(grids.values.data(), cells, settings.fillValue, missing.data())) missing.clear();
    }
    RaiseToMinimum(grids.values.data(), cells, range.min);
  }
  prepared.unplaceableColumns = MarkUnplaceableCells(grids);
  prepared.wrapsAround = grids.StreamsPositions() ? grids.wrapsAround : GridWrapsAround(grids);
  return prepared;
}

HvxStatus DrawPreparedGlobe(const GlobeRenderSettings& settings, RenderGrids& grids,
                            const GlobePreparation& preparation, const MapProjection& projection, Raster8& map,
                            DrawingCancel& cancel, std::vector<std::int32_t>* cellIndex) {
  if (!HoldsDrawableGrids(grids)) return HVX_OK;  // nothing that could be drawn
  const GlobeRange range = MakeGlobeRange(settings.scaleMin, settings.scaleMax);
  const double s = projection.Scale();
  const std::size_t rows = grids.rows;
  const std::size_t columns = grids.columns;
  const ValuePreparation valuePreparation{settings.maskFill, settings.fillValue, range.min};

  try {
    map = Raster8(settings.mapWidth, settings.mapHeight, MAP_BACKGROUND);
  } catch (const std::bad_alloc&) {
    return HVX_OK;  // no map to draw on
  }
  MapPainter painter{map, range, std::clamp(settings.colorCount, 1, MAX_GLOBE_COLORS), {}};
  if (cellIndex) {
    cellIndex->assign(static_cast<std::size_t>(map.Width()) * map.Height(), -1);
    painter.cells = cellIndex->data();
  }
  // The edge rows need the row beside them; the edge columns are drawn only when the grid
  // wraps round.
  if (rows < 2 || columns < 3) return HVX_OK;

  // Streamed grids: a window of their rows, fetched as the render goes.
  std::optional<RowWindow> window;
  if (grids.Streamed()) {
    try {
      window.emplace(grids, STRIP_ROWS, valuePreparation);
    } catch (const std::exception&) {
      return BAD_MALLOC;
    }
  }
  const GlobeProjector projector(projection);
  const CellGrid grid(grids, preparation.wrapsAround, preparation.unplaceableColumns, &preparation.missing,
                      window ? &*window : nullptr);
  const bool bilinear = settings.resamplingMode == RESAMPLE_BILINEAR;
  std::optional<SeparableTables> tables;
  if (grids.separable) tables.emplace(grids, grid, preparation.unplaceableColumns);
  const bool pointMode = settings.resamplingMode == RESAMPLE_POINT;
  const bool orthographicCells = !pointMode && projection.Type() == PROJECTION_ORTHOGRAPHIC;
  std::optional<CentreVisibility> centres;
  if (tables && orthographicCells) {
    centres.emplace(projection.Rotation(), grids.longitude.data(), preparation.unplaceableColumns.data(), columns);
  }
  const RenderContext context{grids,
                              grid,
                              projector,
                              tables ? &*tables : nullptr,
                              centres ? &*centres : nullptr,
                              range,
                              painter.colorCount,
                              s,
                              map.Width(),
                              map.Height(),
                              pointMode,
                              bilinear,
                              orthographicCells};

  // The first and last column are drawn only when the grid wraps round: otherwise they have
  // no neighbours on one side.
  const std::size_t firstColumn = grid.Wraps() ? 0 : 1;
  const std::size_t endColumn = grid.Wraps() ? columns : columns - 1;
  return DrawCellsInStrips(context, firstColumn, endColumn, painter, cancel, window ? &*window : nullptr);
}
