#include "imaging/projections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "imaging/map_geometry.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double RAD = PI / 180.0;

struct Rotated {
  double lat, lon;
};

Rotated Rotate(double centreLat, double centreLon, double lat, double lon) {
  const MapProjection projection(centreLat, centreLon, 1.0, PROJECTION_ORTHOGRAPHIC);
  Rotated r{};
  projection.RotateToCentre(lat, lon, r.lat, r.lon);
  return r;
}

TEST(Projections, SphereVectorRoundTripAndQuirks) {
  const Vector3 p = SphereToVector(30.0, 60.0);
  EXPECT_NEAR(p.x, std::cos(30 * RAD) * std::cos(60 * RAD), 1e-15);
  EXPECT_NEAR(p.y, std::cos(30 * RAD) * std::sin(60 * RAD), 1e-15);
  EXPECT_NEAR(p.z, 0.5, 1e-15);
  double lat = 0, lon = 0;
  VectorToSphere(p, lat, lon);
  EXPECT_NEAR(lat, 30.0, 1e-12);
  EXPECT_NEAR(lon, 60.0, 1e-12);

  // Near the x = 0 plane the longitude is pinned: 90 on the positive side, -89.99 (not -90)
  // on the negative side; near the axis the latitude is pinned to the pole.
  VectorToSphere({0.00005, -0.5, 0.5}, lat, lon);
  EXPECT_EQ(lon, -89.99);
  VectorToSphere({-0.00005, 0.5, 0.5}, lat, lon);
  EXPECT_EQ(lon, 90.0);
  VectorToSphere({0.00001, 0.00001, -0.3}, lat, lon);
  EXPECT_EQ(lat, -90.0);
  VectorToSphere({0.0, 0.0, 0.3}, lat, lon);
  EXPECT_EQ(lat, 90.0);
  EXPECT_EQ(lon, 90.0);
}

TEST(Projections, AxisRotationTurnsByMinusTheta) {
  double m[4][4];
  const double t = 30 * RAD;
  AxisRotation({0, 0, 1}, std::cos(t), std::sin(t), m);
  // (1, 0, 0) turned by -30 degrees about z.
  EXPECT_NEAR(m[0][0], std::cos(t), 1e-15);
  EXPECT_NEAR(m[1][0], -std::sin(t), 1e-15);
  EXPECT_NEAR(m[2][0], 0.0, 1e-15);
  EXPECT_EQ(m[3][3], 1.0);
  EXPECT_EQ(m[0][3], 0.0);
}

TEST(Projections, CentreOfMapAtOrigin) {
  const Rotated r = Rotate(0.0, 0.0, 0.0, 0.0);
  EXPECT_NEAR(r.lat, 90.0, 1e-9);
  double u = 9, v = 9;
  ASSERT_EQ(ProjectAzimuthal(r.lat, r.lon, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(u, 0.0, 1e-9);
  EXPECT_NEAR(v, 0.0, 1e-9);
  ASSERT_EQ(ProjectOrthographic(r.lat, r.lon, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(u, 0.0, 1e-9);
  EXPECT_NEAR(v, 0.0, 1e-9);
  ASSERT_EQ(ProjectMollweide(r.lat, r.lon, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(u, 0.0, 1e-9);
  EXPECT_NEAR(v, 0.5, 1e-9);
}

TEST(Projections, PointNorthOfStartCentre) {
  const Rotated r = Rotate(38.0, -78.0, 48.0, -78.0);
  EXPECT_NEAR(r.lat, 80.0, 1e-9);
  EXPECT_NEAR(std::fabs(r.lon), 180.0, 1e-9);
  double u = 9, v = 9;
  ASSERT_EQ(ProjectOrthographic(r.lat, r.lon, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(u, 0.0, 1e-9);
  EXPECT_NEAR(v, 0.1736, 5e-5);

  // Due south gets lon' 0, east +90, west the pinned -89.99.
  EXPECT_NEAR(Rotate(38.0, -78.0, 28.0, -78.0).lon, 0.0, 1e-9);
  EXPECT_NEAR(Rotate(0.0, 0.0, 0.0, 10.0).lon, 90.0, 1e-9);
  EXPECT_EQ(Rotate(0.0, 0.0, 0.0, -10.0).lon, -89.99);
}

TEST(Projections, VisibilityLimits) {
  double u = 7, v = 7;
  // Orthographic: the horizon itself and everything beyond are invisible; u, v untouched.
  EXPECT_EQ(ProjectOrthographic(0.0, 30.0, u, v), PROJECT_ORTHOGRAPHIC_INVISIBLE);
  EXPECT_EQ(ProjectOrthographic(-40.0, 30.0, u, v), PROJECT_ORTHOGRAPHIC_INVISIBLE);
  EXPECT_EQ(u, 7.0);
  EXPECT_EQ(v, 7.0);
  const Rotated side = Rotate(0.0, 0.0, 90.0, 0.0);  // the pole, 90 degrees from the centre
  EXPECT_EQ(ProjectOrthographic(side.lat, side.lon, u, v), PROJECT_ORTHOGRAPHIC_INVISIBLE);

  // Azimuthal: the antipode lies on the rim, at 180 / 180.00001.
  const Rotated anti = Rotate(38.0, -78.0, -38.0, 102.0);
  ASSERT_EQ(ProjectAzimuthal(anti.lat, anti.lon, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(std::hypot(u, v), 180.0 / 180.00001, 1e-12);

  // Points without a finite position are never placed.
  EXPECT_EQ(ProjectAzimuthal(NAN, 0.0, u, v), PROJECT_INVISIBLE);
  EXPECT_EQ(ProjectOrthographic(45.0, INFINITY, u, v), PROJECT_ORTHOGRAPHIC_INVISIBLE);
  EXPECT_EQ(ProjectMollweide(NAN, 0.0, u, v), PROJECT_INVISIBLE);
  EXPECT_EQ(ProjectRotated(7, 45.0, 0.0, u, v), PROJECT_INVISIBLE);
}

TEST(Projections, MollweideIteration) {
  double u = 0, v = 0;
  ASSERT_EQ(ProjectMollweide(45.0, 0.0, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(std::asin(2.0 * v), 0.6336, 5e-5);
  EXPECT_NEAR(v, 0.2960, 5e-5);
  ASSERT_EQ(ProjectMollweide(90.0, 120.0, u, v), PROJECT_VISIBLE);
  EXPECT_EQ(v, 0.5);
  EXPECT_NEAR(u, 0.0, 1e-15);
  ASSERT_EQ(ProjectMollweide(-90.0, 120.0, u, v), PROJECT_VISIBLE);
  EXPECT_EQ(v, -0.5);
  ASSERT_EQ(ProjectMollweide(0.0, -180.0, u, v), PROJECT_VISIBLE);
  EXPECT_EQ(u, -1.0);
  EXPECT_EQ(v, 0.0);
  // Just inside the iteration's bounds Newton's method converges too slowly: invisible.
  EXPECT_EQ(ProjectMollweide(89.998, 0.0, u, v), PROJECT_INVISIBLE);
}

TEST(Projections, CentreAtThePoles) {
  // A centre at exactly 90 gives the limit of centres approaching the pole along their
  // meridian: finite results, the centre's meridian pointing south (lon' 0).
  for (double centreLon : {-78.0, 0.0, 135.0}) {
    for (auto [lat, lon] : {std::pair{40.0, -100.0}, {-20.0, 10.0}, {85.0, 170.0}}) {
      const Rotated pole = Rotate(90.0, centreLon, lat, lon);
      const Rotated near = Rotate(90.0 - 1e-9, centreLon, lat, lon);
      EXPECT_NEAR(pole.lat, lat, 1e-9);
      EXPECT_NEAR(pole.lat, near.lat, 1e-6);
      EXPECT_NEAR(std::remainder(pole.lon - near.lon, 360.0), 0.0, 1e-6);
    }
    EXPECT_NEAR(Rotate(90.0, centreLon, 10.0, centreLon).lon, 0.0, 1e-9);
    const Rotated south = Rotate(-90.0, centreLon, -50.0, centreLon + 30.0);
    EXPECT_NEAR(south.lat, 50.0, 1e-9);
  }
  double u = 0, v = 0;
  const MapProjection pole(90.0, 0.0, 1.0, PROJECTION_ORTHOGRAPHIC);
  double lat = 0, lon = 0;
  pole.RotateToCentre(90.0, 0.0, lat, lon);
  ASSERT_EQ(ProjectOrthographic(lat, lon, u, v), PROJECT_VISIBLE);
  EXPECT_NEAR(u, 0.0, 1e-12);
  EXPECT_NEAR(v, 0.0, 1e-12);
}

// Independent reference from the textbook oblique formulas (no rotation matrix): great-circle
// distance c from the centre and azimuth, then each projection's own formula scaled to a map
// of radius 1.
struct Reference {
  double cosC;    // cosine of the distance from the centre
  double latRot;  // latitude in the frame whose pole is the centre, degrees
  double lonRot;  // longitude in that frame, degrees (0 due south, +90 east)
  double east;    // cos(lat) sin(dlon)
  double north;   // cos(lat0) sin(lat) - sin(lat0) cos(lat) cos(dlon)
};

Reference MakeReference(double lat0, double lon0, double lat, double lon) {
  const double p0 = lat0 * RAD, p = lat * RAD, dl = (lon - lon0) * RAD;
  Reference r{};
  r.cosC = std::sin(p0) * std::sin(p) + std::cos(p0) * std::cos(p) * std::cos(dl);
  r.latRot = std::asin(std::clamp(r.cosC, -1.0, 1.0)) / RAD;
  r.east = std::cos(p) * std::sin(dl);
  r.north = std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(dl);
  r.lonRot = std::atan2(r.east, std::sin(p0) * std::cos(p) * std::cos(dl) - std::cos(p0) * std::sin(p)) / RAD;
  return r;
}

double MollweideTheta(double phi) {
  // Bisection: 2t + sin 2t is increasing on [-pi/2, pi/2].
  const double target = PI * std::sin(phi);
  double lo = -PI / 2, hi = PI / 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (2 * mid + std::sin(2 * mid) < target ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(Projections, AgreeWithTextbookFormulas) {
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  int compared[3] = {0, 0, 0};
  for (int centre = 0; centre < 60; ++centre) {
    double lat0 = std::asin(unit(random)) / RAD;
    if (centre == 0) lat0 = 90.0;
    if (centre == 1) lat0 = -90.0;
    const double lon0 = longitude(random);
    const RotationMatrix matrix = RotationMatrix::ForCentre(lat0, lon0);
    for (int i = 0; i < 400; ++i) {
      const double lat = std::asin(unit(random)) / RAD;
      const double lon = longitude(random);
      const Reference ref = MakeReference(lat0, lon0, lat, lon);
      // The pinned longitude near the rotated x = 0 plane is a deliberate approximation.
      const double xRot = std::cos(ref.latRot * RAD) * std::cos(ref.lonRot * RAD);
      if (std::fabs(xRot) < 2e-4) continue;
      double latR = 0, lonR = 0;
      RotateToCentre(matrix, lat, lon, latR, lonR);
      SCOPED_TRACE(testing::Message() << "centre " << lat0 << "," << lon0 << " point " << lat << "," << lon);

      // Azimuthal equidistant: distance c (radians) scaled so that c = pi is the rim.
      const double c = std::acos(std::clamp(ref.cosC, -1.0, 1.0));
      const double sinC = std::sin(c);
      if (sinC > 1e-6) {
        double u = 0, v = 0;
        ASSERT_EQ(ProjectAzimuthal(latR, lonR, u, v), PROJECT_VISIBLE);
        EXPECT_NEAR(u, c / PI * ref.east / sinC, 1e-6);
        EXPECT_NEAR(v, c / PI * ref.north / sinC, 1e-6);
        ++compared[0];
      }

      // Orthographic: visible on the near hemisphere only.
      if (std::fabs(ref.cosC) > 1e-9) {
        double u = 0, v = 0;
        const auto code = ProjectOrthographic(latR, lonR, u, v);
        if (ref.cosC > 0) {
          ASSERT_EQ(code, PROJECT_VISIBLE);
          EXPECT_NEAR(u, ref.east, 1e-6);
          EXPECT_NEAR(v, ref.north, 1e-6);
          ++compared[1];
        } else {
          EXPECT_EQ(code, PROJECT_ORTHOGRAPHIC_INVISIBLE);
        }
      }

      // Mollweide of the rotated frame, normalised to the half axes 1 and 1/2. Away from the
      // seam, and where the iteration's stopping bound leaves less than 1e-6 of error.
      if (std::fabs(ref.lonRot) < 179.99 && std::fabs(ref.latRot) < 80.0) {
        const double theta = MollweideTheta(ref.latRot * RAD);
        double u = 0, v = 0;
        ASSERT_EQ(ProjectMollweide(latR, lonR, u, v), PROJECT_VISIBLE);
        EXPECT_NEAR(u, std::cos(theta) * ref.lonRot / 180.0, 1e-6);
        EXPECT_NEAR(v, 0.5 * std::sin(theta), 1e-6);
        ++compared[2];
      }
    }
  }
  EXPECT_GT(compared[0], 20000);
  EXPECT_GT(compared[1], 10000);
  EXPECT_GT(compared[2], 15000);
}

}  // namespace

// The orthographic pixel of a rotated point is exactly the one the angles give
// (VectorToSphere, ProjectOrthographic, MapToPixel), hidden points included: for points
// spread over the sphere, and for points placed on pixel edges, beside the x = 0 plane
// (where the longitude is pinned), at the horizon, or off the unit sphere, where only the long
// way decides.
TEST(Projections, OrthographicPixelIsThePixelOfTheAngles) {
  auto viaAngles = [](const Vector3& r, double scale, int w, int h, PixelPoint& pixel) {
    double lat = 0, lon = 0, u = 0, v = 0;
    VectorToSphere(r, lat, lon);
    if (ProjectOrthographic(lat, lon, u, v) != PROJECT_VISIBLE) return false;
    pixel = MapToPixel(u * scale, v * scale, w, h);
    return true;
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> tiny(-3e-4, 3e-4);
  int checked = 0, onEdges = 0;
  const struct {
    double scale;
    int width, height;
  } maps[] = {{1.0, 800, 800}, {1.0, 341, 200}, {2.5, 800, 600}, {0.7, 200, 200}, {40.0, 512, 512}};
  for (const auto& m : maps) {
    for (int n = 0; n < 60000; ++n) {
      Vector3 r;
      switch (n % 4) {
        case 0: {  // anywhere on the sphere
          r = {unit(random), unit(random), unit(random)};
          break;
        }
        case 1: {  // on a pixel edge in x or y (u = y, v = -x on the unit sphere)
          const int k = static_cast<int>((unit(random) + 1.0) / 2.0 * m.width);
          const double u = (2.0 * k / m.width - 1.0) / m.scale;
          const double v = unit(random) / m.scale;
          r = n % 8 == 1 ? Vector3{-v, u, 0.0} : Vector3{u, -v, 0.0};
          r.z = std::sqrt(std::max(0.0, 1.0 - r.x * r.x - r.y * r.y));
          ++onEdges;
          break;
        }
        case 2: {  // beside the x = 0 plane
          r = {tiny(random), unit(random), unit(random)};
          break;
        }
        default: {  // at the horizon
          r = {unit(random), unit(random), tiny(random) * (n % 3 ? 1e-3 : 1.0)};
          break;
        }
      }
      const double length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
      if (!(length > 0.0)) continue;
      // Unit vectors, as rotations of points on the sphere are, and now and then a longer one.
      const double stretch = n % 10 == 9 ? 1.5 : 1.0;
      r = {stretch * r.x / length, stretch * r.y / length, stretch * r.z / length};
      PixelPoint fast{-7, -7}, exact{-7, -7};
      const bool fastVisible = OrthographicPixel(r, m.scale, m.width, m.height, fast);
      const bool exactVisible = viaAngles(r, m.scale, m.width, m.height, exact);
      ASSERT_EQ(fastVisible, exactVisible) << r.x << " " << r.y << " " << r.z;
      if (exactVisible) {
        ASSERT_EQ(fast.x, exact.x) << r.x << " " << r.y << " " << r.z << " scale " << m.scale;
        ASSERT_EQ(fast.y, exact.y) << r.x << " " << r.y << " " << r.z << " scale " << m.scale;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 290000);
  EXPECT_GT(onEdges, 70000);
}
