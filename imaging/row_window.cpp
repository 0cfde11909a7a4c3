/*
 * Fetches streamed grid rows one strip at a time into a ring of SLOTS strip slots. Each fetch
 * marks unplaceable positions, finds missing values and raises values to the minimum, then records
 * where each row now lies, so rows are read through per-row pointers wherever their slot is.
 */
#include "imaging/row_window.h"

#include <algorithm>
#include <cmath>

#include "imaging/globe_colors.h"

RowWindow::RowWindow(const RenderGrids& grids, std::size_t stripRows, const ValuePreparation& values)
    : grids_(grids),
      stripRows_(stripRows),
      columns_(grids.columns),
      preparation_(values),
      positions_(grids.StreamsPositions()),
      lat_(positions_ ? SLOTS * stripRows * grids.columns : 0),
      lon_(positions_ ? SLOTS * stripRows * grids.columns : 0),
      values_(SLOTS * stripRows * grids.columns),
      missing_(values.maskFill ? SLOTS * stripRows * grids.columns : 0),
      rowLat_(grids.rows),
      rowLon_(grids.rows),
      rowValues_(grids.rows),
      rowMissing_(grids.rows) {}

HvxStatus RowWindow::Load(std::size_t strip) {
  const std::size_t first = strip * stripRows_;
  // A strip past the grid's end fetches nothing and succeeds.
  if (first >= grids_.rows) return HVX_OK;
  // The last strip may be short: 30 rows in strips of 12 give strip 2 first 24 and count 6.
  const std::size_t count = std::min(stripRows_, grids_.rows - first);
  const std::size_t cells = count * columns_;
  // Strip 5 of 12-row strips reuses slot 0, overwriting strip 0's rows.
  const std::size_t offset = Offset(first);
  float* lat = positions_ ? lat_.data() + offset : nullptr;
  float* lon = positions_ ? lon_.data() + offset : nullptr;
  float* values = values_.data() + offset;
  const HvxStatus status = grids_.rowSource(first, count, lat, lon, values);
  if (HvxIsError(status)) return status;
  if (positions_) MarkUnplaceableRows(lat, lon, cells, grids_.latitudeFill, grids_.longitudeFill);
  char* missing = preparation_.maskFill ? missing_.data() + offset : nullptr;
  for (std::size_t r = 0; r < count; ++r) {
    // A row without missing values has no marks to look at.
    const bool anyMissing =
        missing && MarkMissingValues(values + r * columns_, columns_, preparation_.fillValue, missing + r * columns_);
    if (positions_) {
      rowLat_[first + r] = lat + r * columns_;
      rowLon_[first + r] = lon + r * columns_;
    }
    rowValues_[first + r] = values + r * columns_;
    rowMissing_[first + r] = anyMissing ? missing + r * columns_ : nullptr;
  }
  // Raising comes after marking, so a fill value below the minimum still matches.
  RaiseToMinimum(values, cells, preparation_.minimum);
  return status;
}
