#include "imaging/render_grids.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

HvxStatus AllocateRenderGrids(std::size_t rows, std::size_t columns, RenderGrids& grids, bool separable) {
  const std::size_t cells = rows * columns;
  try {
    grids.latitude.assign(separable ? rows : cells, 0.0f);
    grids.longitude.assign(separable ? columns : cells, 0.0f);
    grids.values.assign(cells, 0.0f);
  } catch (const std::exception&) {  // out of memory, or more cells than can be counted
    grids = RenderGrids{};
    return BAD_MALLOC;
  }
  grids.rows = rows;
  grids.columns = columns;
  grids.separable = separable;
  return HVX_OK;
}

bool Placeable(float value, double limit, const std::optional<float>& fill) {
  return std::fabs(value) <= limit && !(fill && value == *fill);
}

std::vector<char> MarkUnplaceableCells(RenderGrids& grids) {
  constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
  std::vector<char> unplaceableColumns;
  if (grids.separable) {
    for (float& lat : grids.latitude) {
      if (!Placeable(lat, 90.0, grids.latitudeFill)) lat = NOT_A_NUMBER;
    }
    unplaceableColumns.resize(grids.columns);
    for (std::size_t c = 0; c < grids.columns; ++c)
      unplaceableColumns[c] = !Placeable(grids.longitude[c], 180.0, grids.longitudeFill);
    return unplaceableColumns;
  }
  if (grids.StreamsPositions()) return unplaceableColumns;  // marked as their rows are fetched
  MarkUnplaceableRows(grids.latitude.data(), grids.longitude.data(), grids.rows * grids.columns, grids.latitudeFill,
                      grids.longitudeFill);
  return unplaceableColumns;
}

void MarkUnplaceableRows(float* latitude, const float* longitude, std::size_t count,
                         const std::optional<float>& latitudeFill, const std::optional<float>& longitudeFill) {
  constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t i = 0; i < count; ++i) {
    if (!Placeable(latitude[i], 90.0, latitudeFill) || !Placeable(longitude[i], 180.0, longitudeFill))
      latitude[i] = NOT_A_NUMBER;
  }
}

namespace {

// The longitude step from a to b, taken into -180 ... 180.
double LongitudeStep(double a, double b) { return std::remainder(b - a, 360.0); }

}  // namespace

int RowGoesRound(const float* lon, std::size_t columns) {
  const double step = LongitudeStep(lon[0], lon[1]);
  if (!(std::fabs(step) > 0.0)) return -1;
  for (std::size_t c = 0; c < columns; ++c) {
    if (!(std::fabs(lon[c]) <= 360.0)) return -1;
  }
  const double closing = LongitudeStep(lon[columns - 1], lon[0]);
  if (std::fabs(closing - step) > 0.5 * std::fabs(step)) return 0;
  if (std::fabs(std::fabs(step) * static_cast<double>(columns) - 360.0) > std::fabs(step)) return 0;
  return 1;
}

bool GridWrapsAround(const RenderGrids& grids) {
  const std::size_t rows = grids.rows;
  const std::size_t columns = grids.columns;
  if (rows == 0 || columns < 3) return false;
  // Every row with placeable longitudes must go once round: the step from the last column to
  // the first is about one ordinary column step, and the ordinary steps add up to a turn.
  if (grids.separable) {
    // Every row has the same longitudes: they count when any row's first cell can be placed.
    if (grids.longitude.size() < columns || grids.latitude.size() < rows) return false;
    if (!Placeable(grids.longitude[0], 180.0, grids.longitudeFill)) return false;
    const bool anyRow =
        std::any_of(grids.latitude.begin(), grids.latitude.begin() + rows, [](float lat) { return !std::isnan(lat); });
    return anyRow && RowGoesRound(grids.longitude.data(), columns) == 1;
  }
  if (grids.longitude.size() < rows * columns) return false;
  bool any = false;
  for (std::size_t r = 0; r < rows; ++r) {
    if (std::isnan(grids.latitude[r * columns])) continue;
    const int verdict = RowGoesRound(grids.longitude.data() + r * columns, columns);
    if (verdict == 0) return false;
    if (verdict == 1) any = true;
  }
  return any;
}
