// A Globe window's own view: dragging keeps the place under the pointer, zooming keeps the
// place under the pointer, keys turn, reset and "Use this view".
#include "app/map_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app_test_support.h"

namespace {

constexpr int SIZE = 400;

// Where the place that lay at `from` in the view before lies in the view now.
std::optional<MapPosition> Follow(const MapProjection& before, const MapView& now, MapPosition from) {
  const std::optional<GeoPoint> place = PlaceOnMap(before, SIZE, SIZE, from);
  if (!place) return std::nullopt;
  return PositionOnMap(now.Projection(), SIZE, SIZE, *place);
}

TEST(MapViewTest, PlaceOnMapInvertsTheProjection) {
  // Centre (38, -78): the point 10 degrees north lies straight above the centre.
  const MapProjection ortho(38.0, -78.0, 1.0, PROJECTION_ORTHOGRAPHIC);
  const std::optional<MapPosition> north = PositionOnMap(ortho, SIZE, SIZE, {48.0, -78.0});
  ASSERT_TRUE(north);
  EXPECT_NEAR(north->x, 200.0, 1e-6);
  EXPECT_NEAR(north->y, 200.0 - 200.0 * std::sin(10.0 * DEGREES_TO_RADIANS), 1e-6);
  for (std::int16_t type : {PROJECTION_AZIMUTHAL, PROJECTION_ORTHOGRAPHIC, PROJECTION_MOLLWEIDE}) {
    const MapProjection projection(-20.0, 140.0, 1.7, type);
    for (MapPosition at : {MapPosition{200, 200}, MapPosition{130.5, 260.25}, MapPosition{300, 90}}) {
      const std::optional<GeoPoint> place = PlaceOnMap(projection, SIZE, SIZE, at);
      ASSERT_TRUE(place) << type;
      const std::optional<MapPosition> back = PositionOnMap(projection, SIZE, SIZE, *place);
      ASSERT_TRUE(back) << type;
      EXPECT_NEAR(back->x, at.x, 1e-6) << type;
      EXPECT_NEAR(back->y, at.y, 1e-6) << type;
    }
  }
  // Off the orthographic disc there is no globe.
  EXPECT_FALSE(PlaceOnMap(ortho, SIZE, SIZE, {2, 2}));
}

TEST(MapViewTest, DragKeepsThePlaceUnderThePointer) {
  struct Case {
    std::int16_t type;
    MapViewpoint start;
    MapPosition from, to;
  };
  const Case cases[] = {
      {PROJECTION_ORTHOGRAPHIC, {38, -78, 1}, {200, 200}, {260, 150}},
      {PROJECTION_ORTHOGRAPHIC, {38, -78, 1}, {120, 300}, {330, 110}},
      {PROJECTION_ORTHOGRAPHIC, {-60, 170, 3}, {210, 190}, {150, 240}},
      // Across a pole and across the date line.
      {PROJECTION_ORTHOGRAPHIC, {80, 175, 1}, {200, 300}, {200, 60}},
      {PROJECTION_AZIMUTHAL, {0, 0, 1}, {250, 220}, {100, 330}},
      {PROJECTION_AZIMUTHAL, {45, -120, 2}, {200, 200}, {215, 180}},
  };
  for (const Case& c : cases) {
    MapView view(c.start, c.type, SIZE, SIZE);
    const MapProjection before = view.Projection();
    view.BeginDrag(c.from);
    // Through a few positions on the way: each one is measured from the drag's start.
    for (int step = 1; step <= 4; ++step) {
      const MapPosition at{c.from.x + (c.to.x - c.from.x) * step / 4, c.from.y + (c.to.y - c.from.y) * step / 4};
      EXPECT_TRUE(view.DragTo(at));
      const std::optional<MapPosition> now = Follow(before, view, c.from);
      ASSERT_TRUE(now) << c.type << " step " << step;
      EXPECT_NEAR(now->x, at.x, 1e-6) << c.type << " step " << step;
      EXPECT_NEAR(now->y, at.y, 1e-6) << c.type << " step " << step;
    }
    view.EndDrag();
    EXPECT_TRUE(view.Differs());
    EXPECT_EQ(view.Current().scale, c.start.scale);
    EXPECT_GE(view.Current().centerLatitude, -90.0);
    EXPECT_LE(view.Current().centerLatitude, 90.0);
    EXPECT_GE(view.Current().centerLongitude, -180.0);
    EXPECT_LE(view.Current().centerLongitude, 180.0);
  }
}

TEST(MapViewTest, DragOffTheGlobeAndOnMollweideTurnsByTheDistance) {
  // Started outside the orthographic disc: a quarter turn per map radius.
  MapView ortho({0, 0, 1}, PROJECTION_ORTHOGRAPHIC, SIZE, SIZE);
  ortho.BeginDrag({5, 5});
  EXPECT_TRUE(ortho.DragTo({105, 5}));
  EXPECT_NEAR(ortho.Current().centerLongitude, -45.0, 1e-9);
  EXPECT_NEAR(ortho.Current().centerLatitude, 0.0, 1e-9);
  // Mollweide: the centre longitude only, 180 degrees per map half-width, wrapped.
  MapView mollweide({10, 170, 1}, PROJECTION_MOLLWEIDE, SIZE, SIZE);
  mollweide.BeginDrag({200, 200});
  EXPECT_TRUE(mollweide.DragTo({150, 260}));
  EXPECT_NEAR(mollweide.Current().centerLongitude, -145.0, 1e-9);
  EXPECT_NEAR(mollweide.Current().centerLatitude, 10.0, 1e-9);
  // No drag begun: nothing moves.
  MapView idle({0, 0, 1}, PROJECTION_ORTHOGRAPHIC, SIZE, SIZE);
  EXPECT_FALSE(idle.DragTo({300, 300}));
}

TEST(MapViewTest, ZoomKeepsThePlaceUnderThePointerWithinTheScaleLimits) {
  for (std::int16_t type : {PROJECTION_ORTHOGRAPHIC, PROJECTION_AZIMUTHAL}) {
    MapView view({38, -78, 1}, type, SIZE, SIZE);
    const MapPosition at{290, 140};
    for (int notch = 0; notch < 6; ++notch) {
      const MapProjection before = view.Projection();
      EXPECT_TRUE(view.ZoomAbout(at, ZOOM_STEP));
      const std::optional<MapPosition> now = Follow(before, view, at);
      ASSERT_TRUE(now);
      EXPECT_NEAR(now->x, at.x, 1e-6);
      EXPECT_NEAR(now->y, at.y, 1e-6);
    }
    EXPECT_NEAR(view.Current().scale, std::pow(ZOOM_STEP, 6), 1e-9);
  }
  MapView view({0, 0, 150}, PROJECTION_ORTHOGRAPHIC, SIZE, SIZE);
  EXPECT_TRUE(view.Zoom(4.0));
  EXPECT_EQ(view.Current().scale, MAX_VIEW_SCALE);
  EXPECT_FALSE(view.Zoom(2.0));  // already at the largest scale
  EXPECT_TRUE(view.Zoom(1e-6));
  EXPECT_EQ(view.Current().scale, MIN_VIEW_SCALE);
  // Zooming about the centre keeps the centre.
  EXPECT_EQ(view.Current().centerLatitude, 0.0);
  EXPECT_EQ(view.Current().centerLongitude, 0.0);
}

TEST(MapViewTest, KeysRecentreAndReset) {
  MapView view({85, 175, 2}, PROJECTION_ORTHOGRAPHIC, SIZE, SIZE);
  EXPECT_FALSE(view.Differs());
  EXPECT_EQ(view.StatusText(), "");
  EXPECT_TRUE(view.Turn(TURN_STEP_DEGREES, TURN_STEP_DEGREES));
  EXPECT_EQ(view.Current().centerLatitude, 90.0);     // held at the pole
  EXPECT_EQ(view.Current().centerLongitude, -175.0);  // wrapped round
  EXPECT_EQ(view.StatusText(), "View centre 90.00, -175.00  scale 2 (image made at 85.00, 175.00  scale 2)");
  EXPECT_TRUE(view.Reset());
  EXPECT_FALSE(view.Reset());
  EXPECT_EQ(view.Current(), view.Made());

  // Re-centring puts the place under the pointer in the middle of the map.
  MapView other({38, -78, 1}, PROJECTION_ORTHOGRAPHIC, SIZE, SIZE);
  const MapProjection before = other.Projection();
  const MapPosition at{260, 120};
  EXPECT_TRUE(other.RecentreOn(at));
  const std::optional<MapPosition> now = Follow(before, other, at);
  ASSERT_TRUE(now);
  EXPECT_NEAR(now->x, 200.0, 1e-6);
  EXPECT_NEAR(now->y, 200.0, 1e-6);
  EXPECT_FALSE(other.RecentreOn({1, 1}));  // off the globe
}

class UseMapViewTest : public ReportingTest {};

TEST_F(UseMapViewTest, CopiesCentreAndScaleIntoTheSettingsAndLogs) {
  ViewSettings settings;
  settings.projectionType = PROJECTION_AZIMUTHAL;
  UseMapView({12.5, -30.0, 24.4140625}, settings, reporter);
  EXPECT_EQ(settings.centerLatitude, 12.5);
  EXPECT_EQ(settings.centerLongitude, -30.0);
  EXPECT_EQ(settings.scale, 24.4140625);
  EXPECT_EQ(settings.projectionType, PROJECTION_AZIMUTHAL);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "Use this view: centre 12.50, -30.00 scale 24.4");
}

}  // namespace
