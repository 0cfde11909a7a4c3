#include "imaging/overlays.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "imaging/map_geometry.h"
#include "report/recording_prompt.h"

namespace {

constexpr std::int16_t ORTHOGRAPHIC = PROJECTION_ORTHOGRAPHIC;
constexpr std::int16_t MOLLWEIDE = PROJECTION_MOLLWEIDE;

class RecordingTarget : public PolylineTarget {
 public:
  int MapWidth() const override { return 400; }
  int MapHeight() const override { return 400; }
  void DrawPolyline(const PixelPoint* points, int count) override { lines.emplace_back(points, points + count); }
  std::vector<std::vector<PixelPoint>> lines;
};

class CancelAfter : public DrawingCancel {
 public:
  explicit CancelAfter(int checks) : left_(checks) {}
  std::int16_t CheckDrawingCancel() override { return --left_ < 0 ? 1 : 0; }

 private:
  int left_;
};

using Segment = std::vector<std::pair<float, float>>;  // (lon, lat)

// Writes a coastline file; `cut` drops that many bytes from its end.
std::string WriteCoastFile(const std::vector<Segment>& segments, std::size_t cut = 0) {
  std::vector<unsigned char> bytes;
  auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);  // the test machine is little-endian
  };
  for (const Segment& s : segments) {
    const auto count = static_cast<std::int16_t>(s.size());
    put(&count, 2);
    for (auto [lon, lat] : s) {
      put(&lon, 4);
      put(&lat, 4);
    }
  }
  bytes.resize(bytes.size() - cut);
  const std::string name =
      testing::TempDir() + "coast_" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return name;
}

MapProjection Centre(double lat, double lon, std::int16_t type, double scale = 1.0) {
  return MapProjection(lat, lon, scale, type);
}

Segment Equator(std::vector<float> longitudes) {
  Segment s;
  for (float lon : longitudes) s.emplace_back(lon, 0.0f);
  return s;
}

TEST(Overlays, MapToPixelAndBack) {
  EXPECT_EQ(MapToPixel(-1.0, 1.0, 340, 200), (PixelPoint{0, 0}));
  EXPECT_EQ(MapToPixel(0.0, 0.0, 340, 200), (PixelPoint{170, 100}));
  EXPECT_EQ(MapToPixel(0.999, -0.999, 340, 200), (PixelPoint{339, 199}));
  EXPECT_EQ(MapToPixel(-1.005, 1.005, 340, 200), (PixelPoint{0, 0}));  // truncated toward zero
  EXPECT_EQ(MapToPixel(-1.1, 0.0, 340, 200), (PixelPoint{-17, 100}));
  EXPECT_EQ(MapToPixel(NAN, 1e300, 340, 200), (PixelPoint{-MAP_PIXEL_LIMIT, -MAP_PIXEL_LIMIT}));
  double u = 0, v = 0;
  PixelToMap(170, 50, 340, 200, u, v);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.5);
}

TEST(Overlays, LongSegmentIsDrawnInJoinedPieces) {
  // Centred on (0, 0) the equator from -50 to 49 is visible throughout.
  std::vector<float> lons;
  for (int i = 0; i < 100; ++i) lons.push_back(static_cast<float>(i - 50));
  const std::string file = WriteCoastFile({Equator({-10, 0, 10}), Equator(lons)});
  RecordingTarget target;
  PolylinePen pen(target);
  const MapProjection params = Centre(0, 0, ORTHOGRAPHIC);
  NeverCancel never;
  ASSERT_EQ(DrawCoastlines(pen, params, file, never), OVERLAY_DONE);
  ASSERT_EQ(target.lines.size(), 4u);
  EXPECT_EQ(target.lines[0].size(), 3u);
  EXPECT_EQ(target.lines[1].size(), 48u);
  EXPECT_EQ(target.lines[2].size(), 48u);
  EXPECT_EQ(target.lines[3].size(), 6u);
  EXPECT_EQ(target.lines[2].front(), target.lines[1].back());  // point 48 drawn twice
  EXPECT_EQ(target.lines[3].front(), target.lines[2].back());  // point 95 drawn twice
  EXPECT_EQ(target.lines[1].front(), MapToPixel(std::sin(-50 * std::numbers::pi / 180), 0.0, 400, 400));
}

TEST(Overlays, LinesBreakAtTheSeamAndTheHorizon) {
  NeverCancel never;
  const std::string seam = WriteCoastFile({Equator({178, 179, -179, -178})});
  {
    // Centred on the pole the Mollweide map is the ordinary one, its seam at 180.
    RecordingTarget target;
    PolylinePen pen(target);
    const MapProjection params = Centre(90, 0, MOLLWEIDE);
    ASSERT_EQ(DrawCoastlines(pen, params, seam, never), OVERLAY_DONE);
    ASSERT_EQ(target.lines.size(), 2u);
    EXPECT_EQ(target.lines[0].size(), 2u);
    EXPECT_GT(target.lines[0].back().x, 390);
    EXPECT_LT(target.lines[1].front().x, 10);
  }
  {
    // The same points seen from (0, 180) join up.
    RecordingTarget target;
    PolylinePen pen(target);
    const MapProjection params = Centre(0, 180, ORTHOGRAPHIC);
    ASSERT_EQ(DrawCoastlines(pen, params, seam, never), OVERLAY_DONE);
    ASSERT_EQ(target.lines.size(), 1u);
    EXPECT_EQ(target.lines[0].size(), 4u);
  }
  {
    // Behind the globe the line breaks and resumes where it reappears.
    RecordingTarget target;
    PolylinePen pen(target);
    const MapProjection params = Centre(0, 0, ORTHOGRAPHIC);
    const std::string behind = WriteCoastFile({Equator({70, 80, 95, 100, 85, 75})});
    ASSERT_EQ(DrawCoastlines(pen, params, behind, never), OVERLAY_DONE);
    ASSERT_EQ(target.lines.size(), 2u);
    EXPECT_EQ(target.lines[0].size(), 2u);
    EXPECT_EQ(target.lines[1].size(), 2u);
  }
}

TEST(Overlays, AzimuthalLinesBreakAtTheAntipode) {
  // Centred on (0, 0) the antipode (0, 180) is spread over the whole rim of the disc. A line
  // passing it at one degree reaches the rim on one side and goes on from the other; it is
  // broken there instead of being drawn across the disc. Far from the antipode nothing
  // changes: the same path shifted 40 degrees west stays one line.
  constexpr std::int16_t AZIMUTHAL = 0;
  const Segment nearAntipode = {{179, -6}, {179, -3}, {179, 0}, {179, 3}, {179, 6}};
  const Segment farFromIt = {{139, -6}, {139, -3}, {139, 0}, {139, 3}, {139, 6}};
  NeverCancel never;
  struct Case {
    Segment segment;
    std::size_t lines;
  };
  for (const Case& c : {Case{nearAntipode, 2}, Case{farFromIt, 1}}) {
    RecordingTarget target;
    PolylinePen pen(target);
    const MapProjection params = Centre(0, 0, AZIMUTHAL);
    ASSERT_EQ(DrawCoastlines(pen, params, WriteCoastFile({c.segment}), never), OVERLAY_DONE);
    EXPECT_EQ(target.lines.size(), c.lines);
    for (const auto& line : target.lines) {
      for (std::size_t i = 1; i < line.size(); ++i) {
        EXPECT_LT(std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y), 40.0)
            << "a step of the line crosses the map";
      }
    }
  }
}

TEST(Overlays, CoastFileEdgeCases) {
  NeverCancel never;
  const MapProjection params = Centre(0, 0, ORTHOGRAPHIC);
  RecordingTarget target;
  PolylinePen pen(target);
  // Missing, empty, and with an empty segment.
  EXPECT_EQ(DrawCoastlines(pen, params, testing::TempDir() + "no/such/COASTLINE.BIN", never), OVERLAY_NO_COAST_FILE);
  EXPECT_EQ(DrawCoastlines(pen, params, WriteCoastFile({}), never), OVERLAY_DONE);
  EXPECT_TRUE(target.lines.empty());

  // A file that ends inside its second segment draws the points it holds and stops.
  const std::string cut = WriteCoastFile({Equator({0, 5}), Equator({10, 20, 30, 40, 50})}, 12);
  EXPECT_EQ(DrawCoastlines(pen, params, cut, never), OVERLAY_DONE);
  ASSERT_EQ(target.lines.size(), 2u);
  EXPECT_EQ(target.lines[1].size(), 3u);

  // A cancel after the first segment stops the drawing.
  target.lines.clear();
  CancelAfter cancel(1);
  const std::string three = WriteCoastFile({Equator({0, 5}), Equator({10, 20}), Equator({30, 40})});
  EXPECT_EQ(DrawCoastlines(pen, params, three, cancel), OVERLAY_CANCELLED);
  EXPECT_EQ(target.lines.size(), 2u);
}

TEST(Overlays, FiducialLinesOnTheMollweideMap) {
  // Meridians: 61 points each, two pieces. Parallels run 0 ... 360 and break once at the
  // seam into 91 and 90 points, two pieces each.
  RecordingTarget target;
  PolylinePen pen(target);
  const MapProjection params = Centre(90, 0, MOLLWEIDE);
  NeverCancel never;
  ASSERT_EQ(DrawFiducialLines(pen, params, never), OVERLAY_DONE);
  EXPECT_EQ(target.lines.size(), 8u * 2 + 9u * 4);
  CancelAfter cancel(2);
  target.lines.clear();
  EXPECT_EQ(DrawFiducialLines(pen, params, cancel), OVERLAY_CANCELLED);
  EXPECT_EQ(target.lines.size(), 3u * 2);
}

int WhitePixels(const OverlayMask& mask) {
  int n = 0;
  for (std::uint8_t b : mask.Bytes()) n += b == OverlayMask::WHITE;
  return n;
}

TEST(Overlays, DrawOverlaysDrawsTheSwitchedOnOverlaysWithTheImagesProjection) {
  const MapProjection own = Centre(10, 20, MOLLWEIDE, 2.0);
  RecordingPrompt reporter;
  OverlayServices services;
  services.coastFileName = testing::TempDir() + "missing/COASTLINE.BIN";
  services.reporter = &reporter;

  // Both switches off: an all-black mask of the image's size, nothing logged.
  OverlayMask mask = DrawOverlays(120, 90, 0, own, services);
  EXPECT_EQ(mask.Width(), 120);
  EXPECT_EQ(mask.Height(), 90);
  EXPECT_EQ(WhitePixels(mask), 0);
  EXPECT_TRUE(reporter.LogLines().empty());

  // Both on with the coast file missing: the graticule is drawn with the image's own
  // projection and the missing file is logged.
  mask = DrawOverlays(120, 90, OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES, own, services);
  EXPECT_EQ(reporter.LogLines(), std::vector<std::string>{"Cannot open coast data file " + services.coastFileName});
  OverlayMask expected(120, 90);
  MaskPolylineTarget target(expected);
  PolylinePen pen(target);
  NeverCancel never;
  DrawFiducialLines(pen, own, never);
  EXPECT_GT(WhitePixels(expected), 100);
  EXPECT_EQ(mask.Bytes(), expected.Bytes());
}

TEST(Overlays, ShippedCoastlinesAreReadable) {
  // The build copies COASTLINE.BIN beside the executables.
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string name = (std::filesystem::path(self).parent_path() / "COASTLINE.BIN").string();
  std::FILE* f = std::fopen(name.c_str(), "rb");
  ASSERT_NE(f, nullptr) << name;
  int segments = 0;
  long points = 0;
  std::int16_t count = 0;
  while (std::fread(&count, 2, 1, f) == 1) {
    ASSERT_GT(count, 1);
    for (int i = 0; i < count; ++i) {
      float lonLat[2];
      ASSERT_EQ(std::fread(lonLat, 4, 2, f), 2u);
      ASSERT_LE(std::fabs(lonLat[0]), 180.0f);
      ASSERT_LE(std::fabs(lonLat[1]), 90.0f);
    }
    ++segments;
    points += count;
  }
  std::fclose(f);
  EXPECT_GT(segments, 100);
  EXPECT_GT(points, 10000);

  OverlayServices services;
  services.coastFileName = name;
  EXPECT_GT(WhitePixels(DrawOverlays(200, 200, OVERLAY_COASTLINES, MapProjection(), services)), 500);
}

}  // namespace
