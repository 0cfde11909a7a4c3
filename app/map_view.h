// A Globe image window's own view of the globe: the centre and scale it shows now, beside the
// ones its image was made with. The mouse and keys of the window turn and zoom it; nothing
// here touches the program's settings except "Use this view".
//
// Positions on the map are bitmap coordinates of the map drawing area (x to the right, y down,
// pixel (i, j) covering i <= x < i + 1, j <= y < j + 1), so the window passes where the
// pointer lies over the bitmap whatever the display's magnification, flip or mirror.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/projections.h"
#include "imaging/view_settings.h"
#include "report/prompt.h"

// The window's own scale goes beyond the dialog's 1 ... 10, so that a fine grid can be looked
// at region by region.
inline constexpr double MIN_VIEW_SCALE = 1.0;
inline constexpr double MAX_VIEW_SCALE = 200.0;
// One wheel notch, or one Ctrl+'+' / Ctrl+'-', zooms by this factor.
inline constexpr double ZOOM_STEP = 1.25;
// Ctrl+arrow turns the globe by this many degrees.
inline constexpr double TURN_STEP_DEGREES = 10.0;

struct MapViewpoint {
  double centerLatitude = 38.0;
  double centerLongitude = -78.0;
  double scale = 1.0;
  bool operator==(const MapViewpoint&) const = default;
};

struct GeoPoint {
  double latitude = 0.0;
  double longitude = 0.0;
};

struct MapPosition {
  double x = 0.0;
  double y = 0.0;
};

// The viewpoint of an image's settings.
MapViewpoint ViewpointOf(const ViewSettings& settings);

// The place on the globe shown at a map position, or nothing where the map shows no globe.
std::optional<GeoPoint> PlaceOnMap(const MapProjection& projection, int mapWidth, int mapHeight, MapPosition at);
// Where a place is drawn on the map (continuous bitmap coordinates), or nothing when hidden.
std::optional<MapPosition> PositionOnMap(const MapProjection& projection, int mapWidth, int mapHeight, GeoPoint place);

class MapView {
 public:
  MapView() = default;
  MapView(const MapViewpoint& made, std::int16_t projectionType, int mapWidth, int mapHeight);
  // A view at current of an image first made at made (the same image at another record).
  MapView(const MapViewpoint& made, const MapViewpoint& current, std::int16_t projectionType, int mapWidth,
          int mapHeight);

  const MapViewpoint& Current() const { return current_; }
  const MapViewpoint& Made() const { return made_; }
  bool Differs() const { return !(current_ == made_); }
  std::int16_t ProjectionType() const { return type_; }
  MapProjection Projection() const;

  // Right-button drag: the place under the pointer at the start stays under it. Where the
  // drag starts off the globe the view turns by the distance moved instead; a Mollweide map
  // moves its centre longitude only. DragTo returns whether the view changed.
  void BeginDrag(MapPosition at);
  bool DragTo(MapPosition at);
  void EndDrag() { dragging_ = false; }
  bool Dragging() const { return dragging_; }

  // Zooms by factor (scale kept within 1 ... 200) keeping the place under the position where
  // it is; off the globe, about the map centre.
  bool ZoomAbout(MapPosition at, double factor);
  // Zooms about the map centre.
  bool Zoom(double factor);
  // Turns the centre north and east by the given degrees (latitude kept within -90 ... 90,
  // longitude wrapped into -180 ... 180).
  bool Turn(double north, double east);
  // Centres the view on the place at the position; false off the globe.
  bool RecentreOn(MapPosition at);
  // Back to the viewpoint the image was made with.
  bool Reset();

  // The status bar's text while the view differs from the one the image was made with, e.g.
  // "View centre 12.50, -30.00  scale 2.44 (image made at 38.00, -78.00  scale 1)"; empty
  // otherwise.
  std::string StatusText() const;

 private:
  bool SetCurrent(MapViewpoint next);

  MapViewpoint made_;
  MapViewpoint current_;
  std::int16_t type_ = PROJECTION_ORTHOGRAPHIC;
  int width_ = 0;
  int height_ = 0;
  bool dragging_ = false;
  MapViewpoint dragStart_;
  MapPosition dragFrom_;
  std::optional<GeoPoint> held_;  // the place under the pointer when the drag began
};

// "Use this view": the window's centre and scale become the program's, and the log says so
// ("Use this view: centre 12.50, -30.00 scale 2.44").
void UseMapView(const MapViewpoint& view, ViewSettings& settings, Reporter& reporter);
