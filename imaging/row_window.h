// The rows of streamed grids that the strips being planned need: values (and, unless the grids
// are separable, latitudes and longitudes) of a few strips of rows at a time, fetched in order
// as the render goes.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "hvxlib/hvx.h"
#include "imaging/render_grids.h"

// How fetched values are prepared, as held grids are before a render: missing values found
// (when masked), then values below the minimum raised to it.
struct ValuePreparation {
  bool maskFill = false;
  std::optional<float> fillValue;
  double minimum = 0.0;
};

class RowWindow {
 public:
  // Strips held at once: the strips planned at the same time and the strip on either side of
  // each (a cell's neighbourhood reaches one row into the next strip).
  static constexpr std::size_t SLOTS = 5;

  // For the streamed grids (their rowSource), in strips of stripRows rows. Throws when the
  // strips cannot be allocated.
  RowWindow(const RenderGrids& grids, std::size_t stripRows, const ValuePreparation& values);

  // Fetches the rows of strip s into its slot (s modulo SLOTS): cells whose position cannot
  // be placed marked by a NaN latitude, values prepared. Returns the source's status.
  HvxStatus Load(std::size_t strip);

  // Row r's latitudes, longitudes, values and missing marks (null when not masked or when none
  // of the row's values is missing); its strip must be held.
  const float* Lat(std::size_t r) const { return rowLat_[r]; }
  const float* Lon(std::size_t r) const { return rowLon_[r]; }
  const float* Values(std::size_t r) const { return rowValues_[r]; }
  const char* Missing(std::size_t r) const { return rowMissing_[r]; }
  bool MasksMissing() const { return preparation_.maskFill; }

 private:
  std::size_t Offset(std::size_t r) const {
    return ((r / stripRows_) % SLOTS * stripRows_ + r % stripRows_) * columns_;
  }

  const RenderGrids& grids_;
  std::size_t stripRows_;
  std::size_t columns_;
  ValuePreparation preparation_;
  bool positions_;  // latitudes and longitudes are fetched too
  std::vector<float> lat_;
  std::vector<float> lon_;
  std::vector<float> values_;
  std::vector<char> missing_;
  // Where each row is while its strip is held (each entry written when its strip is fetched).
  std::vector<const float*> rowLat_;
  std::vector<const float*> rowLon_;
  std::vector<const float*> rowValues_;
  std::vector<const char*> rowMissing_;
};
