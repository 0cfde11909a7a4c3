// A global grid drawn on the globe does not depend on where its columns start: the usual
// layout of converted files, whose first and last columns meet at +-180 degrees, gives the
// same map as the same cells with their columns rotated so that the grid starts elsewhere.
// The edge columns of a grid that goes round are moved by a whole turn to continue their
// neighbours; only where the columns meet at +-180 is that turn not zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_path.h"
#include "app/program_state.h"
#include "imaging/dataset.h"
#include "imaging/image_document.h"
#include "imaging/image_request.h"
#include "imaging/view_settings.h"
#include "palette/image_palette.h"
#include "report/recording_prompt.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr int ROWS = 45;     // 4-degree rows from -88
constexpr int COLUMNS = 90;  // 4-degree columns
constexpr int MAP_SIZE = 160;
// Bilinear weights are worked out from the longitudes as the grid holds them, so where the two
// grids have their edges (near the poles most of all) a few pixels may come out a palette
// step or few apart; a column placed a turn away differs by far more, over far more pixels.
constexpr int BILINEAR_SLACK = 4;

double Radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

// The value of the cell centred at (lat, lon): varies along both directions, so a column
// drawn in the wrong place shows.
double CellValue(double lat, double lon) {
  return 50.0 + 35.0 * std::cos(Radians(lat)) * std::sin(Radians(lon)) + 10.0 * std::sin(Radians(3 * lat));
}

// A global grid whose first column is centred at firstLon (within -180 ... 180), columns
// eastwards, longitudes kept within -180 ... 180. separable: LAT varies along the rows only and
// LON along the columns only (as converted files hold them); otherwise both are full grids.
FileLayout GlobalGrid(double firstLon, bool separable) {
  std::vector<double> lats, lons;
  for (int r = 0; r < ROWS; ++r) lats.push_back(-88.0 + 4.0 * r);
  for (int c = 0; c < COLUMNS; ++c) {
    const double lon = firstLon + 4.0 * c;
    lons.push_back(lon > 180.0 ? lon - 360.0 : lon);
  }
  std::vector<double> values, latGrid, lonGrid;
  for (double lat : lats) {
    for (double lon : lons) {
      values.push_back(CellValue(lat, lon));
      latGrid.push_back(lat);
      lonGrid.push_back(lon);
    }
  }
  FileLayout layout;
  auto variable = [&layout](const char* name, const std::vector<double>& stored, std::vector<std::int32_t> varys) {
    VarLayout v;
    v.name = name;
    v.dimSizes = {ROWS, COLUMNS};
    v.dimVarys = std::move(varys);
    v.records = {EncodeValues(REAL4, layout.encoding, stored)};
    layout.zVars.push_back(v);
  };
  variable("DATA", values, {});
  if (separable) {
    variable("LAT", lats, {-1, 0});
    variable("LON", lons, {0, -1});
  } else {
    variable("LAT", latGrid, {});
    variable("LON", lonGrid, {});
  }
  return layout;
}

// The map the Run command shows for the file (no overlays).
Raster8 Globe(const std::string& name, std::int16_t style, double centreLat, double centreLon) {
  RecordingPrompt prompt;
  ProgramState state;
  state.programFile = ProgramFileName();
  if (OpenProgramDataset(state, name.c_str()) != HVX_OK) {
    ADD_FAILURE() << "cannot open " << name;
    return {};
  }
  ViewSettings& vs = state.view;
  vs.pseudocolorVariable = FindChoice(state.lists.pseudocolor, "DATA");
  vs.latitudeVariable = FindChoice(state.lists.latitude, "LAT");
  vs.longitudeVariable = FindChoice(state.lists.longitude, "LON");
  vs.useDefaultRange = false;
  vs.scaleMin = 0.0f;
  vs.scaleMax = 100.0f;
  vs.renderingStyle = style;
  vs.projectionType = PROJECTION_ORTHOGRAPHIC;
  vs.centerLatitude = centreLat;
  vs.centerLongitude = centreLon;
  vs.mapWidth = vs.mapHeight = MAP_SIZE;
  state.options.overlays = 0;
  state.options.maskFill = false;

  ImageServices services{prompt};
  Raster8 shown;
  if (const auto document = RunImageRequest(state, services)) shown = ComposeDisplayedImage(*document);
  CloseProgramDataset(state);
  for (const PromptRecord& message : prompt.Records())
    ADD_FAILURE() << name << ": " << message.caption << ": " << message.text;
  return shown;
}

TEST(GlobeWrap, ColumnsMeetingAtTheDateLineDrawAsTheSameGridRotated) {
  TempDir dir;
  for (bool separable : {true, false}) {
    // Columns centred on -178 ... 178 (meeting at +-180), and the same cells starting at 22.
    const BuiltFile seam = WriteHvxFile(dir.path(), separable ? "seam" : "seamfull", GlobalGrid(-178.0, separable));
    const BuiltFile rotated =
        WriteHvxFile(dir.path(), separable ? "rotated" : "rotatedfull", GlobalGrid(22.0, separable));
    for (std::int16_t style : {STYLE_GLOBE_WARP, STYLE_GLOBE_BILINEAR}) {
      // Looking at the date line, and at the other side of the globe.
      for (double centreLon : {180.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << (separable ? "separable" : "full grids") << ", style " << style
                                        << ", centre 10," << centreLon);
        const Raster8 a = Globe(seam.name, style, 10.0, centreLon);
        const Raster8 b = Globe(rotated.name, style, 10.0, centreLon);
        ASSERT_EQ(a.Width(), MAP_SIZE);
        ASSERT_EQ(b.Width(), MAP_SIZE);
        ASSERT_EQ(a.Height(), b.Height());
        int painted = 0, different = 0, farApart = 0;
        for (int y = 0; y < a.Height(); ++y) {
          for (int x = 0; x < a.Width(); ++x) {
            painted += b.At(x, y) != 255;
            different += a.At(x, y) != b.At(x, y);
            farApart += std::abs(a.At(x, y) - b.At(x, y)) > BILINEAR_SLACK;
          }
        }
        EXPECT_GT(painted, MAP_SIZE * MAP_SIZE / 2);
        if (style == STYLE_GLOBE_WARP) {
          // Only where the cells of an edge row all meet at a pole can a pixel differ: the
          // cell drawn last takes it, and the order follows the columns as stored. A wrong
          // shift of the wrapped column moves over a thousand pixels.
          EXPECT_LE(different, 2);
        } else {
          EXPECT_EQ(farApart, 0);
          EXPECT_LE(different, MAP_SIZE * MAP_SIZE / 1000);
        }
      }
    }
  }
}

}  // namespace
