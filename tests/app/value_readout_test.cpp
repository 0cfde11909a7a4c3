// The value under the mouse: grid cell, value with units, latitude and longitude, read from a
// real file for an as-is image and through the cell index for a map.
#include "app/value_readout.h"

#include <gtest/gtest.h>

#include "report/recording_prompt.h"
#include "support/hvx_calls.h"
#include "window_test_fonts.h"

namespace {

class ValueReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(HvxIsError(OpenDataset(dataset, (SharedDataDir() + "/coads").c_str())));
    ASSERT_TRUE(dataset.ready);
  }
  void TearDown() override { CloseDataset(dataset); }

  // An image of SST (variable 0) as the request makes it: one pixel per cell, rows from the
  // top; lat/lon chosen (variables 3 and 4).
  std::shared_ptr<ImageDocument> AsIsDocument(std::int16_t magnification) {
    auto d = std::make_shared<ImageDocument>(180, 90, magnification);
    d->settings.pseudocolorVariable = 0;
    d->settings.latitudeVariable = 3;
    d->settings.longitudeVariable = 4;
    d->settings.currentRecord = 0;
    d->datasetName = dataset.path;
    return d;
  }

  ImageView LaidOut(std::shared_ptr<ImageDocument> d) {
    ImageView view(std::move(d));
    view.Layout(font, font, ProgramOptions{}, {800, 600}, FRAME_HEIGHT_BEFORE_PAINT);
    return view;
  }

  Dataset dataset;
  FixedFont font{16, 7};
};

TEST_F(ValueReadoutTest, AKnownCellOfAnAsIsImage) {
  ImageView view = LaidOut(AsIsDocument(2));
  const AreaRect& r = view.CurrentLayout().imageRect;
  // Row 45, column 11 shown twice as large: SST 26.69 Deg C at 1 N, 43 E in January.
  const auto readout = ReadValueAt(view, dataset, r.left + 2 * 11 + 1, r.top + 2 * 45);
  ASSERT_TRUE(readout);
  EXPECT_EQ(readout->row, 45);
  EXPECT_EQ(readout->column, 11);
  // Six significant digits, as %g gives them.
  EXPECT_EQ(readout->value.substr(0, 6), "26.692");
  EXPECT_EQ(readout->value.size(), 7u);
  EXPECT_EQ(readout->units, "Deg C");
  ASSERT_TRUE(readout->hasPosition);
  EXPECT_DOUBLE_EQ(readout->latitude, 1.0);
  EXPECT_DOUBLE_EQ(readout->longitude, 43.0);
  EXPECT_EQ(readout->Text(), "Row 45, column 11: " + readout->value + " Deg C  (latitude 1, longitude 43)");

  // Next to it, a land cell holds the fill value; outside the image nothing is read.
  const auto land = ReadValueAt(view, dataset, r.left + 2 * 10, r.top + 2 * 45);
  ASSERT_TRUE(land);
  EXPECT_EQ(land->column, 10);
  EXPECT_EQ(land->value, "missing");  // never the fill value as a number
  EXPECT_EQ(land->Text().substr(0, 27), "Row 45, column 10: missing ");
  EXPECT_FALSE(ReadValueAt(view, dataset, r.left - 1, r.top));
  EXPECT_FALSE(ReadValueAt(view, dataset, r.left, r.bottom));
}

TEST_F(ValueReadoutTest, ViewsCropsAndOtherFiles) {
  auto d = AsIsDocument(1);
  d->settings.latitudeVariable = -1;  // no position without lat/lon
  ImageView view = LaidOut(d);
  const AreaRect& r = view.CurrentLayout().imageRect;
  RecordingPrompt prompt;
  view.ToggleFlip(prompt);
  view.ToggleMirror(prompt);
  // The top-left window pixel of the turned image shows the bottom-right cell.
  const auto corner = ReadValueAt(view, dataset, r.left, r.top);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->row, 89);
  EXPECT_EQ(corner->column, 179);
  EXPECT_FALSE(corner->hasPosition);
  EXPECT_EQ(corner->Text().find("latitude"), std::string::npos);

  // Another file than the image's, or a cropped image: nothing.
  Dataset other = dataset;
  other.path = "/elsewhere/coads";
  EXPECT_FALSE(ReadValueAt(view, other, r.left, r.top));
  view.SetSelection({r.left, r.top, r.left + 10, r.top + 10});
  ASSERT_EQ(view.Crop(prompt), CropOutcome::Cropped);
  EXPECT_FALSE(ReadValueAt(view, dataset, r.left, r.top));
}

TEST_F(ValueReadoutTest, MapPixelsThroughTheCellIndex) {
  auto d = std::make_shared<ImageDocument>(4, 3, std::int16_t{1});
  d->settings = AsIsDocument(1)->settings;
  d->settings.renderingStyle = STYLE_GLOBE_POINT;
  d->datasetName = dataset.path;
  d->mapWidth = 4;
  d->mapHeight = 3;
  d->cellIndex = {-1, -1, -1, -1, -1, 45 * 180 + 11, -1, -1, -1, -1, -1, 89 * 180 + 179};
  ImageView view = LaidOut(d);
  const AreaRect& r = view.CurrentLayout().imageRect;
  const auto cell = ReadValueAt(view, dataset, r.left + 1, r.top + 1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->row, 45);
  EXPECT_EQ(cell->column, 11);
  EXPECT_DOUBLE_EQ(cell->longitude, 43.0);
  EXPECT_EQ(GridCellAt(view, 180, r.left + 3, r.top + 2), (PixelPoint{179, 89}));
  EXPECT_FALSE(ReadValueAt(view, dataset, r.left, r.top));  // unpainted
  d->cellIndex.clear();                                     // a map without cell index
  EXPECT_FALSE(ReadValueAt(view, dataset, r.left + 1, r.top + 1));
}

}  // namespace
