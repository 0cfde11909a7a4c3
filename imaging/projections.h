// Map projections: the rotation that brings the map centre to the pole of a rotated frame,
// and the azimuthal equidistant, orthographic and Mollweide projections of that frame.
// Angles at every interface are degrees; map coordinates (u, v) are unscaled.
#pragma once

#include <cmath>
#include <cstdint>

#include "imaging/map_geometry.h"
#include "palette/raster.h"

inline constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

// Projection types, as the view settings and the play panel's list number them.
inline constexpr std::int16_t PROJECTION_AZIMUTHAL = 0;
inline constexpr std::int16_t PROJECTION_ORTHOGRAPHIC = 1;
inline constexpr std::int16_t PROJECTION_MOLLWEIDE = 2;

// Tolerances of the projection formulas, each kept as the maps were always drawn with it:
// - |x| below this counts as on the x = 0 plane when a vector is turned into a longitude
//   (atan2 is left alone there; the longitude is pinned to the axis).
inline constexpr double AXIS_PLANE_TOLERANCE = 0.0001;
// - the longitude VectorToSphere gives on the negative side of that plane (not -90: the
//   drawing always read -89.99 there).
inline constexpr double NEGATIVE_AXIS_LONGITUDE = -89.99;
// - the azimuthal map's radius in degrees of distance from the centre; a hair over 180 so the
//   antipode itself still lies inside the disc.
inline constexpr double AZIMUTHAL_RADIUS_DEGREES = 180.00001;
// - Mollweide: latitudes within this of a pole skip Newton's iteration (it does not converge
//   at the pole, where theta = phi already).
inline constexpr double MOLLWEIDE_POLE_LATITUDE = 89.999;
// - Mollweide: Newton's iteration stops when a step changes theta by less than this (radians).
inline constexpr double MOLLWEIDE_NEWTON_STEP = 0.00001;

// Return codes of the three projections.
inline constexpr std::int16_t PROJECT_VISIBLE = 0;
inline constexpr std::int16_t PROJECT_INVISIBLE = 1;               // azimuthal, Mollweide
inline constexpr std::int16_t PROJECT_ORTHOGRAPHIC_INVISIBLE = 3;  // orthographic

// "AZEQ", "ORTH", "MLLW"; nullptr for an unknown type.
const char* ProjectionTag(int projectionType);

struct Vector3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

Vector3 SphereToVector(double lat, double lon);
void VectorToSphere(const Vector3& p, double& lat, double& lon);

// Rotation matrix M[i][j] = n_i n_j + a (delta_ij - n_i n_j) + b K[i][j]; with a = cos t,
// b = sin t it turns a vector by -t about the unit vector n.
void AxisRotation(const Vector3& n, double a, double b, double m[4][4]);

// A rotation: the upper-left 3 x 3 is the rotation, the fourth column a (zero) translation.
struct RotationMatrix {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  // The rotation that carries the centre (lat, lon) to the pole. A centre at exactly 90
  // degrees has no defined turning axis; the axis is then taken perpendicular to the centre's
  // meridian, which is the limit of the general case and gives the identity turn.
  static RotationMatrix ForCentre(double centreLatitude, double centreLongitude);
};

// The rotation applied to a vector: the upper-left 3 x 3 part plus the translation column.
inline Vector3 Rotate(const RotationMatrix& matrix, const Vector3& p) {
  const double(&m)[4][4] = matrix.m;
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Rotates (lat, lon) into the frame whose north pole is the matrix's centre.
void RotateToCentre(const RotationMatrix& matrix, double lat, double lon, double& latRotated, double& lonRotated);

// The projection one map is drawn with: its centre, scale and type, and the rotation built
// once for that centre. Each image keeps its own; to change the centre, make a new one.
class MapProjection {
 public:
  MapProjection() : MapProjection(38.0, -78.0, 1.0, PROJECTION_ORTHOGRAPHIC) {}
  MapProjection(double centerLatitude, double centerLongitude, double scale, std::int16_t projectionType);

  double Scale() const { return scale_; }
  std::int16_t Type() const { return type_; }
  const RotationMatrix& Rotation() const { return rotation_; }

  void RotateToCentre(double lat, double lon, double& latRotated, double& lonRotated) const {
    ::RotateToCentre(rotation_, lat, lon, latRotated, lonRotated);
  }

 private:
  double scale_;
  std::int16_t type_;
  RotationMatrix rotation_;
};

// u and v are written only for visible points.
std::int16_t ProjectAzimuthal(double latRotated, double lonRotated, double& u, double& v);
std::int16_t ProjectOrthographic(double latRotated, double lonRotated, double& u, double& v);
std::int16_t ProjectMollweide(double latRotated, double lambda, double& u, double& v);

// The azimuthal map spreads the antipode of the centre over the whole rim of its disc, so
// near the antipode places a few degrees apart on the globe lie on far-apart parts of the rim
// and a straight line between them cuts deep into the disc. Two far-hemisphere points whose
// rotated longitudes differ by more than this many degrees are not joined by a straight
// line (the line stays within 3.5 % of the radius of its true, curved path otherwise).
inline constexpr double AZIMUTHAL_ARC_LIMIT = 30.0;

// The angle between two rotated longitudes, 0 ... 180 degrees.
double LongitudeDifference(double lonA, double lonB);

// Projects a rotated point with the projection of the given type; any other type is
// reported invisible (PROJECT_INVISIBLE).
std::int16_t ProjectRotated(int projectionType, double latRotated, double lonRotated, double& u, double& v);

// OrthographicPixel's long way: the pixel of the angles themselves.
bool OrthographicPixelByAngles(const Vector3& rotated, double scale, int width, int height, PixelPoint& pixel);

// Whether x lies more than tolerance from every integer (false for far-off positions and
// NaN). The integer part is taken by conversion, which needs no call into the maths library.
inline bool ClearOfPixelEdges(double x, double tolerance) {
  if (!(std::fabs(x) < 1e9)) return false;
  const double fraction = std::fabs(x - static_cast<double>(static_cast<long long>(x)));
  return fraction > tolerance && 1.0 - fraction > tolerance;
}

// The pixel of a rotated point (a unit vector, to rounding) on a width x height orthographic
// map of the given scale: exactly the pixel MapToPixel gives for the (u, v) that VectorToSphere
// and ProjectOrthographic make of it, or false when they call it hidden. On the orthographic
// map a unit vector's position is simply (y, -x), since the angles taken on the way cancel
// out; that short way is used wherever it cannot land on another pixel. Inline: the renderer
// places most corners of an orthographic map the short way.
inline bool OrthographicPixel(const Vector3& rotated, double scale, int width, int height, PixelPoint& pixel) {
  const Vector3& r = rotated;
  // ProjectOrthographic hides every point whose rotated latitude is not above 0.
  if (!(r.z > 0.0)) return false;
  // The short way and the angles agree to about 1e-15 of the map's half-width, far inside
  // this many pixels; a pixel edge (an integer) this close is decided the long way. So is a
  // point near the x = 0 plane, where VectorToSphere pins the longitude, or within about
  // 0.00006 degrees of the horizon, where the rounding of 90 - latitude decides visibility,
  // and any vector that is not of unit length to rounding.
  const double tolerance = 1e-7 * (1.0 + std::fabs(scale) * (width + height));
  const double squared = r.x * r.x + r.y * r.y + r.z * r.z;
  if (std::fabs(squared - 1.0) < 1e-12 && std::fabs(r.x) > 2.0 * AXIS_PLANE_TOLERANCE && r.z > 1e-6) {
    const double x = width * (r.y * scale + 1.0) / 2.0;
    const double y = height - height * (-r.x * scale + 1.0) / 2.0;
    if (ClearOfPixelEdges(x, tolerance) && ClearOfPixelEdges(y, tolerance)) {
      pixel = {TruncateToPixel(x), TruncateToPixel(y)};
      return true;
    }
  }
  return OrthographicPixelByAngles(r, scale, width, height, pixel);
}
