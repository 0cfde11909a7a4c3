// Reading the grids of a Globe render: full latitude and longitude grids that hold one
// latitude per row and one longitude per column are kept as such, and draw the same map with
// the same cell records as a file that declares them so; other full grids are streamed a strip
// of rows at a time and draw the map of the whole grids.
#include "imaging/globe_grid_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "imaging/dataset.h"
#include "imaging/renderer.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr HvxEncoding ENC = IBMPC_ENCODING;
constexpr int ROWS = 73;      // 90 ... -90 by 2.5 degrees
constexpr int COLUMNS = 144;  // -180 ... 177.5 by 2.5 degrees: two threads, seven strips

constexpr float FILL = 500.0f;

float Lat(int r) { return 90.0f - 2.5f * r; }
float Lon(int c) { return -180.0f + 2.5f * c; }

// How a file holds its latitudes and longitudes.
enum class Layout {
  DECLARED,    // one latitude per row and one longitude per column, as the variances say
  FULL,        // full grids of the same numbers
  LAT_SKEWED,  // full grids, one latitude of row 7 off by a little
  LON_SKEWED,  // full grids, one longitude of the last row off by a little
  WAVY,        // full grids, every latitude moved with the column (not separable)
};

class GlobeGridReading : public ::testing::Test {
 protected:
  void TearDown() override {
    if (dataset.handleValid) CloseDataset(dataset);
  }

  // Opens a row-major file of VALUE, LAT and LON in the layout.
  void Open(Layout layout, const std::string& name) {
    if (dataset.handleValid) CloseDataset(dataset);
    std::vector<double> value, lat, lon;
    for (int r = 0; r < ROWS; ++r) {
      for (int c = 0; c < COLUMNS; ++c) {
        // The fill value in every tenth row only: rows with and rows without missing values.
        value.push_back(r % 10 == 3 && c % 7 == 0 ? FILL : (r * COLUMNS + c) % 97);
        lat.push_back(Lat(r));
        lon.push_back(Lon(c));
      }
    }
    if (layout == Layout::LAT_SKEWED) lat[7 * COLUMNS + 20] += 0.001;
    if (layout == Layout::LON_SKEWED) lon[(ROWS - 1) * COLUMNS + 3] += 0.001;
    if (layout == Layout::WAVY) {
      for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c)
          lat[r * COLUMNS + c] = std::clamp(Lat(r) + std::sin(c * 0.3) * 0.8, -90.0, 90.0);
    }
    FileLayout s;
    VarLayout v;
    v.name = "VALUE";
    v.dimSizes = {ROWS, COLUMNS};
    v.records = {EncodeValues(REAL4, ENC, value)};
    s.zVars.push_back(v);
    VarLayout la = v, lo = v;
    la.name = "LAT";
    lo.name = "LON";
    la.recVary = lo.recVary = false;
    if (layout == Layout::DECLARED) {
      la.dimVarys = {-1, 0};
      lo.dimVarys = {0, -1};
      std::vector<double> rowLat, columnLon;
      for (int r = 0; r < ROWS; ++r) rowLat.push_back(Lat(r));
      for (int c = 0; c < COLUMNS; ++c) columnLon.push_back(Lon(c));
      la.records = {EncodeValues(REAL4, ENC, rowLat)};
      lo.records = {EncodeValues(REAL4, ENC, columnLon)};
    } else {
      la.records = {EncodeValues(REAL4, ENC, lat)};
      lo.records = {EncodeValues(REAL4, ENC, lon)};
    }
    s.zVars.push_back(la);
    s.zVars.push_back(lo);
    const BuiltFile built = WriteHvxFile(dir.path(), name, s);
    ASSERT_EQ(OpenDataset(dataset, built.name.c_str()), HVX_OK);
  }

  // Reads the grids; strips of three rows, so that rows are compared across strips.
  HvxStatus Read(bool declared, RenderGrids& grids) {
    grids = RenderGrids{};
    GridReader reader;
    reader.shape = GridShape{dataset.handle, dataset.majority, 2, {ROWS, COLUMNS}};
    return ReadGlobeGrids(reader, {1, 2, 0, 0}, declared, grids, 3 * COLUMNS * sizeof(float));
  }

  TempDir dir;
  Dataset dataset;
};

struct Drawn {
  Raster8 map;
  std::vector<std::int32_t> cells;
};

// FILL values are missing when masked.
Drawn Draw(RenderGrids grids, std::int16_t mode, std::int16_t projection, bool masked = false) {
  GlobeRenderSettings settings;
  settings.maskFill = masked;
  settings.fillValue = FILL;
  settings.scaleMin = 0.0f;
  settings.scaleMax = 97.0f;
  settings.resamplingMode = mode;
  settings.mapWidth = settings.mapHeight = 160;
  Drawn d;
  NeverCancel never;
  EXPECT_EQ(RenderGlobe(settings, grids, MapProjection(60.0, 20.0, 1.0, projection), d.map, never, &d.cells), HVX_OK);
  return d;
}

TEST_F(GlobeGridReading, FullSeparableGridsDrawAsDeclaredOnes) {
  RenderGrids declared, full;
  Open(Layout::DECLARED, "declared");
  ASSERT_EQ(Read(true, declared), HVX_OK);
  ASSERT_TRUE(declared.separable);
  Open(Layout::FULL, "full");
  ASSERT_EQ(Read(false, full), HVX_OK);
  ASSERT_TRUE(full.separable);
  EXPECT_EQ(full.latitude, declared.latitude);
  EXPECT_EQ(full.longitude, declared.longitude);
  // The values are fetched as the render goes.
  EXPECT_TRUE(full.Streamed() && declared.Streamed());
  EXPECT_FALSE(full.StreamsPositions() || declared.StreamsPositions());
  EXPECT_TRUE(full.values.empty());
  for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    for (std::int16_t projection : {PROJECTION_AZIMUTHAL, PROJECTION_ORTHOGRAPHIC, PROJECTION_MOLLWEIDE}) {
      const Drawn a = Draw(declared, mode, projection);
      const Drawn b = Draw(full, mode, projection);
      EXPECT_EQ(a.map.Bytes(), b.map.Bytes()) << mode << " " << projection;
      EXPECT_EQ(a.cells, b.cells) << mode << " " << projection;
      EXPECT_GT(std::count_if(a.cells.begin(), a.cells.end(), [](std::int32_t c) { return c >= 0; }), 1000);
    }
  }
}

// The whole latitude and longitude grids of the open file, held.
RenderGrids WholeGrids(const Dataset& dataset) {
  RenderGrids grids;
  EXPECT_EQ(AllocateRenderGrids(ROWS, COLUMNS, grids), HVX_OK);
  GridReader reader;
  reader.shape = GridShape{dataset.handle, dataset.majority, 2, {ROWS, COLUMNS}};
  EXPECT_EQ(ReadGrid(reader, 1, 0, grids.latitude.data()).status, HVX_OK);
  EXPECT_EQ(ReadGrid(reader, 2, 0, grids.longitude.data()).status, HVX_OK);
  EXPECT_EQ(ReadGrid(reader, 0, 0, grids.values.data()).status, HVX_OK);
  return grids;
}

TEST_F(GlobeGridReading, GridsThatAreNotSeparableAreStreamedAndDrawTheWholeGridsMap) {
  int n = 0;
  for (Layout layout : {Layout::LAT_SKEWED, Layout::LON_SKEWED, Layout::WAVY}) {
    Open(layout, "streamed" + std::to_string(n++));
    RenderGrids streamed;
    ASSERT_EQ(Read(false, streamed), HVX_OK);
    EXPECT_FALSE(streamed.separable);
    EXPECT_TRUE(streamed.StreamsPositions());
    EXPECT_TRUE(streamed.latitude.empty());
    EXPECT_TRUE(streamed.longitude.empty());
    EXPECT_TRUE(streamed.values.empty());
    std::vector<float> lat(2 * COLUMNS), lon(2 * COLUMNS), values(2 * COLUMNS);
    ASSERT_EQ(streamed.rowSource(5, 2, lat.data(), lon.data(), values.data()), HVX_OK);
    EXPECT_EQ(values[6], (5 * COLUMNS + 6) % 97);
    EXPECT_EQ(values[COLUMNS + 6], (6 * COLUMNS + 6) % 97);
    EXPECT_EQ(lon[COLUMNS + 6], Lon(6));
    const RenderGrids whole = WholeGrids(dataset);
    EXPECT_EQ(streamed.wrapsAround, GridWrapsAround(whole));
    EXPECT_TRUE(streamed.wrapsAround);
    for (std::int16_t mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
      for (std::int16_t projection : {PROJECTION_AZIMUTHAL, PROJECTION_ORTHOGRAPHIC, PROJECTION_MOLLWEIDE}) {
        const bool masked = projection == PROJECTION_MOLLWEIDE;
        const Drawn a = Draw(whole, mode, projection, masked);
        const Drawn b = Draw(streamed, mode, projection, masked);
        EXPECT_EQ(a.map.Bytes(), b.map.Bytes()) << mode << " " << projection;
        EXPECT_EQ(a.cells, b.cells) << mode << " " << projection;
        if (masked) {
          EXPECT_NE(std::find(b.map.Bytes().begin(), b.map.Bytes().end(), DEVICE_INDEX_MISSING), b.map.Bytes().end());
        }
        EXPECT_GT(std::count_if(b.cells.begin(), b.cells.end(), [](std::int32_t c) { return c >= 0; }), 1000);
      }
    }
  }
}

// A row fetch that fails stops the render with its status; the strips before it stay drawn.
TEST_F(GlobeGridReading, AFailedRowFetchStopsTheRender) {
  Open(Layout::WAVY, "failing");
  RenderGrids grids;
  ASSERT_EQ(Read(false, grids), HVX_OK);
  ASSERT_TRUE(grids.StreamsPositions());
  auto source = grids.rowSource;
  grids.rowSource = [source](std::size_t first, std::size_t count, float* lat, float* lon, float* values) {
    return first >= 48 ? VAR_READ_ERROR : source(first, count, lat, lon, values);
  };
  GlobeRenderSettings settings;
  settings.scaleMax = 97.0f;
  settings.resamplingMode = RESAMPLE_WARP;
  settings.mapWidth = settings.mapHeight = 160;
  Raster8 map;
  NeverCancel never;
  std::vector<std::int32_t> cells;
  EXPECT_EQ(RenderGlobe(settings, grids, MapProjection(0.0, 20.0, 1.0, PROJECTION_MOLLWEIDE), map, never, &cells),
            VAR_READ_ERROR);
  const std::int32_t last = *std::max_element(cells.begin(), cells.end());
  EXPECT_GE(last, 0);
  EXPECT_LT(last / COLUMNS, 12);  // strips are fetched four ahead: row 48 stops it at strip 1
}

}  // namespace
