#include "imaging/cell_planner.h"

#include <cmath>
#include <utility>

#include "imaging/map_geometry.h"
#include "imaging/map_painter.h"

void CellPlanner::PlanRows(std::size_t firstRow, std::size_t endRow, std::size_t stripRow, CellDrawing* drawings,
                           ShadedPixels* shaded) {
  const std::size_t columns = c_.grids.columns;
  // The corners below the last row planned are the ones above the first only when the
  // rows continue it.
  if (firstRow != nextRow_) {
    for (std::size_t j = firstColumn_; j <= endColumn_; ++j) below_[j].plainDone = below_[j].movedDone = false;
  }
  nextRow_ = endRow;
  for (std::size_t r = firstRow; r < endRow; ++r) {
    std::swap(above_, below_);
    std::swap(cornerLatAbove_, cornerLatBelow_);
    for (std::size_t j = firstColumn_; j <= endColumn_; ++j) below_[j].plainDone = below_[j].movedDone = false;
    CellDrawing* const row = drawings + (r - stripRow) * columns;
    const auto rr = static_cast<std::ptrdiff_t>(r);
    rowMayMiss_ = c_.grid.RowMayMiss(rr);
    rowsBesideMayMiss_ = c_.grid.RowMayMiss(rr - 1) || c_.grid.RowMayMiss(rr + 1);
    if (const CentreVisibility* centres = c_.centres) {
      // Cells whose centres are surely hidden are skipped, as PlanCell would skip them.
      const CentreVisibility::RowBounds bounds = centres->ForLatitude(c_.grids.latitude[r]);
      for (std::size_t c = firstColumn_; c < endColumn_; ++c) {
        const CentreVisibility::Verdict verdict = centres->Of(bounds, c);
        if (verdict == CentreVisibility::HIDDEN) {
          row[c].kind = CellDrawing::SKIPPED;
        } else {
          PlanCell(r, c, row[c], shaded, verdict == CentreVisibility::SHOWN);
        }
      }
    } else {
      for (std::size_t c = firstColumn_; c < endColumn_; ++c) PlanCell(r, c, row[c], shaded, false);
    }
  }
}

bool CellPlanner::IsMissing(std::ptrdiff_t r, std::ptrdiff_t c) const { return c_.grid.Missing(r, c); }

CornerPoint& CellPlanner::PlaceCorner(std::size_t k, std::size_t j, bool moved, CornerSlot& slot, TrigSlot& latSlot) {
  if (const SeparableTables* t = c_.separable) {
    moved = moved && t->cornerNegative[j];
    bool& done = moved ? slot.movedDone : slot.plainDone;
    CornerPoint& point = moved ? slot.moved : slot.plain;
    if (!done) {
      Place(point, t->cornerLat[k], moved ? t->cornerLonMoved[j] : t->cornerLon[j], latSlot, j);
      done = true;
    }
    return point;
  }
  const CellGrid& grid = c_.grid;
  const auto left = static_cast<std::ptrdiff_t>(j) - 1;
  const auto right = static_cast<std::ptrdiff_t>(j);
  const auto below = static_cast<std::ptrdiff_t>(k);  // the cell rows above and below the corner
  const auto above = below - 1;
  double x[4] = {grid.Lon(above, left), grid.Lon(above, right), grid.Lon(below, left), grid.Lon(below, right)};
  // Without a negative longitude the moved corner is the plain one.
  if (moved) moved = x[0] < 0.0 || x[1] < 0.0 || x[2] < 0.0 || x[3] < 0.0;
  bool& done = moved ? slot.movedDone : slot.plainDone;
  CornerPoint& point = moved ? slot.moved : slot.plain;
  if (!done) {
    const double lat =
        (grid.Lat(above, left) + grid.Lat(above, right) + grid.Lat(below, left) + grid.Lat(below, right)) / 4.0;
    if (moved) {
      for (double& lon : x) {
        if (lon < 0.0) lon += 360.0;
      }
    }
    Place(point, lat, (x[0] + x[1] + x[2] + x[3]) / 4.0, latSlot, j);
    done = true;
  }
  return point;
}

void CellPlanner::Place(CornerPoint& point, double lat, double lon, TrigSlot& latSlot, std::size_t j) {
  if (c_.orthographicPixels) {
    point.rotated = c_.projector.Rotated(lat, lon, latSlot, cornerLon_[j]);
    point.anglesDone = false;
    point.point.visible = OrthographicPixel(point.rotated, c_.scale, c_.width, c_.height, point.pixel);
    return;
  }
  point.point = c_.projector.Project(lat, lon, latSlot, cornerLon_[j]);
  if (point.point.visible) {
    point.pixel = MapToPixel(point.point.u * c_.scale, point.point.v * c_.scale, c_.width, c_.height);
  }
}

bool CellPlanner::NeighbourMissing(std::ptrdiff_t row, std::ptrdiff_t cc) const {
  if (!rowMayMiss_ && !rowsBesideMayMiss_) return false;
  for (std::ptrdiff_t r3 = row - 1; r3 <= row + 1; ++r3) {
    if (!c_.grid.RowMayMiss(r3)) continue;
    for (std::ptrdiff_t dc = -1; dc <= 1; ++dc) {
      if (IsMissing(r3, cc + dc)) return true;
    }
  }
  return false;
}

void CellPlanner::FullGridNeighbourhood(std::ptrdiff_t row, std::ptrdiff_t cc, bool& invalid, bool& moved) const {
  const CellGrid& grid = c_.grid;
  invalid = false;
  double lonMin = grid.Lon(row - 1, cc - 1), lonMax = lonMin;
  for (std::ptrdiff_t r3 = row - 1; r3 <= row + 1; ++r3) {
    for (std::ptrdiff_t dc = -1; dc <= 1; ++dc) {
      if (std::isnan(grid.Lat(r3, cc + dc))) invalid = true;
      const double x = grid.Lon(r3, cc + dc);
      if (x > lonMax) {
        lonMax = x;
      } else if (x < lonMin) {
        lonMin = x;
      }
    }
  }
  moved = (lonMin < 0.0) != (lonMax < 0.0) && lonMax - lonMin > 200.0;
}

namespace {

bool SamePixelRow(CornerPoint* const (&p)[4]) {
  const int y = p[0]->pixel.y;
  return p[1]->pixel.y == y && p[2]->pixel.y == y && p[3]->pixel.y == y;
}
bool SamePixelColumn(CornerPoint* const (&p)[4]) {
  const int x = p[0]->pixel.x;
  return p[1]->pixel.x == x && p[2]->pixel.x == x && p[3]->pixel.x == x;
}

}  // namespace

void CellPlanner::PlanPoint(std::ptrdiff_t r, std::ptrdiff_t c, CellDrawing& d) {
  const CellGrid& grid = c_.grid;
  const double lat = grid.Lat(r, c);
  d.kind = CellDrawing::NOTHING;
  if (std::isnan(lat)) return;
  const ProjectedPoint p =
      c_.projector.Project(lat, grid.Lon(r, c), centreLat_, centreLon_[static_cast<std::size_t>(c)]);
  if (!p.visible || !(p.u > -1.0 && p.u < 1.0 && p.v > -1.0 && p.v < 1.0)) {
    d.kind = CellDrawing::SKIPPED;
    return;
  }
  d.kind = CellDrawing::BLOCK;
  d.pixels[0] = MapToPixel(c_.scale * p.u, c_.scale * p.v, c_.width, c_.height);
  d.index = grid.Missing(r, c) ? DEVICE_INDEX_MISSING
                               : DeviceIndex(GlobePointColorNumber(grid.Value(r, c), c_.range, c_.colorCount));
}

void CellPlanner::PlanCell(std::size_t r, std::size_t c, CellDrawing& d, ShadedPixels* shaded, bool centreShown) {
  const CellGrid& grid = c_.grid;
  const GlobeProjector& projector = c_.projector;
  const double s = c_.scale;
  const auto cc = static_cast<std::ptrdiff_t>(c);
  const auto row = static_cast<std::ptrdiff_t>(r);
  if (c_.pointMode) {
    PlanPoint(row, cc, d);
    return;
  }
  d.kind = CellDrawing::NOTHING;
  if (!centreShown) {
    const double lat = grid.Lat(row, cc);
    if (!std::isnan(lat) &&
        !projector.InsideMap(projector.Rotated(lat, grid.Lon(row, cc), centreLat_, centreLon_[c]))) {
      d.kind = CellDrawing::SKIPPED;
      return;
    }
  }
  // The 3 x 3 neighbourhood: not drawn when it holds a position that cannot be placed;
  // moved onto one side of the +-180 meridian when it straddles it.
  bool invalid = false, moved = false;
  PlaceNeighbourhood(row, cc, invalid, moved);
  if (invalid) return;
  // Corners 0 to 3 (upper left, upper right, lower right, lower left), projected in that
  // order until one is hidden.
  CornerPoint* corners[4] = {};
  corners[0] = &Corner(r, c, moved, above_[c], cornerLatAbove_);
  if (!corners[0]->point.visible) return;
  corners[1] = &Corner(r, c + 1, moved, above_[c + 1], cornerLatAbove_);
  if (!corners[1]->point.visible) return;
  corners[2] = &Corner(r + 1, c + 1, moved, below_[c + 1], cornerLatBelow_);
  if (!corners[2]->point.visible) return;
  corners[3] = &Corner(r + 1, c, moved, below_[c], cornerLatBelow_);
  if (!corners[3]->point.visible) return;
  const ProjectedPoint* const projected[4] = {&corners[0]->point, &corners[1]->point, &corners[2]->point,
                                              &corners[3]->point};
  if (projector.Type() != PROJECTION_ORTHOGRAPHIC && CrossesMapCut(projector.Type(), projected)) return;
  const bool cellMissing = rowMayMiss_ && IsMissing(row, cc);
  const bool shade = c_.bilinear && !cellMissing && !NeighbourMissing(row, cc);
  // A filled quadrilateral within one pixel row or one pixel column fills no pixel: its scan
  // rows pass above and below all its corners, or each of its spans starts and ends at the
  // same pixel. Cells far smaller than a pixel mostly are such, and need no painting.
  if (!shade && (SamePixelRow(corners) || SamePixelColumn(corners))) return;
  for (int j = 0; j < 4; ++j) d.pixels[j] = corners[j]->pixel;
  d.kind = CellDrawing::QUAD;
  if (cellMissing) {
    d.index = DEVICE_INDEX_MISSING;
  } else if (shade) {
    d.kind = CellDrawing::SHADED;
    d.firstSpan = d.spanCount = 0;
    // A quadrilateral within one pixel row shades no pixel: its scan rows pass above and
    // below all its corners.
    if (SamePixelRow(corners)) return;
    double u[4], v[4], w[4];
    for (int j = 0; j < 4; ++j) {
      if (!corners[j]->anglesDone) {
        corners[j]->point = projector.Project(corners[j]->rotated);
        corners[j]->anglesDone = true;
      }
      u[j] = projected[j]->u * s;
      v[j] = projected[j]->v * s;
    }
    const std::size_t left = grid.Column(cc - 1), right = grid.Column(cc + 1);
    double nValue[3][3];
    for (std::size_t dr = 0; dr < 3; ++dr) {
      const float* values = grid.RowValues(row + static_cast<std::ptrdiff_t>(dr) - 1);
      nValue[dr][0] = values[left];
      nValue[dr][1] = values[c];
      nValue[dr][2] = values[right];
    }
    CellCorners(nValue, w);
    // The pixels are shaded here, where the planning threads share the work; the painting
    // thread only copies them.
    const std::size_t first = shaded->spans.size();
    ShadeQuadSpans(u, v, w, c_.width, c_.height, c_.range, c_.colorCount, *shaded);
    d.firstSpan = static_cast<std::uint32_t>(first);
    d.spanCount = static_cast<std::uint32_t>(shaded->spans.size() - first);
  } else {
    // A bilinear cell beside a missing one is filled flat: its corners would otherwise mix
    // the fill value into the colours.
    d.index = DeviceIndex(GlobeWarpColorNumber(grid.Value(row, cc), c_.range, c_.colorCount));
  }
}
