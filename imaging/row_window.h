// The latitude and longitude rows of streamed grids that the strips being planned need: a few
// strips of rows at a time, fetched in order as the render goes.
#pragma once

#include <cstddef>
#include <vector>

#include "hvxlib/hvx.h"
#include "imaging/render_grids.h"

class RowWindow {
 public:
  // Strips held at once: the strips planned at the same time and the strip on either side of
  // each (a cell's neighbourhood reaches one row into the next strip).
  static constexpr std::size_t kSlots = 5;

  // For the streamed grids (their rowSource), in strips of stripRows rows. Throws when the
  // strips cannot be allocated.
  RowWindow(const RenderGrids& grids, std::size_t stripRows);

  // Fetches the rows of strip s into its slot (s modulo kSlots), the cells whose position
  // cannot be placed marked by a NaN latitude. Returns the source's status.
  HvxStatus Load(std::size_t strip);

  // Row r's latitudes and longitudes; its strip must be held.
  const float* Lat(std::size_t r) const { return rowLat_[r]; }
  const float* Lon(std::size_t r) const { return rowLon_[r]; }

 private:
  std::size_t Offset(std::size_t r) const {
    return ((r / stripRows_) % kSlots * stripRows_ + r % stripRows_) * columns_;
  }

  const RenderGrids& grids_;
  std::size_t stripRows_;
  std::size_t columns_;
  std::vector<float> lat_;
  std::vector<float> lon_;
  // Where each row is while its strip is held (each entry written when its strip is fetched).
  std::vector<const float*> rowLat_;
  std::vector<const float*> rowLon_;
};
