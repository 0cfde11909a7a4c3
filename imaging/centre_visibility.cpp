#include "imaging/centre_visibility.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "imaging/globe_projector.h"

namespace {

// The angle in [0, pi] whose cosine is k; below every angle d (-1) when k is above 1, and
// above every one (10) when k is below -1. So cos d < k exactly where d is above it, and
// cos d > k exactly where d is below it.
double AngleOfCosine(double k) {
  if (k > 1.0) return -1.0;
  if (k < -1.0) return 10.0;
  return std::acos(k);
}

}  // namespace

CentreVisibility::CentreVisibility(const RotationMatrix& rotation, const float* longitudes, const char* unplaceable,
                                   std::size_t columns) {
  const double(&m)[4][4] = rotation.m;
  radius_ = std::hypot(m[2][0], m[2][1]);
  m22_ = m[2][2];
  m23_ = m[2][3];
  margin_ = 1e-9 * (1.0 + std::fabs(m[2][0]) + std::fabs(m[2][1]) + std::fabs(m22_) + std::fabs(m23_));
  const double phase = std::atan2(m[2][1], m[2][0]);
  distance_.assign(columns, std::numeric_limits<double>::quiet_NaN());
  for (std::size_t c = 0; c < columns; ++c) {
    const double lon = longitudes[c];
    if (unplaceable[c] || !(std::fabs(lon) <= 10000.0)) continue;
    distance_[c] = std::fabs(std::remainder(lon * DEGREES_TO_RADIANS - phase, 2.0 * std::numbers::pi));
  }
}

CentreVisibility::RowBounds CentreVisibility::ForLatitude(double latitude) const {
  RowBounds bounds;
  // Colatitudes beyond [0, pi] have a negative sine, and z would rise with d.
  if (!(latitude >= -90.0 && latitude <= 90.0)) return bounds;
  const double colatitude = (90.0 - latitude) * DEGREES_TO_RADIANS;
  const double a = m22_ * std::cos(colatitude) + m23_;
  const double b = radius_ * std::sin(colatitude);
  if (b < 1e-6) {
    // z is A to within b along the whole row (d is never below 0 nor above pi).
    if (a + b < -margin_) bounds.hiddenBeyond = -1.0;
    if (a - b > ORTHOGRAPHIC_SURELY_INSIDE_Z + margin_) bounds.shownWithin = 10.0;
    return bounds;
  }
  // Hidden: z < -margin wherever cos d < (-margin - A) / B. Shown: z > SURELY_INSIDE_Z +
  // margin wherever cos d > (SURELY_INSIDE_Z + margin - A) / B.
  bounds.hiddenBeyond = AngleOfCosine((-margin_ - a) / b);
  bounds.shownWithin = AngleOfCosine((ORTHOGRAPHIC_SURELY_INSIDE_Z + margin_ - a) / b);
  return bounds;
}
