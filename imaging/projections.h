// Map projections: the rotation that brings the map centre to the pole of a rotated frame,
// and the azimuthal equidistant, orthographic and Mollweide projections of that frame.
// Angles at every interface are degrees; map coordinates (u, v) are unscaled.
#pragma once

#include <cstdint>

inline constexpr double kDegreesToRadians = 0.017453292519943295;

// Projection types are numbered as the view settings number them (PROJECTION_AZIMUTHAL 0,
// PROJECTION_ORTHOGRAPHIC 1, PROJECTION_MOLLWEIDE 2, declared with the view settings).

// Return codes of the three projections.
inline constexpr std::int16_t PROJECT_VISIBLE = 0;
inline constexpr std::int16_t PROJECT_INVISIBLE = 1;               // azimuthal, Mollweide
inline constexpr std::int16_t PROJECT_ORTHOGRAPHIC_INVISIBLE = 3;  // orthographic

// The projection values of the view settings (same names), with their start values.
struct ProjectionParameters {
  double centerLatitude = 38.0;
  double centerLongitude = -78.0;
  double scale = 1.0;
  std::int16_t projectionType = 1;  // orthographic
  // Set whenever the centre or the scale changes; the next rotation rebuilds the matrix.
  std::int16_t projectionEdited = 1;
};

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

// The program-wide rotation: upper-left 3 x 3 is the rotation, the fourth column a (zero)
// translation. Rebuilt only when the projection values were edited.
struct RotationMatrix {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  unsigned buildCount = 0;  // how often it has been built (for diagnostics and tests)

  // Builds the rotation that carries the centre (lat, lon) to the pole. A centre at exactly
  // 90 degrees has no defined turning axis; the axis is then taken perpendicular to the
  // centre's meridian, which is the limit of the general case and gives the identity turn.
  void Build(double centreLatitude, double centreLongitude);
};

RotationMatrix& ProgramRotationMatrix();

// Builds the matrix for the centre of params when params.projectionEdited is set, and clears
// that flag.
void PrepareRotation(ProjectionParameters& params, RotationMatrix& matrix);

// The rotation applied to a vector: the upper-left 3 x 3 part plus the translation column.
inline Vector3 Rotate(const RotationMatrix& matrix, const Vector3& p) {
  const double (&m)[4][4] = matrix.m;
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Rotates (lat, lon) into the frame whose north pole is the projection centre. Rebuilds the
// matrix first when params.projectionEdited is set, and clears that flag.
void RotateToCentre(ProjectionParameters& params, RotationMatrix& matrix, double lat,
                    double lon, double& latRotated, double& lonRotated);
// The same with the program-wide matrix.
void RotateToCentre(ProjectionParameters& params, double lat, double lon, double& latRotated,
                    double& lonRotated);

// u and v are written only for visible points.
std::int16_t ProjectAzimuthal(double latRotated, double lonRotated, double& u, double& v);
std::int16_t ProjectOrthographic(double latRotated, double lonRotated, double& u, double& v);
std::int16_t ProjectMollweide(double latRotated, double lambda, double& u, double& v);

// The azimuthal map spreads the antipode of the centre over the whole rim of its disc, so
// near the antipode places a few degrees apart on the globe lie on far-apart parts of the rim
// and a straight line between them cuts deep into the disc. Two far-hemisphere points whose
// rotated longitudes differ by more than this many degrees are not joined by a straight
// line (the line stays within 3.5 % of the radius of its true, curved path otherwise).
inline constexpr double kAzimuthalArcLimit = 30.0;

// The angle between two rotated longitudes, 0 ... 180 degrees.
double LongitudeDifference(double lonA, double lonB);

// Projects a rotated point with the projection of the given type; any other type is
// reported invisible (PROJECT_INVISIBLE).
std::int16_t ProjectRotated(int projectionType, double latRotated, double lonRotated, double& u,
                            double& v);
