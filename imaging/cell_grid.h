// The grid of cells as the renderer walks it: positions and values by row and column, edge
// columns continued round the globe, and the tables separable grids share along their rows and
// columns.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "imaging/render_grids.h"
#include "imaging/row_window.h"

// Corner j of inner cell (r, c) of a grid: the mean of the four cells meeting there, taken
// from the 3 x 3 neighbourhood n (n[1][1] is the cell itself).
void CellCorners(const double n[3][3], double corners[4]);

// The latitude of the row beyond an edge row of the grid (edge), given the row inside it
// (inner): placed so that the corners between the two lie half a row step beyond the edge row,
// but not beyond the pole, where the edge row's cells then close.
inline double LatitudeBeyondEdge(double edge, double inner) {
  const double corner = std::clamp(edge + (edge - inner) / 2.0, -90.0, 90.0);
  return 2.0 * corner - edge;
}

// The grid as the renderer walks it. Columns run from -1 to columns when the grid's
// longitudes go once round the globe: column -1 is the last column and column "columns" the
// first, their longitudes moved by whole turns so that they continue their neighbours, so the
// cells at the grid's edges get the same neighbourhood as any other cell. Rows run from -1 to
// rows: the rows beyond the first and the last repeat their longitudes and values, and their
// latitudes lie a row step beyond (LatitudeBeyondEdge), so that the edge rows' cells are drawn
// too, closed at the pole when the grid reaches it.
class CellGrid {
 public:
  // unplaceableColumns: of separable grids, a mark per column whose longitude cannot be
  // placed (all its cells count as unplaceable). missing: of held grids, a mark per cell whose
  // value is missing, or null when missing values are not shown. window: of streamed grids,
  // where their rows are. The grid has two rows or more.
  CellGrid(const RenderGrids& grids, bool wraps, const std::vector<char>& unplaceableColumns,
           const std::vector<char>* missing, const RowWindow* window)
      : window_(window),
        positionsInWindow_(window && grids.StreamsPositions()),
        missing_(missing && !missing->empty() ? missing->data() : nullptr),
        masksMissing_(window ? window->MasksMissing() : missing_ != nullptr),
        lats_(grids.latitude.data()),
        lons_(grids.longitude.data()),
        values_(grids.values.data()),
        unplaceableColumns_(unplaceableColumns.data()),
        rows_(static_cast<std::ptrdiff_t>(grids.rows)),
        columns_(static_cast<std::ptrdiff_t>(grids.columns)),
        separable_(grids.separable),
        wraps_(wraps) {}

  std::size_t Column(std::ptrdiff_t c) const {
    if (c < 0)
      c += columns_;
    else if (c >= columns_)
      c -= columns_;
    return static_cast<std::size_t>(c);
  }
  // The cell of row r (the rows beyond the edges taken as the edge rows) and column c.
  std::size_t Index(std::ptrdiff_t r, std::ptrdiff_t c) const {
    return static_cast<std::size_t>(Row(r) * columns_) + Column(c);
  }
  double Lat(std::ptrdiff_t r, std::ptrdiff_t c) const {
    if (r < 0) return LatitudeBeyondEdge(GridLat(0, c), GridLat(1, c));
    if (r >= rows_) return LatitudeBeyondEdge(GridLat(rows_ - 1, c), GridLat(rows_ - 2, c));
    return GridLat(r, c);
  }
  double Value(std::ptrdiff_t r, std::ptrdiff_t c) const { return RowValues(r)[Column(c)]; }
  // The values of row r (the rows beyond the edges taken as the edge rows), by grid column.
  const float* RowValues(std::ptrdiff_t r) const {
    if (window_) return window_->Values(static_cast<std::size_t>(Row(r)));
    return values_ + Row(r) * columns_;
  }
  // Whether missing values are shown as missing, and whether the cell's value is missing.
  bool MasksMissing() const { return masksMissing_; }
  bool Missing(std::ptrdiff_t r, std::ptrdiff_t c) const {
    if (!masksMissing_) return false;
    if (window_) {
      const char* row = window_->Missing(static_cast<std::size_t>(Row(r)));
      return row && row[Column(c)] != 0;
    }
    return missing_[Index(r, c)] != 0;
  }
  // False when no value of row r (the rows beyond the edges taken as the edge rows) is missing;
  // true when one may be.
  bool RowMayMiss(std::ptrdiff_t r) const {
    if (!masksMissing_) return false;
    return !window_ || window_->Missing(static_cast<std::size_t>(Row(r))) != nullptr;
  }
  double Lon(std::ptrdiff_t r, std::ptrdiff_t c) const {
    const double lon = RawLon(r, c);
    if (c >= 0 && c < columns_) return lon;
    // The wrapped column continues the column beside it.
    const double beside = RawLon(r, c < 0 ? 0 : columns_ - 1);
    return lon + 360.0 * std::round((beside - lon) / 360.0);
  }
  bool Wraps() const { return wraps_; }

 private:
  std::ptrdiff_t Row(std::ptrdiff_t r) const { return std::clamp<std::ptrdiff_t>(r, 0, rows_ - 1); }
  // The latitude of a cell of the grid itself.
  double GridLat(std::ptrdiff_t r, std::ptrdiff_t c) const {
    if (positionsInWindow_) return window_->Lat(static_cast<std::size_t>(Row(r)))[Column(c)];
    if (!separable_) return lats_[Index(r, c)];
    if (unplaceableColumns_[Column(c)]) return std::numeric_limits<float>::quiet_NaN();
    return lats_[r];
  }
  float RawLon(std::ptrdiff_t r, std::ptrdiff_t c) const {
    if (positionsInWindow_) return window_->Lon(static_cast<std::size_t>(Row(r)))[Column(c)];
    return separable_ ? lons_[Column(c)] : lons_[Index(r, c)];
  }

  const RowWindow* window_;
  bool positionsInWindow_;
  const char* missing_;
  bool masksMissing_;
  const float* lats_;
  const float* lons_;
  const float* values_;
  const char* unplaceableColumns_;
  std::ptrdiff_t rows_;
  std::ptrdiff_t columns_;
  bool separable_;
  bool wraps_;
};

// What the cells of a separable grid share along their row or their column, worked out once
// per render instead of once per cell: the same numbers CellGrid gives, so a cell is planned
// alike either way. Column entries are indexed c + 1 (column 0 at 1), corner columns from
// 0 to columns, rows and corner rows from 0 to rows.
struct SeparableTables {
  std::vector<char> badColumnNear;     // a column c - 1 ... c + 1 cannot be placed
  std::vector<char> movedColumn;       // columns c - 1 ... c + 1 straddle the +-180 meridian
  std::vector<double> cornerLon;       // corner j's longitude as CellCorners takes it...
  std::vector<double> cornerLonMoved;  // ...and with negative longitudes taken 360 on
  std::vector<char> cornerNegative;    // a longitude of corner j is negative
  std::vector<char> badRowNear;        // a row r - 1 ... r + 1 cannot be placed
  std::vector<double> cornerLat;       // corner row k's latitude

  SeparableTables(const RenderGrids& grids, const CellGrid& grid, const std::vector<char>& unplaceableColumns);
};
