/*
 * Computes the corners of a cell from its 3 x 3 neighbourhood, and builds the per-column and
 * per-row tables of a separable grid. The tables are filled through CellGrid's own Lon and Column
 * and through LatitudeBeyondEdge. Corners are averaged in the same order in which PlaceCorner sums
 * a full grid's four cells, so a corner comes out the same by either path.
 */
#include "imaging/cell_grid.h"

#include <algorithm>

void CellCorners(const double n[3][3], double corners[4]) {
  // Each corner averages the 2 x 2 block of n that shares it; corner 0 takes rows 0-1 and columns
  // 0-1 of n.
  corners[0] = (n[0][0] + n[0][1] + n[1][0] + n[1][1]) / 4.0;
  corners[1] = (n[0][1] + n[0][2] + n[1][1] + n[1][2]) / 4.0;
  corners[2] = (n[1][1] + n[1][2] + n[2][1] + n[2][2]) / 4.0;
  corners[3] = (n[1][0] + n[1][1] + n[2][0] + n[2][1]) / 4.0;
}

SeparableTables::SeparableTables(const RenderGrids& grids, const CellGrid& grid,
                                 const std::vector<char>& unplaceableColumns) {
  const auto columns = static_cast<std::ptrdiff_t>(grids.columns);
  const std::size_t rows = grids.rows;
  // Columns -1 ... columns (index c + 1): the longitude, wrapped columns moved, and whether
  // it cannot be placed.
  std::vector<double> lon(columns + 2);
  std::vector<char> badColumn(columns + 2);
  for (std::ptrdiff_t c = -1; c <= columns; ++c) {
    lon[c + 1] = grid.Lon(0, c);
    // Column maps -1 to the last column and columns to 0, so the edge entries take the marks of
    // the far side of the grid.
    badColumn[c + 1] = unplaceableColumns[grid.Column(c)];
  }
  // The loop below never writes entries 0 and columns + 1, so those ends stay marked bad and
  // unmoved.
  badColumnNear.assign(columns + 2, 1);
  movedColumn.assign(columns + 2, 0);
  for (std::ptrdiff_t c = 0; c < columns; ++c) {
    const std::size_t i = c + 1;
    badColumnNear[i] = badColumn[i - 1] || badColumn[i] || badColumn[i + 1];
    const double low = std::min({lon[i - 1], lon[i], lon[i + 1]});
    const double high = std::max({lon[i - 1], lon[i], lon[i + 1]});
    // This is the same test as FullGridNeighbourhood: longitudes 179 and -179 give low -179 and
    // high 179, a spread of 358, which is over 200, so the column is moved; -1 and 1 spread only
    // 2, so it is not.
    movedColumn[i] = (low < 0.0) != (high < 0.0) && high - low > 200.0;
  }
  cornerLon.resize(columns + 1);
  cornerLonMoved.resize(columns + 1);
  cornerNegative.resize(columns + 1);
  for (std::ptrdiff_t j = 0; j <= columns; ++j) {
    const double left = lon[j], right = lon[j + 1];  // columns j - 1 and j
    // The four terms (left, right, left, right) match PlaceCorner's sum over above-left,
    // above-right, below-left and below-right, so both give the same number.
    cornerLon[j] = (left + right + left + right) / 4.0;
    const double movedLeft = left < 0.0 ? left + 360.0 : left;
    const double movedRight = right < 0.0 ? right + 360.0 : right;
    cornerLonMoved[j] = (movedLeft + movedRight + movedLeft + movedRight) / 4.0;
    cornerNegative[j] = left < 0.0 || right < 0.0;
  }
  // Rows -1 ... rows (index r + 1): the latitude, the rows beyond the edges placed as CellGrid
  // places them.
  std::vector<double> lat(rows + 2);
  for (std::size_t r = 0; r < rows; ++r) lat[r + 1] = grids.latitude[r];
  lat[0] = LatitudeBeyondEdge(lat[1], lat[2]);
  // This needs two rows or more; for example, edge 88 and inner 84 give a corner at 90 and a row
  // beyond at 92.
  lat[rows + 1] = LatitudeBeyondEdge(lat[rows], lat[rows - 1]);
  badRowNear.assign(rows, 1);
  for (std::size_t r = 0; r < rows; ++r)
    badRowNear[r] = std::isnan(lat[r]) || std::isnan(lat[r + 1]) || std::isnan(lat[r + 2]);
  cornerLat.assign(rows + 1, 0.0);
  for (std::size_t k = 0; k <= rows; ++k) {
    const double above = lat[k], below = lat[k + 1];  // rows k - 1 and k
    cornerLat[k] = (above + above + below + below) / 4.0;
  }
}
