#include "imaging/row_window.h"

#include <algorithm>

RowWindow::RowWindow(const RenderGrids& grids, std::size_t stripRows)
    : grids_(grids),
      stripRows_(stripRows),
      columns_(grids.columns),
      lat_(kSlots * stripRows * grids.columns),
      lon_(kSlots * stripRows * grids.columns),
      rowLat_(grids.rows),
      rowLon_(grids.rows) {}

HvxStatus RowWindow::Load(std::size_t strip) {
  const std::size_t first = strip * stripRows_;
  if (first >= grids_.rows) return HVX_OK;
  const std::size_t count = std::min(stripRows_, grids_.rows - first);
  float* lat = lat_.data() + Offset(first);
  float* lon = lon_.data() + Offset(first);
  const HvxStatus status = grids_.rowSource(first, count, lat, lon);
  if (HvxIsError(status)) return status;
  MarkUnplaceableRows(lat, lon, count * columns_, grids_.latitudeFill, grids_.longitudeFill);
  for (std::size_t r = 0; r < count; ++r) {
    rowLat_[first + r] = lat + r * columns_;
    rowLon_[first + r] = lon + r * columns_;
  }
  return status;
}
