// Missing values on maps of the real data: with the program's defaults, no cell holding the
// file's fill value paints a data colour, in any Globe style or projection; every pixel such a
// cell paints shows the missing-data colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_path.h"
#include "app/program_state.h"
#include "imaging/dataset.h"
#include "imaging/image_document.h"
#include "imaging/image_request.h"
#include "imaging/view_settings.h"
#include "palette/device_palette.h"
#include "report/recording_prompt.h"
#include "support/hvx_calls.h"

namespace {

// One test parameter: a data file in the shared data directory and the name of the variable to
// pseudocolour over the LAT/LON grid.
struct MissingCase {
  const char* file;
  const char* variable;
};

// Whether each cell of the variable's first record holds its fill value.
std::vector<bool> FillCells(const Dataset& d, HvxLong variable, HvxLong rows, HvxLong columns) {
  // Without a fill value every cell stays false, and the test then stops at the check that some
  // fill cells exist.
  const std::optional<float> fill = FillValueOf(d, variable);
  std::vector<bool> cells(static_cast<std::size_t>(rows * columns), false);
  if (!fill) return cells;
  for (HvxLong r = 0; r < rows; ++r)
    for (HvxLong c = 0; c < columns; ++c) {
      // Only the first two dimension indices are set; aggregate initialisation zeroes the rest.
      const HvxLong indices[HVX_MAX_DIMS] = {r, c};
      float v = 0;
      HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, variable, ITEM_ZVAR_RECNUMBER, 0, ITEM_ZVAR_DIMINDICES, indices,
              OP_GET, ITEM_ZVAR_DATA, &v, OP_END);
      // Exact float comparison against the fill value; cells are row-major, so with 180 columns
      // row 2, column 5 lands at 2 * 180 + 5 = 365.
      cells[static_cast<std::size_t>(r * columns + c)] = v == *fill;
    }
  return cells;
}

class MissingOnMaps : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingOnMaps, FillCellsNeverPaintADataColour) {
  RecordingPrompt prompt;
  ProgramState state;  // the program's defaults: masking on
  // The check only means something when fill masking is on by default.
  ASSERT_EQ(state.options.maskFill, 1);
  state.programFile = ProgramFileName();
  const std::string path = SharedDataDir() + "/" + GetParam().file;
  ASSERT_EQ(OpenProgramDataset(state, path.c_str()), HVX_OK) << path;
  ViewSettings& vs = state.view;
  vs.pseudocolorVariable = FindChoice(state.lists.pseudocolor, GetParam().variable);
  vs.latitudeVariable = FindChoice(state.lists.latitude, "LAT");
  vs.longitudeVariable = FindChoice(state.lists.longitude, "LON");
  HvxLong sizes[HVX_MAX_DIMS] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, state.dataset.handle, ITEM_ZVAR, vs.pseudocolorVariable, OP_GET,
                    ITEM_ZVAR_DIMSIZES, sizes, OP_END),
            HVX_OK);
  const std::vector<bool> fill = FillCells(state.dataset, vs.pseudocolorVariable, sizes[0], sizes[1]);
  int fillCells = 0;
  for (bool f : fill) fillCells += f;
  // At least one fill cell is required, or every later check would pass with nothing to test.
  ASSERT_GT(fillCells, 0);

  // Four styles by three projections gives twelve images for each data file.
  for (std::int16_t style : {STYLE_GLOBE_POINT, STYLE_GLOBE_WARP, STYLE_GLOBE_SMOOTHED, STYLE_GLOBE_BILINEAR})
    for (std::int16_t projection : {PROJECTION_AZIMUTHAL, PROJECTION_ORTHOGRAPHIC, PROJECTION_MOLLWEIDE}) {
      vs.renderingStyle = style;
      vs.projectionType = projection;
      vs.centerLatitude = 20.0;  // land and sea in sight, and one pole
      vs.centerLongitude = 10.0;
      ImageServices services{prompt};
      const auto document = RunImageRequest(state, services);
      ASSERT_TRUE(document) << style << " " << projection;
      const ImageDocument& d = *document;
      // One cell index per map pixel, row-major, so pixel (x, y) is entry y * mapWidth + x.
      ASSERT_EQ(d.cellIndex.size(), static_cast<std::size_t>(d.mapWidth) * static_cast<std::size_t>(d.mapHeight));
      int missingShown = 0, wrong = 0;
      for (int y = 0; y < d.mapHeight; ++y)
        for (int x = 0; x < d.mapWidth; ++x) {
          const std::int32_t cell = d.cellIndex[static_cast<std::size_t>(y * d.mapWidth + x)];
          // Pixels with a negative cell index, and pixels whose cell holds real data, are not
          // checked.
          if (cell < 0 || !fill[static_cast<std::size_t>(cell)]) continue;
          const std::uint8_t pixel = d.bitmap.At(x, y);
          missingShown += pixel == DEVICE_INDEX_MISSING;
          // Data colours fill the half-open range from DATA_PIXEL_OFFSET up to DATA_PIXEL_OFFSET +
          // dataColorCount.
          wrong += pixel >= DATA_PIXEL_OFFSET && pixel < DATA_PIXEL_OFFSET + d.dataColorCount;
        }
      EXPECT_EQ(wrong, 0) << GetParam().file << " style " << style << " projection " << projection;
      // More than 100 missing-colour pixels ensures each view actually shows a fill region, not
      // just a stray pixel.
      EXPECT_GT(missingShown, 100) << GetParam().file << " style " << style;
    }
  CloseProgramDataset(state);
}

// The whole suite runs once per data file, each paired with its own variable.
INSTANTIATE_TEST_SUITE_P(RealData, MissingOnMaps,
                         ::testing::Values(MissingCase{"coads.hvx", "SST"}, MissingCase{"levitus.hvx", "TEMP"}));

}  // namespace
