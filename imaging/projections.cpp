/*
 * Turns latitude and longitude into map coordinates for three projections.
 * RotationMatrix::ForCentre builds the rotation that carries the map centre to the pole, once per
 * MapProjection. RotateToCentre turns a point into a vector, rotates it and turns it back, so the
 * rotated latitude is 90 minus the point's distance from the centre. The azimuthal, orthographic
 * and Mollweide functions then map rotated angles to unscaled (u, v), report points they cannot
 * place as invisible, and leave scaling to the caller.
 */
#include "imaging/projections.h"

#include <cmath>

#include "imaging/map_geometry.h"

namespace {

constexpr double RADIANS_TO_DEGREES = 1.0 / DEGREES_TO_RADIANS;
constexpr double PI = 3.141592653589793;

void Identity(double m[4][4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
  }
}

// out must not be a or b, because it is written while they are still being read.
void Multiply(const double a[4][4], const double b[4][4], double out[4][4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
      out[i][j] = sum;
    }
  }
}

}  // namespace

const char* ProjectionTag(int projectionType) {
  switch (projectionType) {
    case PROJECTION_AZIMUTHAL: return "AZEQ";
    case PROJECTION_ORTHOGRAPHIC: return "ORTH";
    case PROJECTION_MOLLWEIDE: return "MLLW";
    default: return nullptr;
  }
}

Vector3 SphereToVector(double lat, double lon) {
  // z points at the north pole and x at longitude 0: lat 0, lon 90 gives (0, 1, 0).
  const double colatitude = (90.0 - lat) * DEGREES_TO_RADIANS;
  const double lambda = lon * DEGREES_TO_RADIANS;
  return {std::sin(colatitude) * std::cos(lambda), std::sin(colatitude) * std::sin(lambda), std::cos(colatitude)};
}

void VectorToSphere(const Vector3& p, double& lat, double& lon) {
  // Near the x = 0 plane the longitude is pinned to the axis; the negative side reads
  // -89.99 rather than -90, as the maps were always drawn.
  if (std::fabs(p.x) < AXIS_PLANE_TOLERANCE) {
    lon = p.y < 0.0 ? NEGATIVE_AXIS_LONGITUDE : 90.0;
  } else {
    lon = std::atan2(p.y, p.x) * RADIANS_TO_DEGREES;
  }
  if (std::fabs(p.x) < AXIS_PLANE_TOLERANCE && std::fabs(p.y) < AXIS_PLANE_TOLERANCE) {
    lat = p.z < 0.0 ? -90.0 : 90.0;
  } else {
    // Dividing by the length lets a vector that is not of unit length still give its latitude.
    lat = std::asin(p.z / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z)) * RADIANS_TO_DEGREES;
  }
}

void AxisRotation(const Vector3& n, double a, double b, double m[4][4]) {
  const double v[3] = {n.x, n.y, n.z};
  const double k[3][3] = {{0.0, n.z, -n.y}, {-n.z, 0.0, n.x}, {n.y, -n.x, 0.0}};
  // Identity fills the fourth row and column; the loop overwrites only the 3 x 3 part, leaving a
  // zero translation.
  Identity(m);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double outer = v[i] * v[j];
      m[i][j] = outer + a * ((i == j ? 1.0 : 0.0) - outer) + b * k[i][j];
    }
  }
}

RotationMatrix RotationMatrix::ForCentre(double centreLatitude, double centreLongitude) {
  const Vector3 c = SphereToVector(centreLatitude, centreLongitude);
  const double longitude = centreLongitude * DEGREES_TO_RADIANS;

  double m1[4][4];
  // m1 turns about the z axis, taking cos L and sin L of the centre longitude L.
  AxisRotation({0.0, 0.0, 1.0}, std::cos(longitude), std::sin(longitude), m1);

  // Turning axis: z x c, normalised. For a centre on the north pole that vector vanishes;
  // the direction it takes as the centre approaches the pole along its meridian is
  // (-sin L, cos L, 0), and with c_z = 1 the turn about it is the identity, so the map
  // stays continuous in the centre latitude.
  Vector3 n{-c.y, c.x, 0.0};
  const double length = std::sqrt(n.x * n.x + n.y * n.y);
  if (length > 0.0) {
    n.x /= length;
    n.y /= length;
  } else {
    n = {-std::sin(longitude), std::cos(longitude), 0.0};
  }
  // Here a = c_z and b = the sine of the centre's colatitude; a centre on the equator gives a = 0,
  // b = 1, a quarter turn. fmax keeps rounding from pushing the root's argument below zero.
  const double sine = std::sqrt(std::fmax(0.0, 1.0 - c.z * c.z));
  double m2[4][4];
  AxisRotation(n, c.z, sine, m2);

  RotationMatrix result;
  // Rotate multiplies the matrix into the vector, so with result = m1 m2, the turn m2 about n acts
  // first and m1 about z acts second.
  Multiply(m1, m2, result.m);
  return result;
}

void RotateToCentre(const RotationMatrix& matrix, double lat, double lon, double& latRotated, double& lonRotated) {
  VectorToSphere(Rotate(matrix, SphereToVector(lat, lon)), latRotated, lonRotated);
}

MapProjection::MapProjection(double centerLatitude, double centerLongitude, double scale, std::int16_t projectionType)
    : scale_(scale), type_(projectionType), rotation_(RotationMatrix::ForCentre(centerLatitude, centerLongitude)) {}

// A point without a finite position cannot be placed; all three projections report it
// invisible rather than hand NaN coordinates on.
std::int16_t ProjectAzimuthal(double latRotated, double lonRotated, double& u, double& v) {
  const double d = 90.0 - latRotated;
  // d is the distance from the centre in degrees. NaN fails every comparison, so without isfinite
  // a NaN would pass the radius test.
  if (!std::isfinite(d) || !std::isfinite(lonRotated) || d > AZIMUTHAL_RADIUS_DEGREES) {
    return PROJECT_INVISIBLE;
  }
  // Example: latRotated 0 (d = 90) with lonRotated 90 gives rho about 0.5, u about 0.5 and v about
  // 0; the centre itself lands on (0, 0).
  const double rho = d / AZIMUTHAL_RADIUS_DEGREES;
  const double lambda = lonRotated * DEGREES_TO_RADIANS;
  u = rho * std::sin(lambda);
  v = -rho * std::cos(lambda);
  return PROJECT_VISIBLE;
}

std::int16_t ProjectOrthographic(double latRotated, double lonRotated, double& u, double& v) {
  const double d = 90.0 - latRotated;
  // d = 90, the horizon, is hidden too, so only the open hemisphere around the centre is drawn.
  if (!std::isfinite(d) || !std::isfinite(lonRotated) || d >= 90.0) {
    return PROJECT_ORTHOGRAPHIC_INVISIBLE;
  }
  // sin 90 degrees is 1 to rounding, so rho is sin d: d = 30 gives rho 0.5.
  const double rho = std::sin(d * DEGREES_TO_RADIANS) / std::sin(90.0 * DEGREES_TO_RADIANS);
  const double lambda = lonRotated * DEGREES_TO_RADIANS;
  u = rho * std::sin(lambda);
  v = -rho * std::cos(lambda);
  return PROJECT_VISIBLE;
}

std::int16_t ProjectMollweide(double latRotated, double lambda, double& u, double& v) {
  if (!std::isfinite(latRotated) || !std::isfinite(lambda)) return PROJECT_INVISIBLE;
  double theta = latRotated * DEGREES_TO_RADIANS;
  if (latRotated > -MOLLWEIDE_POLE_LATITUDE && latRotated < MOLLWEIDE_POLE_LATITUDE) {
    // Newton's method for 2 theta + sin 2 theta = pi sin phi, from theta = phi.
    const double target = PI * std::sin(theta);
    bool converged = false;
    for (int step = 0; step < 10; ++step) {
      // Newton step theta - f / f' for f = 2 theta + sin 2 theta - target, with f' = 2 + 2 cos 2
      // theta.
      const double next = theta + (target - 2.0 * theta - std::sin(2.0 * theta)) / (2.0 * std::cos(2.0 * theta) + 2.0);
      const double change = std::fabs(next - theta);
      theta = next;
      if (change < MOLLWEIDE_NEWTON_STEP) {
        converged = true;
        break;
      }
    }
    // After ten steps without a small enough change, the point is left unplaced and u, v are
    // untouched.
    if (!converged) return PROJECT_INVISIBLE;
  }
  // u spans -1 ... 1 and v spans -0.5 ... 0.5: lambda 180 on the equator gives u = 1, and a pole
  // gives v = 0.5.
  u = std::cos(theta) * lambda / 180.0;
  v = 0.5 * std::sin(theta);
  return PROJECT_VISIBLE;
}

double LongitudeDifference(double lonA, double lonB) {
  // fmod leaves 0 ... 360, and above 180 the shorter way round is taken. Example: 170 and -170
  // differ by 340, reported as 20.
  const double d = std::fmod(std::fabs(lonA - lonB), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

std::int16_t ProjectRotated(int projectionType, double latRotated, double lonRotated, double& u, double& v) {
  switch (projectionType) {
    case PROJECTION_AZIMUTHAL: return ProjectAzimuthal(latRotated, lonRotated, u, v);
    case PROJECTION_ORTHOGRAPHIC: return ProjectOrthographic(latRotated, lonRotated, u, v);
    // Here Mollweide takes the rotated longitude as lambda directly, while PointPlacer normalises
    // it before calling ProjectMollweide itself.
    case PROJECTION_MOLLWEIDE: return ProjectMollweide(latRotated, lonRotated, u, v);
    default: return PROJECT_INVISIBLE;
  }
}

bool OrthographicPixelByAngles(const Vector3& rotated, double scale, int width, int height, PixelPoint& pixel) {
  double latRotated = 0.0, lonRotated = 0.0, u = 0.0, v = 0.0;
  // The scale multiplies u and v only after projection, just before MapToPixel turns them into a
  // pixel.
  VectorToSphere(rotated, latRotated, lonRotated);
  if (ProjectOrthographic(latRotated, lonRotated, u, v) != PROJECT_VISIBLE) return false;
  pixel = MapToPixel(u * scale, v * scale, width, height);
  return true;
}
