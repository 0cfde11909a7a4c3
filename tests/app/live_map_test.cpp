// Drawing a Globe window's map again for another view: the exact frame is the map the image
// request makes for that view, previews come from a thinned grid, and a newer request stops
// the frame being drawn.
#include "app/live_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/program_state.h"
#include "app/window_image_request.h"
#include "report/recording_prompt.h"
#include "support/hvx_calls.h"

namespace {

class LiveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenProgramDataset(state, (SharedDataDir() + "/coads.hvx").c_str()), HVX_OK);
    ViewSettings& vs = state.view;
    vs.pseudocolorVariable = FindChoice(state.lists.pseudocolor, "SST");
    vs.latitudeVariable = FindChoice(state.lists.latitude, "LAT");
    vs.longitudeVariable = FindChoice(state.lists.longitude, "LON");
    vs.renderingStyle = STYLE_GLOBE_BILINEAR;
    vs.mapWidth = 200;
    vs.mapHeight = 160;
    state.options.overlays = OVERLAY_FIDUCIAL_LINES;
  }
  void TearDown() override { CloseProgramDataset(state); }

  std::shared_ptr<ImageDocument> Run() {
    ImageServices services{prompt};
    return RunImageRequest(state, services);
  }

  RecordingPrompt prompt;
  ProgramState state;
};

TEST_F(LiveMapTest, ExactFrameIsTheImageRequestsMapForThatView) {
  const std::shared_ptr<ImageDocument> shown = Run();
  ASSERT_TRUE(shown);
  std::unique_ptr<LiveMapSource> source = LiveMapSource::Read(WindowImageRequest(state, *shown, 0), *shown, prompt);
  ASSERT_TRUE(source);
  NeverCancel never;
  // At the image's own view the frame is the image itself.
  const LiveFrame same = source->Draw(ViewpointOf(shown->settings), false, never);
  EXPECT_EQ(same.map.Bytes(), shown->bitmap.Bytes());
  EXPECT_EQ(same.overlay.Bytes(), shown->overlay.Bytes());
  EXPECT_EQ(same.cellIndex, shown->cellIndex);

  // At another view it is what Run makes for that view.
  const MapViewpoint turned{-12.5, 151.25, 2.5};
  const LiveFrame frame = source->Draw(turned, false, never);
  state.view.centerLatitude = turned.centerLatitude;
  state.view.centerLongitude = turned.centerLongitude;
  state.view.scale = turned.scale;
  const std::shared_ptr<ImageDocument> expected = Run();
  ASSERT_TRUE(expected);
  EXPECT_EQ(frame.map.Bytes(), expected->bitmap.Bytes());
  EXPECT_EQ(frame.overlay.Bytes(), expected->overlay.Bytes());
  EXPECT_EQ(frame.cellIndex, expected->cellIndex);
  EXPECT_NE(frame.map.Bytes(), shown->bitmap.Bytes());

  // A preview is a whole map of the same size, without the cells behind its pixels.
  const LiveFrame preview = source->Draw(turned, true, never);
  EXPECT_EQ(preview.map.Width(), 200);
  EXPECT_EQ(preview.map.Height(), 160);
  EXPECT_TRUE(preview.cellIndex.empty());
}

// Overlays asked for finer (a screen of two device pixels to a window pixel) are drawn finer in
// every exact frame too, as the image request draws them for that view.
TEST_F(LiveMapTest, FineOverlaysFollowTheView) {
  ImageServices services{prompt};
  ImageRequest request = MakeImageRequest(state);
  request.overlayScale = 2;
  const std::shared_ptr<ImageDocument> shown = MakeRequestedImage(state, request, services);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->fineOverlay.Width(), 400);
  ASSERT_EQ(shown->fineOverlay.Height(), 320);
  ImageRequest again = WindowImageRequest(state, *shown, 0);
  again.overlayScale = 2;
  std::unique_ptr<LiveMapSource> source = LiveMapSource::Read(again, *shown, prompt);
  ASSERT_TRUE(source);
  NeverCancel never;
  const MapViewpoint turned{-12.5, 151.25, 2.5};
  const LiveFrame frame = source->Draw(turned, false, never);
  state.view.centerLatitude = turned.centerLatitude;
  state.view.centerLongitude = turned.centerLongitude;
  state.view.scale = turned.scale;
  request = MakeImageRequest(state);
  request.overlayScale = 2;
  const std::shared_ptr<ImageDocument> expected = MakeRequestedImage(state, request, services);
  ASSERT_TRUE(expected);
  EXPECT_EQ(frame.fineOverlay.Bytes(), expected->fineOverlay.Bytes());
  EXPECT_NE(frame.fineOverlay.Bytes(), shown->fineOverlay.Bytes());
}

TEST(ThinGridsTest, KeepsEveryKthRowAndColumn) {
  RenderGrids grids;
  grids.rows = 5;
  grids.columns = 7;
  for (int i = 0; i < 35; ++i) {
    grids.latitude.push_back(static_cast<float>(i));
    grids.longitude.push_back(static_cast<float>(100 + i));
    grids.values.push_back(static_cast<float>(200 + i));
  }
  const RenderGrids thin = ThinGrids(grids, 3);
  EXPECT_EQ(thin.rows, 2u);
  EXPECT_EQ(thin.columns, 3u);
  EXPECT_EQ(thin.values, (std::vector<float>{200, 203, 206, 221, 224, 227}));
  EXPECT_EQ(thin.latitude, (std::vector<float>{0, 3, 6, 21, 24, 27}));
  // Separable grids keep one latitude per row and one longitude per column.
  RenderGrids separable;
  separable.rows = 4;
  separable.columns = 5;
  separable.separable = true;
  separable.latitude = {1, 2, 3, 4};
  separable.longitude = {10, 20, 30, 40, 50};
  separable.values.assign(20, 7.0f);
  const RenderGrids thinned = ThinGrids(separable, 2);
  EXPECT_EQ(thinned.latitude, (std::vector<float>{1, 3}));
  EXPECT_EQ(thinned.longitude, (std::vector<float>{10, 30, 50}));
  EXPECT_EQ(thinned.values.size(), 6u);
}

TEST_F(LiveMapTest, RendererAnswersTheNewestRequest) {
  const std::shared_ptr<ImageDocument> shown = Run();
  ASSERT_TRUE(shown);
  std::unique_ptr<LiveMapSource> source = LiveMapSource::Read(WindowImageRequest(state, *shown, 0), *shown, prompt);
  ASSERT_TRUE(source);
  NeverCancel never;
  const MapViewpoint last{40.0, 20.0, 3.0};
  const LiveFrame expected = source->Draw(last, false, never);

  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<LiveFrame> frames;
  LiveRenderer renderer(std::move(source), [&](LiveFrame frame) {
    std::lock_guard lock(mutex);
    frames.push_back(std::move(frame));
    arrived.notify_all();
  });
  for (int i = 0; i < 20; ++i) renderer.Ask({i * 3.0, i * 5.0, 1.0}, true);
  const std::uint64_t ticket = renderer.Ask(last, false);
  EXPECT_EQ(renderer.LatestTicket(), ticket);
  std::unique_lock lock(mutex);
  ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(20),
                               [&] { return !frames.empty() && frames.back().ticket == ticket; }));
  const LiveFrame& final = frames.back();
  EXPECT_TRUE(final.finished);
  EXPECT_FALSE(final.preview);
  EXPECT_EQ(final.map.Bytes(), expected.map.Bytes());
  // Tickets only grow; requests that waited behind newer ones were never drawn.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i - 1].ticket, frames[i].ticket);
  EXPECT_LT(frames.size(), 21u);
}

}  // namespace
