// Which cell centres of an orthographic map are surely behind its horizon, or surely well in
// front of it, decided a row at a time for grids with one latitude per row and one longitude
// per column, without rotating each centre.
//
// A centre's rotated z (the sine of its rotated latitude) is, for the row's colatitude t and
// the column's longitude l, A + B cos(d) with A = m22 cos t + m23, B = R sin t, and d the
// angle between l and the direction of (m20, m21), of length R. Along a row z falls as d
// grows, so the surely hidden centres are those beyond one angle and the surely shown ones
// those within another. Both bounds keep a margin of about 1e-9 in z, far above every
// rounding of the exact test (about 1e-14), so each verdict is the one GlobeProjector's
// InsideMap gives; the centres between them are left to that test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/projections.h"

class CentreVisibility {
 public:
  enum Verdict : std::uint8_t { EXACT, HIDDEN, SHOWN };

  // The angles, of a row, beyond which its centres are surely hidden and within which they
  // are surely shown; the defaults decide nothing.
  struct RowBounds {
    double hiddenBeyond = 10.0;
    double shownWithin = -1.0;
  };

  // longitudes[c] is column c's longitude in degrees; columns that cannot be placed, and
  // longitudes that are not finite or beyond +-10,000 degrees, are always left to the exact
  // test.
  CentreVisibility(const RotationMatrix& rotation, const float* longitudes, const char* unplaceable,
                   std::size_t columns);

  RowBounds ForLatitude(double latitude) const;

  Verdict Of(const RowBounds& row, std::size_t column) const {
    const double d = distance_[column];  // a NaN passes neither test
    if (d > row.hiddenBeyond) return HIDDEN;
    if (d < row.shownWithin) return SHOWN;
    return EXACT;
  }

 private:
  double radius_ = 0.0;  // R
  double m22_ = 0.0;
  double m23_ = 0.0;
  double margin_ = 0.0;
  std::vector<double> distance_;  // d of each column, in [0, pi], or NaN
};
