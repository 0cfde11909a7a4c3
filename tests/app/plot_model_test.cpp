// Plots read from the real files: a cell's values through the records (gaps for missing
// values, dates for EPOCH labels), more cells in one plot, a line across an image, and the
// numbers as comma-separated values.
#include "app/plot_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/plot_csv.h"
#include "app/plot_layout.h"
#include "app/program_state.h"
#include "imaging/cell_series.h"
#include "support/hvx_calls.h"
#include "window_test_fonts.h"

namespace {

class PlotModelTest : public ::testing::Test {
 protected:
  void Open(const char* name) {
    ASSERT_FALSE(HvxIsError(OpenProgramDataset(state, (SharedDataDir() + "/" + name).c_str())));
    ASSERT_TRUE(state.dataset.ready);
  }
  void TearDown() override {
    if (state.dataset.handleValid) CloseProgramDataset(state);
  }
  // One value read on its own, as the value read-out reads it.
  float SingleValue(HvxLong v, HvxLong record, HvxLong row, HvxLong column) {
    HvxLong indices[HVX_MAX_DIMS] = {row, column};
    float value = 0;
    EXPECT_FALSE(
        HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, state.dataset.handle, ITEM_ZVAR, v, ITEM_ZVAR_RECNUMBER, record,
                           ITEM_ZVAR_DIMINDICES, indices, OP_GET, ITEM_ZVAR_DATA, static_cast<void*>(&value), OP_END)));
    return value;
  }
  int Label(const char* name) { return FindChoice(state.lists.recordLabel, name); }

  ProgramState state;
  std::string why;
};

TEST_F(PlotModelTest, CellSeriesReadsEveryRecordInOneRequest) {
  Open("coads");
  CellSeries s;
  ASSERT_EQ(ReadCellSeries(state.dataset.handle, 0, 45, 11, 0, 12, s), HVX_OK);
  ASSERT_EQ(s.values.size(), 12u);
  EXPECT_EQ(s.type, REAL4);
  EXPECT_EQ(s.requestCount, 2);  // the variable's facts, then one hyper read
  for (int r = 0; r < 12; ++r) EXPECT_EQ(static_cast<float>(s.values[r]), SingleValue(0, r, 45, 11));
  // Past the last record written: gaps. LAT has no record variance: its one value throughout.
  ASSERT_FALSE(HvxIsError(ReadCellSeries(state.dataset.handle, 0, 45, 11, 10, 5, s)));
  EXPECT_FALSE(std::isnan(s.values[1]));
  EXPECT_TRUE(std::isnan(s.values[2]) && std::isnan(s.values[4]));
  ASSERT_FALSE(HvxIsError(ReadCellSeries(state.dataset.handle, 3, 45, 11, 0, 12, s)));
  for (double v : s.values) EXPECT_EQ(v, 1.0);
  // A cell outside the grid, a character variable's values: refused.
  EXPECT_EQ(ReadCellSeries(state.dataset.handle, 0, 90, 0, 0, 12, s), BAD_DIM_INDEX);
  EXPECT_EQ(ReadCellSeries(state.dataset.handle, 0, 0, -1, 0, 12, s), BAD_DIM_INDEX);
  EXPECT_EQ(ReadCellSeries(state.dataset.handle, 99, 0, 0, 0, 12, s), NO_SUCH_VAR);
}

TEST_F(PlotModelTest, OceanCellByMonthLandCellAllGaps) {
  Open("coads");
  auto plot = ReadCellSeriesPlot(state.dataset, state.lists, 0, 45, 11, Label("MONTH"), 3, 4, 2, why);
  ASSERT_TRUE(plot) << why;
  EXPECT_EQ(plot->xName, "MONTH");
  EXPECT_EQ(plot->xAxis, PlotAxis::Number);
  EXPECT_EQ(plot->yName, "Sea surface temperature");
  EXPECT_EQ(plot->units, "Deg C");
  EXPECT_EQ(plot->title, "SST-plot");
  ASSERT_EQ(plot->x.size(), 12u);
  EXPECT_EQ(plot->xText.front(), "1");
  EXPECT_EQ(plot->xText.back(), "12");
  EXPECT_EQ(plot->marker, 3.0);  // record 2 is month 3
  ASSERT_EQ(plot->lines.size(), 1u);
  EXPECT_EQ(plot->lines[0].name, "lat 1, lon 43");
  EXPECT_EQ(plot->ValueCount(), 12u);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(static_cast<float>(plot->lines[0].y[r]), SingleValue(0, r, 45, 11));

  // The land cell beside it: twelve gaps. Twice the same cell is one line.
  ASSERT_TRUE(AddCellLine(*plot, state.dataset, 45, 10, 3, 4, why)) << why;
  ASSERT_TRUE(AddCellLine(*plot, state.dataset, 45, 10, 3, 4, why));
  ASSERT_EQ(plot->lines.size(), 2u);
  EXPECT_EQ(plot->lines[1].name, "lat 1, lon 41");
  for (double y : plot->lines[1].y) EXPECT_TRUE(std::isnan(y));
  EXPECT_EQ(plot->ValueCount(), 12u);
  EXPECT_EQ(plot->PointText(0), "MONTH 1\nlat 1, lon 43: 26.692083 Deg C\nlat 1, lon 41: missing");
  EXPECT_EQ(plot->PointText(12), "");
  EXPECT_FALSE(AddCellLine(*plot, state.dataset, 90, 10, 3, 4, why));
  EXPECT_NE(why.find("row 90"), std::string::npos);

  // Without a label variable and without positions: record numbers from 1, cells by row.
  auto plain = ReadCellSeriesPlot(state.dataset, state.lists, 0, 45, 11, -1, -1, -1, 0, why);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->xName, "Record");
  EXPECT_EQ(plain->x.front(), 1.0);
  EXPECT_EQ(plain->lines[0].name, "row 45, column 11");
  EXPECT_EQ(plain->PointText(11), "Record 12: 26.901052 Deg C");
}

TEST_F(PlotModelTest, EpochLabelsMakeADateAxis) {
  Open("winds");
  const int epoch = Label("EPOCH");
  ASSERT_GE(epoch, 0);
  auto plot = ReadCellSeriesPlot(state.dataset, state.lists, 0, 36, 72, epoch, -1, -1, 0, why);
  ASSERT_TRUE(plot) << why;
  EXPECT_EQ(plot->xAxis, PlotAxis::Date);
  ASSERT_EQ(plot->x.size(), 132u);
  EXPECT_EQ(plot->xText.front().substr(0, 8), "1982 01/");
  EXPECT_EQ(plot->xText.back().substr(0, 8), "1992 12/");
  const HvxEpochParts first = HvxBreakdownEpoch(plot->x.front());
  EXPECT_EQ(first.year, 1982);
  EXPECT_EQ(plot->units, "m/s");
  // The axis shows whole years (the series runs from January 1982 to December 1992).
  const PlotLayout layout = LayOutPlot(*plot, 640, 400, 16, [](const std::string& t) { return 7 * int(t.size()); });
  ASSERT_GE(layout.xTicks.labels.size(), 3u);
  EXPECT_EQ(layout.xTicks.labels[0], "1984");  // every second year, at the even ones
  EXPECT_EQ(layout.xTicks.labels.back().size(), 4u);
  EXPECT_GT(layout.XToPixel(layout.xTicks.values[0]), layout.frame.left);
}

TEST_F(PlotModelTest, CsvHoldsEveryPointAndReadsBack) {
  Open("coads");
  auto plot = ReadCellSeriesPlot(state.dataset, state.lists, 0, 45, 11, Label("MONTH"), -1, -1, 0, why);
  ASSERT_TRUE(plot);
  std::vector<std::vector<std::string>> rows;
  ASSERT_TRUE(ParseCsv(PlotCsv(*plot), rows));
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"MONTH", "SST (Deg C)"}));
  for (int r = 0; r < 12; ++r) {
    ASSERT_EQ(rows[r + 1].size(), 2u);
    EXPECT_EQ(rows[r + 1][0], std::to_string(r + 1));
    EXPECT_EQ(std::stof(rows[r + 1][1]), static_cast<float>(plot->lines[0].y[r]));
  }
  // A second line: a column of its own, empty cells for its gaps, names quoted (they hold
  // commas).
  ASSERT_TRUE(AddCellLine(*plot, state.dataset, 45, 10, 3, 4, why));
  ASSERT_TRUE(ParseCsv(PlotCsv(*plot), rows));
  EXPECT_EQ(rows[0][2], "SST at lat 1, lon 41 (Deg C)");
  EXPECT_EQ(rows[5][2], "");
  // Quotes and line ends inside cells, and an unclosed quote.
  ASSERT_TRUE(ParseCsv("a,\"b \"\"c\"\"\r\nd\"\r\n1,\n", rows));
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"a", "b \"c\"\r\nd"}, {"1", ""}}));
  EXPECT_FALSE(ParseCsv("a,\"b\n", rows));
}

TEST_F(PlotModelTest, TransectAcrossAnAsIsImage) {
  Open("coads");
  auto d = std::make_shared<ImageDocument>(180, 90, 2);
  d->settings.pseudocolorVariable = 0;
  d->settings.currentRecord = 3;
  d->datasetName = state.dataset.path;
  ImageView view(d);
  FixedFont font{16, 7};
  view.Layout(font, font, ProgramOptions{}, {800, 600}, FRAME_HEIGHT_BEFORE_PAINT);
  const AreaRect& r = view.CurrentLayout().imageRect;
  // Along row 45 from column 8 to column 20, shown twice as large: each cell once, the land
  // cells gaps; x counts cells.
  auto plot = ReadTransectPlot(view, state.dataset, {r.left + 2 * 8, r.top + 2 * 45 + 1},
                               {r.left + 2 * 20, r.top + 2 * 45 + 1}, why);
  ASSERT_TRUE(plot) << why;
  EXPECT_EQ(plot->kind, PlotKind::Transect);
  EXPECT_EQ(plot->xName, "Distance (cells)");
  ASSERT_EQ(plot->x.size(), 13u);
  EXPECT_DOUBLE_EQ(plot->x[0], 0.0);
  EXPECT_DOUBLE_EQ(plot->x[12], 12.0);
  EXPECT_TRUE(std::isnan(plot->lines[0].y[2]));  // column 10: land
  EXPECT_EQ(static_cast<float>(plot->lines[0].y[3]), SingleValue(0, 3, 45, 11));
  EXPECT_EQ(static_cast<float>(plot->lines[0].y[12]), SingleValue(0, 3, 45, 20));
  // A line beside the image crosses nothing.
  EXPECT_FALSE(ReadTransectPlot(view, state.dataset, {r.left - 30, r.top}, {r.left - 5, r.top + 20}, why));
}

TEST_F(PlotModelTest, TransectAcrossAMapNamesItsEnds) {
  Open("coads");
  // A 100 x 20 map whose pixel (x, y) was painted by row 45, column 11 + x / 4 on its middle
  // rows and by nothing elsewhere.
  auto d = std::make_shared<ImageDocument>(100, 20, 1);
  d->settings.pseudocolorVariable = 0;
  d->settings.latitudeVariable = 3;
  d->settings.longitudeVariable = 4;
  d->settings.renderingStyle = STYLE_GLOBE_POINT;
  d->datasetName = state.dataset.path;
  d->mapWidth = 100;
  d->mapHeight = 20;
  d->cellIndex.assign(100 * 20, -1);
  for (int y = 5; y < 15; ++y)
    for (int x = 0; x < 100; ++x) d->cellIndex[y * 100 + x] = 45 * 180 + 11 + x / 4;
  ImageView view(d);
  FixedFont font{16, 7};
  view.Layout(font, font, ProgramOptions{}, {800, 600}, FRAME_HEIGHT_BEFORE_PAINT);
  const AreaRect& r = view.CurrentLayout().imageRect;
  // From an unpainted pixel across the painted rows: no gap before the first cell; each cell
  // once; x in map pixels from the start of the line.
  auto plot = ReadTransectPlot(view, state.dataset, {r.left + 2, r.top + 2}, {r.left + 2, r.top + 12}, why);
  ASSERT_TRUE(plot) << why;
  ASSERT_EQ(plot->x.size(), 1u);
  EXPECT_DOUBLE_EQ(plot->x[0], 3.0);
  plot = ReadTransectPlot(view, state.dataset, {r.left, r.top + 10}, {r.left + 39, r.top + 10}, why);
  ASSERT_TRUE(plot) << why;
  ASSERT_EQ(plot->x.size(), 10u);
  EXPECT_DOUBLE_EQ(plot->x[1], 4.0);
  EXPECT_EQ(plot->xName, "Distance (pixels), from lat 1, lon 43 to lat 1, lon 61");
  EXPECT_EQ(static_cast<float>(plot->lines[0].y[9]), SingleValue(0, 0, 45, 20));
}

}  // namespace
