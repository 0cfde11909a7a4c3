/*
 * Converts between bitmap positions and places on the globe for orthographic, azimuthal and
 * Mollweide maps, and keeps a window's current viewpoint beside the one its image was made with. A
 * position becomes unscaled map coordinates (u, v), then a latitude and longitude in a frame
 * rotated so the map centre is its north pole, then a true place through the transpose of the
 * projection's rotation; PositionOnMap goes the other way through the projection. Drags and zooms
 * solve for the centre that keeps a held place under the pointer. Every change of view passes
 * through SetCurrent, which clamps it and reports whether anything changed.
 */
#include "app/map_view.h"

#include <algorithm>
#include <cmath>

#include "report/format_text.h"

namespace {

constexpr double PI_VALUE = 3.14159265358979323846;
constexpr double RADIANS_TO_DEGREES = 180.0 / PI_VALUE;

// Brings any longitude into -180 ... 180, with 180 itself becoming -180. For example, 190 gives
// fmod(370, 360) = 10, so -170; -190 gives fmod(-10, 360) = -10, raised to 350, so 170. The added
// 360 is needed because fmod keeps the sign of its first argument.
double WrapLongitude(double lon) {
  lon = std::fmod(lon + 180.0, 360.0);
  if (lon < 0.0) lon += 360.0;
  return lon - 180.0;
}

// Unscaled map coordinates (u, v) of a continuous bitmap position.
void PositionToMap(const MapProjection& projection, int width, int height, MapPosition at, double& u, double& v) {
  // At scale 1 the map spans -1 ... 1 in u and v, with v pointing up, and dividing by the scale
  // undoes the zoom. For a 400-pixel width at scale 2, x = 300 gives (1.5 - 1) / 2 = 0.25.
  u = (2.0 * at.x / width - 1.0) / projection.Scale();
  v = (2.0 * (height - at.y) / height - 1.0) / projection.Scale();
}

// Distance from the centre (degrees) and bearing (sine and cosine, clockwise from north) of
// an azimuthal or orthographic map position; false off the globe. On these maps a place at
// distance d and bearing b from the centre lies at rho (sin b, cos b), rho growing with d.
bool DistanceAndBearing(std::int16_t type, double u, double v, double& distance, double& sinB, double& cosB) {
  // An orthographic map ends at rho 1, which is 90 degrees from the centre; an azimuthal one ends
  // at 180 degrees. Any other type, Mollweide included, has no such polar form and returns false.
  const double rho = std::hypot(u, v);
  if (type == PROJECTION_ORTHOGRAPHIC) {
    if (rho >= 1.0) return false;
    distance = std::asin(rho) * RADIANS_TO_DEGREES;
  } else if (type == PROJECTION_AZIMUTHAL) {
    distance = rho * AZIMUTHAL_RADIUS_DEGREES;
    if (distance > 180.0) return false;
  } else {
    return false;
  }
  // At the exact centre the bearing is undefined, so north (sin 0, cos 1) is taken and the caller
  // still gets a usable answer.
  sinB = rho > 0.0 ? u / rho : 0.0;
  cosB = rho > 0.0 ? v / rho : 1.0;
  return true;
}

// The rotated latitude and longitude at an unscaled map position, or false off the globe.
bool RotatedAt(std::int16_t type, double u, double v, double& latRotated, double& lonRotated) {
  // On a Mollweide map the ellipse spans |v| <= 0.5, with theta the angle for which sin theta =
  // 2v. The latitude then follows from 2 theta + sin 2 theta = pi sin(latitude). For example, v =
  // 0 and u = 0.5 give theta 0, so longitude 90 and latitude 0.
  if (type == PROJECTION_MOLLWEIDE) {
    if (std::fabs(v) > 0.5) return false;
    const double theta = std::asin(std::clamp(2.0 * v, -1.0, 1.0));
    const double c = std::cos(theta);
    // At the poles (v = +/-0.5) the ellipse narrows to a single point, so only u near 0 is on the
    // map, and its longitude is taken as 0.
    if (c <= 0.0) {
      if (std::fabs(u) > 1e-12) return false;
      lonRotated = 0.0;
    } else {
      lonRotated = 180.0 * u / c;
      if (std::fabs(lonRotated) > 180.0) return false;
    }
    const double s = (2.0 * theta + std::sin(2.0 * theta)) / PI_VALUE;
    latRotated = std::asin(std::clamp(s, -1.0, 1.0)) * RADIANS_TO_DEGREES;
    return true;
  }
  double distance = 0.0, sinB = 0.0, cosB = 1.0;
  if (!DistanceAndBearing(type, u, v, distance, sinB, cosB)) return false;
  // The map centre is the rotated frame's north pole, so a place d degrees from it has latitude 90
  // - d. A place straight up on the map (bearing 0) comes out at rotated longitude 180.
  latRotated = 90.0 - distance;
  // u = rho sin(lon'), v = -rho cos(lon').
  lonRotated = std::atan2(sinB, -cosB) * RADIANS_TO_DEGREES;
  return true;
}

// The centre from which place lies at the given distance and bearing, the one nearest
// nearLatitude when there are two; false when no centre has it there.
bool CentreSeeing(GeoPoint place, double distance, double sinB, double cosB, double nearLatitude, GeoPoint& centre) {
  const double d = distance / RADIANS_TO_DEGREES;
  const double phiP = place.latitude / RADIANS_TO_DEGREES;
  // sin(phiP) = sin(phiC) cos d + cos(phiC) sin d cos b.
  const double a = std::cos(d);
  const double b = std::sin(d) * cosB;
  // With r = hypot(a, b) and delta = atan2(b, a), the equation reads r sin(phiC + delta) = sin
  // phiP. r is 0 only at d = 90 degrees with a due east or west bearing, where no single latitude
  // solves it.
  const double r = std::hypot(a, b);
  if (r < 1e-12) return false;
  const double k = std::sin(phiP) / r;
  // |k| above 1 means no centre has the place at that distance and bearing. For example, at d = 60
  // due east, r = 0.5, so a place at latitude 40 gives k = 1.29 and fails.
  if (std::fabs(k) > 1.0 + 1e-12) return false;
  const double delta = std::atan2(b, a);
  const double root = std::asin(std::clamp(k, -1.0, 1.0));
  bool found = false;
  double best = 0.0;
  // The two angles whose sine is k give two candidate latitudes. Each is brought into -pi ... pi
  // and kept only if it is a valid latitude. Of those left, the one nearest nearLatitude wins, so
  // a drag stays on the branch the view is already on.
  for (double phi : {root - delta, PI_VALUE - root - delta}) {
    phi = std::remainder(phi, 2.0 * PI_VALUE);
    if (std::fabs(phi) > PI_VALUE / 2 + 1e-12) continue;
    phi = std::clamp(phi, -PI_VALUE / 2, PI_VALUE / 2);
    if (!found ||
        std::fabs(phi * RADIANS_TO_DEGREES - nearLatitude) < std::fabs(best * RADIANS_TO_DEGREES - nearLatitude)) {
      best = phi;
      found = true;
    }
  }
  if (!found) return false;
  // The destination from the centre at distance d and bearing b has longitude
  // lonC + atan2(sin b sin d cos phiC, cos d - sin phiC sin phiP).
  const double east = std::atan2(sinB * std::sin(d) * std::cos(best), a - std::sin(best) * std::sin(phiP));
  centre.latitude = best * RADIANS_TO_DEGREES;
  centre.longitude = WrapLongitude(place.longitude - east * RADIANS_TO_DEGREES);
  return true;
}

}  // namespace

MapViewpoint ViewpointOf(const ViewSettings& settings) {
  return {settings.centerLatitude, settings.centerLongitude, settings.scale};
}

std::optional<GeoPoint> PlaceOnMap(const MapProjection& projection, int mapWidth, int mapHeight, MapPosition at) {
  // A zero or negative size would divide by zero in PositionToMap.
  if (mapWidth <= 0 || mapHeight <= 0) return std::nullopt;
  double u = 0.0, v = 0.0, latR = 0.0, lonR = 0.0;
  PositionToMap(projection, mapWidth, mapHeight, at, u, v);
  if (!RotatedAt(projection.Type(), u, v, latR, lonR)) return std::nullopt;
  // The rotation is orthonormal: its transpose turns the rotated frame back.
  const Vector3 r = SphereToVector(latR, lonR);
  // Only the 3 x 3 block of the 4 x 4 matrix is read, taken by columns (m[j][i]) so the product is
  // with the transpose.
  const double(&m)[4][4] = projection.Rotation().m;
  const Vector3 w{m[0][0] * r.x + m[1][0] * r.y + m[2][0] * r.z, m[0][1] * r.x + m[1][1] * r.y + m[2][1] * r.z,
                  m[0][2] * r.x + m[1][2] * r.y + m[2][2] * r.z};
  // Dividing by the length keeps the asin argument within range when rounding leaves w slightly
  // off unit length.
  const double length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  GeoPoint place;
  place.latitude = std::asin(std::clamp(w.z / length, -1.0, 1.0)) * RADIANS_TO_DEGREES;
  place.longitude = std::atan2(w.y, w.x) * RADIANS_TO_DEGREES;
  return place;
}

std::optional<MapPosition> PositionOnMap(const MapProjection& projection, int mapWidth, int mapHeight, GeoPoint place) {
  double latR = 0.0, lonR = 0.0, u = 0.0, v = 0.0;
  projection.RotateToCentre(place.latitude, place.longitude, latR, lonR);
  if (ProjectRotated(projection.Type(), latR, lonR, u, v) != PROJECT_VISIBLE) return std::nullopt;
  const double s = projection.Scale();
  // This is the inverse of PositionToMap. u = v = 0 lands at (width / 2, height / 2), and v = 1 /
  // scale lands at the top edge, y = 0.
  return MapPosition{mapWidth * (u * s + 1.0) / 2.0, mapHeight - mapHeight * (v * s + 1.0) / 2.0};
}

MapView::MapView(const MapViewpoint& made, std::int16_t projectionType, int mapWidth, int mapHeight)
    : made_(made), current_(made), type_(projectionType), width_(mapWidth), height_(mapHeight) {}

// The current viewpoint is taken as given, without the clamping that SetCurrent applies.
MapView::MapView(const MapViewpoint& made, const MapViewpoint& current, std::int16_t projectionType, int mapWidth,
                 int mapHeight)
    : MapView(made, projectionType, mapWidth, mapHeight) {
  current_ = current;
}

MapProjection MapView::Projection() const {
  return MapProjection(current_.centerLatitude, current_.centerLongitude, current_.scale, type_);
}

// Every change of view goes through here. Latitude is clamped rather than carried over the pole,
// longitude is wrapped, and scale is clamped to 1 ... 200. Returning false when the normalised
// view equals the current one lets callers skip a redraw, e.g. when zooming in at scale 200.
bool MapView::SetCurrent(MapViewpoint next) {
  next.centerLatitude = std::clamp(next.centerLatitude, -90.0, 90.0);
  next.centerLongitude = WrapLongitude(next.centerLongitude);
  next.scale = std::clamp(next.scale, MIN_VIEW_SCALE, MAX_VIEW_SCALE);
  if (next == current_) return false;
  current_ = next;
  return true;
}

// held_ is empty when the drag starts off the globe; DragTo then uses the fallback turn.
void MapView::BeginDrag(MapPosition at) {
  dragging_ = true;
  dragStart_ = current_;
  dragFrom_ = at;
  held_ = PlaceOnMap(Projection(), width_, height_, at);
}

bool MapView::DragTo(MapPosition at) {
  if (!dragging_ || width_ <= 0 || height_ <= 0) return false;
  // Both positions are mapped with the projection at the drag's start, not the current one. Each
  // step is therefore measured from the start, and small moves do not add up error.
  const MapProjection start(dragStart_.centerLatitude, dragStart_.centerLongitude, dragStart_.scale, type_);
  double u = 0.0, v = 0.0, u0 = 0.0, v0 = 0.0;
  PositionToMap(start, width_, height_, at, u, v);
  PositionToMap(start, width_, height_, dragFrom_, u0, v0);
  MapViewpoint next = dragStart_;
  // Mollweide has no held-place solve: dragging right (u above u0) lowers the centre longitude, so
  // the map follows the pointer.
  if (type_ == PROJECTION_MOLLWEIDE) {
    // The centre longitude moves with the pointer: 1 in u is 180 degrees along the equator.
    next.centerLongitude = dragStart_.centerLongitude - 180.0 * (u - u0);
    return SetCurrent(next);
  }
  double distance = 0.0, sinB = 0.0, cosB = 1.0;
  GeoPoint centre;
  // The held place is put at the pointer's distance and bearing from a new centre, whose latitude
  // is chosen nearest the current one so successive steps stay continuous. The scale stays the
  // start's, as next keeps it.
  if (held_ && DistanceAndBearing(type_, u, v, distance, sinB, cosB) &&
      CentreSeeing(*held_, distance, sinB, cosB, current_.centerLatitude, centre)) {
    next.centerLatitude = centre.latitude;
    next.centerLongitude = centre.longitude;
    return SetCurrent(next);
  }
  // Off the globe: a quarter turn per map radius moved.
  next.centerLongitude = dragStart_.centerLongitude - 90.0 * (u - u0);
  // Moving the pointer up by 0.2 in v lowers the centre latitude by 18 degrees.
  next.centerLatitude = dragStart_.centerLatitude - 90.0 * (v - v0);
  return SetCurrent(next);
}

bool MapView::ZoomAbout(MapPosition at, double factor) {
  // Written as !(factor > 0) so that NaN is rejected as well as zero and negatives.
  if (!(factor > 0.0)) return false;
  const MapProjection before = Projection();
  const std::optional<GeoPoint> place = PlaceOnMap(before, width_, height_, at);
  MapViewpoint next = current_;
  // Clamped here as well, so the centre below is solved at the scale that will actually be used.
  next.scale = std::clamp(current_.scale * factor, MIN_VIEW_SCALE, MAX_VIEW_SCALE);
  // Mollweide zooms about the map centre only. Otherwise the same pixel is mapped at the new scale
  // and the centre is solved so the place seen there stays there. If no centre fits, the old
  // centre is kept.
  if (place && type_ != PROJECTION_MOLLWEIDE) {
    const MapProjection scaled(current_.centerLatitude, current_.centerLongitude, next.scale, type_);
    double u = 0.0, v = 0.0, distance = 0.0, sinB = 0.0, cosB = 1.0;
    PositionToMap(scaled, width_, height_, at, u, v);
    GeoPoint centre;
    if (DistanceAndBearing(type_, u, v, distance, sinB, cosB) &&
        CentreSeeing(*place, distance, sinB, cosB, current_.centerLatitude, centre)) {
      next.centerLatitude = centre.latitude;
      next.centerLongitude = centre.longitude;
    }
  }
  return SetCurrent(next);
}

bool MapView::Zoom(double factor) {
  if (!(factor > 0.0)) return false;
  MapViewpoint next = current_;
  // The scale is left unclamped here because SetCurrent clamps it.
  next.scale = current_.scale * factor;
  return SetCurrent(next);
}

bool MapView::Turn(double north, double east) {
  MapViewpoint next = current_;
  // SetCurrent clamps latitude at the pole and wraps longitude, so turning 10 east from 175 gives
  // -175.
  next.centerLatitude += north;
  next.centerLongitude += east;
  return SetCurrent(next);
}

bool MapView::RecentreOn(MapPosition at) {
  const std::optional<GeoPoint> place = PlaceOnMap(Projection(), width_, height_, at);
  if (!place) return false;
  MapViewpoint next = current_;
  next.centerLatitude = place->latitude;
  next.centerLongitude = place->longitude;
  return SetCurrent(next);
}

bool MapView::Reset() {
  // A reset always ends any drag, even when the view already matches the made one and false is
  // returned.
  dragging_ = false;
  if (current_ == made_) return false;
  current_ = made_;
  return true;
}

std::string MapView::StatusText() const {
  if (!Differs()) return {};
  return FormatText("View centre %.2f, %.2f  scale %.3g (image made at %.2f, %.2f  scale %.3g)",
                    current_.centerLatitude, current_.centerLongitude, current_.scale, made_.centerLatitude,
                    made_.centerLongitude, made_.scale);
}

// Only centre and scale are copied; the projection type and all other settings stay as they were.
void UseMapView(const MapViewpoint& view, ViewSettings& settings, Reporter& reporter) {
  settings.centerLatitude = view.centerLatitude;
  settings.centerLongitude = view.centerLongitude;
  settings.scale = view.scale;
  reporter.LogLine(
      FormatText("Use this view: centre %.2f, %.2f scale %.3g", view.centerLatitude, view.centerLongitude, view.scale));
}
