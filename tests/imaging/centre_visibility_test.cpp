// The row-at-a-time verdicts on the cell centres of an orthographic map: every centre they
// decide is decided as the exact test decides it, right up to the horizon, and they decide
// nearly all centres of an ordinary grid.
#include "imaging/centre_visibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "imaging/globe_projector.h"

namespace {

bool ExactlyInside(const GlobeProjector& projector, float lat, float lon) {
  TrigSlot latSlot, lonSlot;
  return projector.InsideMap(projector.Rotated(lat, lon, latSlot, lonSlot));
}

// Where the exact verdict changes between `in` (inside) and `out` (not) along a row (the
// longitude, at latitude `at`) or along a meridian (the latitude, at longitude `at`), found
// by halving.
double Crossing(const GlobeProjector& projector, bool alongRow, float at, double in, double out) {
  for (int i = 0; i < 80; ++i) {
    const double mid = (in + out) / 2.0;
    const auto m = static_cast<float>(mid);
    (ExactlyInside(projector, alongRow ? at : m, alongRow ? m : at) ? in : out) = mid;
  }
  return in;
}

// The 200 single-precision values around x.
std::vector<float> Around(double x) {
  std::vector<float> values;
  float v = static_cast<float>(x);
  for (int k = 0; k < 100; ++k) v = std::nextafter(v, -1e9f);
  for (int k = 0; k < 200; ++k) values.push_back(v = std::nextafter(v, 1e9f));
  return values;
}

struct Tally {
  long decided = 0;
  long all = 0;
};

void CheckColumns(const CentreVisibility& visibility, const GlobeProjector& projector, float lat,
                  const std::vector<float>& lons, Tally& tally) {
  const CentreVisibility::RowBounds bounds = visibility.ForLatitude(lat);
  for (std::size_t c = 0; c < lons.size(); ++c) {
    const CentreVisibility::Verdict verdict = visibility.Of(bounds, c);
    ++tally.all;
    if (verdict == CentreVisibility::EXACT) continue;
    ++tally.decided;
    ASSERT_EQ(verdict == CentreVisibility::SHOWN, ExactlyInside(projector, lat, lons[c]))
        << "centre (" << lat << ", " << lons[c] << ")";
  }
}

TEST(CentreVisibility, DecidesAsTheExactTestDoesUpToTheHorizon) {
  const double centres[][2] = {{38.0, -78.0},   {0.0, 0.0},      {90.0, 0.0},    {-90.0, 45.0},
                               {89.9999, 10.0}, {-12.5, 179.99}, {60.0, -180.0}, {1e-7, 90.0}};
  Tally horizonTally;
  for (const auto& centre : centres) {
    SCOPED_TRACE(testing::Message() << "centre " << centre[0] << ", " << centre[1]);
    const MapProjection projection(centre[0], centre[1], 1.0, PROJECTION_ORTHOGRAPHIC);
    const GlobeProjector projector(projection);
    // A half-degree grid from -180 to 360 degrees, as files in either convention store it.
    std::vector<float> grid;
    for (int i = 0; i < 1080; ++i) grid.push_back(static_cast<float>(-180.0 + 0.5 * i));
    const std::vector<char> placeable(grid.size(), 0);
    const CentreVisibility gridVisibility(projection.Rotation(), grid.data(), placeable.data(), grid.size());
    Tally gridTally;
    for (int i = 0; i <= 360; ++i) {
      const auto lat = static_cast<float>(-90.0 + 0.5 * i);
      CheckColumns(gridVisibility, projector, lat, grid, gridTally);
      // The single-precision longitudes next to where this row crosses the horizon.
      const double inside = centre[1], outside = centre[1] + 180.0;
      if (!ExactlyInside(projector, lat, static_cast<float>(inside)) ||
          ExactlyInside(projector, lat, static_cast<float>(outside))) {
        continue;
      }
      std::vector<float> near = Around(Crossing(projector, true, lat, inside, outside));
      const std::vector<float> other = Around(Crossing(projector, true, lat, inside, inside - 180.0));
      near.insert(near.end(), other.begin(), other.end());
      const std::vector<char> nearPlaceable(near.size(), 0);
      const CentreVisibility nearVisibility(projection.Rotation(), near.data(), nearPlaceable.data(), near.size());
      CheckColumns(nearVisibility, projector, lat, near, horizonTally);
    }
    // The rows next to where the centre's meridian crosses the horizon, beyond the pole the
    // centre is nearer to.
    const auto meridian = static_cast<float>(centre[1]);
    for (const float lat : Around(Crossing(projector, false, meridian, centre[0], centre[0] >= 0.0 ? -90.0 : 90.0))) {
      CheckColumns(gridVisibility, projector, lat, grid, horizonTally);
    }
    EXPECT_GT(gridTally.decided, gridTally.all * 99 / 100);
  }
  // Most centres within a few hundred single-precision steps of the horizon are decided too;
  // those of the rows next to a polar centre's horizon, all within 1e-9 of it, are not.
  EXPECT_GT(horizonTally.decided, horizonTally.all / 2);
}

TEST(CentreVisibility, LeavesOddPositionsToTheExactTest) {
  const MapProjection projection(38.0, -78.0, 1.0, PROJECTION_ORTHOGRAPHIC);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Column 0 is an ordinary one, column 1 cannot be placed, the rest are not finite or far
  // beyond a turn of the globe.
  const std::vector<float> lons = {-78.0f, -78.0f, nan, inf, -inf, 1e5f, -1e5f};
  const std::vector<char> unplaceable = {0, 1, 0, 0, 0, 0, 0};
  const CentreVisibility visibility(projection.Rotation(), lons.data(), unplaceable.data(), lons.size());
  const CentreVisibility::RowBounds row = visibility.ForLatitude(38.0);
  EXPECT_EQ(visibility.Of(row, 0), CentreVisibility::SHOWN);
  for (std::size_t c = 1; c < lons.size(); ++c) EXPECT_EQ(visibility.Of(row, c), CentreVisibility::EXACT) << c;
  for (const double lat : {static_cast<double>(nan), 90.5, -91.0}) {
    EXPECT_EQ(visibility.Of(visibility.ForLatitude(lat), 0), CentreVisibility::EXACT) << lat;
  }
}

}  // namespace
