// Planning the cells of a Globe render: what each cell puts on the map (nothing, a block, a
// filled or a shaded quadrilateral, and where), worked out before anything is painted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/cell_grid.h"
#include "imaging/centre_visibility.h"
#include "imaging/globe_colors.h"
#include "imaging/globe_projector.h"
#include "imaging/map_painter.h"
#include "palette/raster.h"

// A corner of the cell grid, where four cells meet, projected once for the cells that share
// it: "plain" from the four longitudes as they are, "moved" with the negative ones taken 360
// degrees on (for neighbourhoods across the +-180 meridian).
struct CornerPoint {
  ProjectedPoint point;
  PixelPoint pixel;  // of the scaled position, for visible points
  // Corners placed by their pixel alone (orthographic warp and bilinear maps): the rotated
  // point, and whether point holds its angles and (u, v) yet.
  Vector3 rotated;
  bool anglesDone = true;
};
struct CornerSlot {
  bool plainDone = false;
  bool movedDone = false;
  CornerPoint plain;
  CornerPoint moved;
};

// What one cell puts on the map, worked out before anything is painted so that cells can be
// worked out on several threads and still be painted one by one in grid order.
struct CellDrawing {
  enum Kind : std::uint8_t {
    SKIPPED,  // not drawn, and not counted towards the cancel check
    NOTHING,  // not drawn, but counted
    BLOCK,    // a 2 x 2 block at pixels[0]
    QUAD,     // the quadrilateral of pixels, filled
    SHADED,   // spans of pixels shaded bilinearly (in the strip's ShadedPixels)
  };
  Kind kind = SKIPPED;
  std::uint8_t index = 0;  // the device index of a block or filled quadrilateral
  PixelPoint pixels[4];
  std::uint32_t firstSpan = 0;  // of a shaded cell: its spans in the strip's ShadedPixels
  std::uint32_t spanCount = 0;
};

// What every planner of one render reads; none of it changes while cells are planned.
struct RenderContext {
  const RenderGrids& grids;
  const CellGrid& grid;
  const GlobeProjector& projector;
  const SeparableTables* separable;  // null for full latitude and longitude grids
  // Of separable grids on an orthographic warp or bilinear map: the cells whose centres are
  // decided a row at a time; null otherwise.
  const CentreVisibility* centres;
  GlobeRange range;
  int colorCount;
  double scale;
  int width;
  int height;
  bool pointMode;
  bool bilinear;
  // Warp and bilinear corners on an orthographic map are placed by their pixel alone
  // (OrthographicPixel); bilinear corners get their (u, v) only when a cell shades pixels.
  bool orthographicPixels;
};

// Works out the drawings of the cells of one range of columns, row after row. Each planner
// keeps its own trigonometry and corner caches, so planners of different rows run side by
// side without sharing anything they write; the caches only ever save work, so a cell's
// drawing is the same whichever planner makes it.
class CellPlanner {
 public:
  CellPlanner(const RenderContext& context, std::size_t firstColumn, std::size_t endColumn)
      : c_(context),
        firstColumn_(firstColumn),
        endColumn_(endColumn),
        centreLon_(context.grids.columns),
        cornerLon_(context.grids.columns + 1),
        above_(context.grids.columns + 1),
        below_(context.grids.columns + 1) {}

  // Plans rows firstRow ... endRow - 1 (inner rows, in order) into drawings, indexed by
  // (row - stripRow) * columns + column; the pixels of bilinear cells are appended to shaded.
  void PlanRows(std::size_t firstRow, std::size_t endRow, std::size_t stripRow, CellDrawing* drawings,
                ShadedPixels* shaded);

 private:
  bool IsMissing(std::ptrdiff_t r, std::ptrdiff_t c) const;

  // Corner j of corner row k, where cells (k-1, j-1), (k-1, j), (k, j-1) and (k, j) meet: the
  // mean of their positions, as CellCorners takes it. Every corner is shared by up to four
  // cells: those of separable grids that are placed already are found inline.
  CornerPoint& Corner(std::size_t k, std::size_t j, bool moved, CornerSlot& slot, TrigSlot& latSlot) {
    if (const SeparableTables* t = c_.separable) {
      if (moved && t->cornerNegative[j]) {
        if (slot.movedDone) return slot.moved;
      } else if (slot.plainDone) {
        return slot.plain;
      }
    }
    return PlaceCorner(k, j, moved, slot, latSlot);
  }
  CornerPoint& PlaceCorner(std::size_t k, std::size_t j, bool moved, CornerSlot& slot, TrigSlot& latSlot);

  // Projects the corner at (lat, lon) of corner column j. Warp corners of an orthographic
  // map get their pixel and visibility only (their u and v are never read).
  void Place(CornerPoint& point, double lat, double lon, TrigSlot& latSlot, std::size_t j);

  // Whether the 3 x 3 neighbourhood of cell (r, c) holds a position that cannot be placed, and
  // (moved) whether it straddles the +-180 meridian.
  void PlaceNeighbourhood(std::ptrdiff_t r, std::ptrdiff_t c, bool& invalid, bool& moved) const {
    if (const SeparableTables* t = c_.separable) {
      invalid = t->badRowNear[r] || t->badColumnNear[c + 1];
      moved = t->movedColumn[c + 1];
      return;
    }
    FullGridNeighbourhood(r, c, invalid, moved);
  }
  void FullGridNeighbourhood(std::ptrdiff_t r, std::ptrdiff_t c, bool& invalid, bool& moved) const;
  // Whether the 3 x 3 neighbourhood of cell (r, c) holds a missing value.
  bool NeighbourMissing(std::ptrdiff_t r, std::ptrdiff_t c) const;

  // centreShown: the cell's centre is known to be inside the map.
  void PlanCell(std::size_t r, std::size_t c, CellDrawing& d, ShadedPixels* shaded, bool centreShown);
  void PlanPoint(std::ptrdiff_t r, std::ptrdiff_t c, CellDrawing& d);

  const RenderContext& c_;
  std::size_t firstColumn_;
  std::size_t endColumn_;
  std::size_t nextRow_ = 0;  // the row after the last one planned
  // Of the row being planned: whether a value of it, or of the rows beside it, may be missing.
  bool rowMayMiss_ = false;
  bool rowsBesideMayMiss_ = false;
  // Trigonometry of the cell centres (one latitude at a time, a longitude per column) and of
  // the corners (a latitude per corner row, a longitude per corner column).
  TrigSlot centreLat_;
  std::vector<TrigSlot> centreLon_;
  TrigSlot cornerLatAbove_, cornerLatBelow_;
  std::vector<TrigSlot> cornerLon_;
  // The corners above and below the current row of cells; corner j lies left of column j.
  std::vector<CornerSlot> above_, below_;
};
