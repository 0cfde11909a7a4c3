// Rotating and projecting the grid's points for the renderer, with the trigonometry of the
// grid's latitudes and longitudes reused from point to point.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "imaging/projections.h"

// One point rotated into the frame of the map centre and projected (unscaled).
struct ProjectedPoint {
  double u = 0.0, v = 0.0;
  double latRotated = 0.0, lonRotated = 0.0;
  bool visible = false;
};

// Whether the cell's quadrilateral (its four projected corners) would be torn apart by the
// map's own cut, so that filling it between its projected corners paints across parts of the
// map it does not cover: across the Mollweide rim, or far round the azimuthal antipode.
bool CrossesMapCut(int projectionType, const ProjectedPoint* const corners[4]);

// The sine and cosine of a grid latitude's colatitude or of a grid longitude, kept with the
// exact value they belong to. The cells of a row usually share their latitude and the cells
// of a column their longitude, so most points of a render find theirs already computed.
struct TrigSlot {
  std::uint64_t key = 0;
  bool filled = false;
  double sine = 0.0;
  double cosine = 0.0;
};

inline std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// An orthographic map takes a point whose rotated z (the sine of its rotated latitude) is
// above this as inside the map without projecting it: it lies more than 0.001 degrees inside
// the horizon, where the orthographic radius sin d stays below 1, and so do |u| and |v|.
inline constexpr double ORTHOGRAPHIC_SURELY_INSIDE_Z = 2e-5;

// Rotates and projects points exactly as RotateToCentre and the projections do, with the
// trigonometry of the grid's latitudes and longitudes taken from TrigSlots.
class GlobeProjector {
 public:
  explicit GlobeProjector(const MapProjection& projection) : type_(projection.Type()), matrix_(projection.Rotation()) {}

  int Type() const { return type_; }

  Vector3 Rotated(double lat, double lon, TrigSlot& latSlot, TrigSlot& lonSlot) const {
    if (!latSlot.filled || latSlot.key != Bits(lat)) {
      const double colatitude = (90.0 - lat) * DEGREES_TO_RADIANS;
      latSlot = {Bits(lat), true, std::sin(colatitude), std::cos(colatitude)};
    }
    if (!lonSlot.filled || lonSlot.key != Bits(lon)) {
      const double lambda = lon * DEGREES_TO_RADIANS;
      lonSlot = {Bits(lon), true, std::sin(lambda), std::cos(lambda)};
    }
    // SphereToVector's products, in its order.
    const Vector3 p{latSlot.sine * lonSlot.cosine, latSlot.sine * lonSlot.sine, latSlot.cosine};
    return Rotate(matrix_, p);
  }

  ProjectedPoint Project(double lat, double lon, TrigSlot& latSlot, TrigSlot& lonSlot) const {
    return Project(Rotated(lat, lon, latSlot, lonSlot));
  }

  ProjectedPoint Project(const Vector3& r) const {
    ProjectedPoint p;
    // On the orthographic map a point with z <= 0 has a rotated latitude <= 0, a distance
    // from the centre of 90 degrees or more, and is hidden: the rest need not be computed.
    if (type_ == PROJECTION_ORTHOGRAPHIC && r.z <= 0.0) return p;
    VectorToSphere(r, p.latRotated, p.lonRotated);
    p.visible = ProjectRotated(type_, p.latRotated, p.lonRotated, p.u, p.v) == PROJECT_VISIBLE;
    return p;
  }

  // The visibility test of a cell centre: visible, and strictly inside the -1 ... 1 square.
  bool InsideMap(const Vector3& r) const {
    if (type_ == PROJECTION_ORTHOGRAPHIC) {
      if (r.z <= 0.0) return false;
      if (r.z > ORTHOGRAPHIC_SURELY_INSIDE_Z) return true;  // r is a unit vector, to rounding
    }
    const ProjectedPoint p = Project(r);
    return p.visible && p.u > -1.0 && p.u < 1.0 && p.v > -1.0 && p.v < 1.0;
  }

 private:
  int type_;
  const RotationMatrix& matrix_;
};
