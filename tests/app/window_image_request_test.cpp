// The requests that make a window's image again: at another record and view, with the
// window's own settings rather than the program's current choices.
#include "app/window_image_request.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowImageRequestTest, TakesTheWindowsSettingsAtTheNewRecordAndView) {
  ProgramState state;
  state.dataset.ready = true;
  state.dataset.path = "/data/coads.hvx";
  state.dataset.lastRecord = 11;
  state.lists.recordLabel = {"none", "TIME", "DATE"};
  state.view.pseudocolorVariable = 7;  // the program has moved on since the image was made
  state.view.recordLabelVariable = 0;
  state.options.overlays = 0;

  ImageDocument shown;
  shown.datasetName = "/data/coads.hvx";
  shown.settings.pseudocolorVariable = 2;
  shown.settings.renderingStyle = STYLE_GLOBE_WARP;
  shown.settings.currentRecord = 4;
  shown.settings.recordLabelVariable = 1;
  shown.settings.centerLatitude = 10.0;
  shown.overlayFlags = OVERLAY_COASTLINES;

  const ImageRequest atRecord = WindowImageRequest(state, shown, 5);
  EXPECT_EQ(atRecord.settings.pseudocolorVariable, 2);
  EXPECT_EQ(atRecord.settings.currentRecord, 5);
  EXPECT_EQ(atRecord.settings.centerLatitude, 10.0);
  EXPECT_EQ(atRecord.overlays, OVERLAY_COASTLINES);
  EXPECT_EQ(atRecord.recordLabelName, "DATE");
  EXPECT_EQ(atRecord.dataset, &state.dataset);

  const ImageRequest turned = WindowImageRequest(state, shown, 4, {-30.0, 120.0, 50.0});
  EXPECT_EQ(turned.settings.centerLatitude, -30.0);
  EXPECT_EQ(turned.settings.centerLongitude, 120.0);
  EXPECT_EQ(turned.settings.scale, 50.0);
  EXPECT_EQ(MakeImageRequest(state).recordLabelName, "TIME");
}

TEST(WindowImageRequestTest, StepsStayWithinTheRecordsOfTheOpenFile) {
  ProgramState state;
  state.dataset.ready = true;
  state.dataset.path = "/data/coads.hvx";
  state.dataset.lastRecord = 11;
  ImageDocument shown;
  shown.datasetName = "/data/coads.hvx";
  shown.settings.currentRecord = 10;
  EXPECT_EQ(SteppedRecord(state, shown, 1), 11);
  EXPECT_EQ(SteppedRecord(state, shown, -3), 7);
  EXPECT_EQ(SteppedRecord(state, shown, 5), 11);  // held at the last record
  shown.settings.currentRecord = 11;
  EXPECT_EQ(SteppedRecord(state, shown, 1), std::nullopt);
  shown.settings.currentRecord = 0;
  EXPECT_EQ(SteppedRecord(state, shown, -1), std::nullopt);
  shown.datasetName = "/data/other.hvx";  // no longer the open file
  EXPECT_EQ(SteppedRecord(state, shown, 1), std::nullopt);
}

}  // namespace
