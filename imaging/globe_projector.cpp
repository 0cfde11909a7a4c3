#include "imaging/globe_projector.h"

#include <algorithm>

namespace {

// The smallest arc of directions, in degrees, that holds the four rotated longitudes: the
// angle the cell subtends as seen from a pole of the rotated frame (above 180 when the cell
// surrounds that pole).
double LongitudeArc(const double lon[4]) {
  double sorted[4] = {lon[0], lon[1], lon[2], lon[3]};
  std::sort(sorted, sorted + 4);
  double widestGap = 360.0 - (sorted[3] - sorted[0]);
  for (int j = 0; j < 3; ++j) widestGap = std::max(widestGap, sorted[j + 1] - sorted[j]);
  return 360.0 - widestGap;
}

}  // namespace

// Whether the cell's quadrilateral would be torn apart by the map's own cut, so that filling
// it between its projected corners paints across parts of the map it does not cover:
// - Mollweide: the rotated frame's 180-degree meridian forms the left and right halves of the
//   ellipse's rim; a cell on both sides of it, or around either rotated pole, has rotated
//   longitudes spanning more than half the circle and would be filled from rim to rim.
// - Azimuthal: a cell of the far hemisphere that subtends more than AZIMUTHAL_ARC_LIMIT as seen
//   from the antipode, which is spread over the whole rim: its quadrilateral would cut deep
//   into the disc (to half its radius and more when the antipode lies at or beside one of its
//   corners).
// Such a cell is left out, as a cell across the orthographic horizon is.
bool CrossesMapCut(int projectionType, const ProjectedPoint* const corners[4]) {
  double lon[4];
  double latSum = 0.0;
  for (int j = 0; j < 4; ++j) {
    lon[j] = corners[j]->lonRotated;
    latSum += corners[j]->latRotated;
  }
  if (projectionType == PROJECTION_MOLLWEIDE) {
    const auto [low, high] = std::minmax_element(lon, lon + 4);
    return *high - *low > 180.0;
  }
  if (projectionType == PROJECTION_AZIMUTHAL) return latSum < 0.0 && LongitudeArc(lon) > AZIMUTHAL_ARC_LIMIT;
  return false;
}
