// Globe maps of the real data files, made exactly as the Run command (and zeph-render) makes
// them, compared pixel by pixel with reference maps kept in tests/imaging/reference/.
//
// Each reference holds the device indices of the shown image (map with the overlays
// combined): the text "ZEPHMAP <width> <height>\n" followed by width x height bytes, rows from
// the top, compressed with gzip. The same picture can be looked at with zeph-render and the
// options listed in each case.
//
// The references are rewritten only on purpose, after the new maps were looked at:
//   ZEPH_UPDATE_REFERENCES=1 build/bin/globe_reference_test
// writes every reference from the maps made now (and the test then passes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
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
#include "support/hvx_calls.h"

namespace {

struct GlobeCase {
  const char* reference;  // file name in the reference folder
  const char* file;       // real-data file
  const char* variable;
  int record;  // from 1
  std::int16_t style;
  std::int16_t projection;
  double centreLat, centreLon;
  double scale;
};

// Every style and every projection at least once, with coastlines and fiducial lines, on a
// 200 x 200 map. The centres put the projections' difficult places onto real data: the
// Mollweide rim and the azimuthal antipode across ocean, the grids' own +-180 seam at the map
// centre, a column-major VAX file.
const GlobeCase CASES[] = {
    // zeph-render coads.hvx --var SST --style warp --projection mollweide
    {"coads_sst_warp_mollweide.gz", "coads.hvx", "SST", 1, STYLE_GLOBE_WARP, PROJECTION_MOLLWEIDE, 38.0, -78.0, 1.0},
    // zeph-render coads.hvx --var SST --record 7 --style point --projection orthographic
    {"coads_sst_point_orthographic.gz", "coads.hvx", "SST", 7, STYLE_GLOBE_POINT, PROJECTION_ORTHOGRAPHIC, 38.0, -78.0,
     1.0},
    // zeph-render etopo60.hvx --var ROSE --style bilinear --projection azimuthal --centre 0,0
    {"etopo60_rose_bilinear_azimuthal.gz", "etopo60.hvx", "ROSE", 1, STYLE_GLOBE_BILINEAR, PROJECTION_AZIMUTHAL, 0.0,
     0.0, 1.0},
    // zeph-render levitus.hvx --var TEMP --style smooth --centre 0,180
    {"levitus_temp_smooth_orthographic.gz", "levitus.hvx", "TEMP", 1, STYLE_GLOBE_SMOOTHED, PROJECTION_ORTHOGRAPHIC,
     0.0, 180.0, 1.0},
    // zeph-render levitus.hvx --var TEMP --record 5 --style bilinear --projection mollweide
    //   --centre -20,150
    {"levitus_temp_bilinear_mollweide.gz", "levitus.hvx", "TEMP", 5, STYLE_GLOBE_BILINEAR, PROJECTION_MOLLWEIDE, -20.0,
     150.0, 1.0},
    // zeph-render winds.hvx --var UWND --record 7 --style warp --projection azimuthal
    //   --centre -40,60 --scale 1.5
    {"winds_uwnd_warp_azimuthal.gz", "winds.hvx", "UWND", 7, STYLE_GLOBE_WARP, PROJECTION_AZIMUTHAL, -40.0, 60.0, 1.5},
};
constexpr int MAP_SIZE = 200;

void PrintTo(const GlobeCase& c, std::ostream* out) { *out << c.reference; }

// Beside this file; found through the test data folder, whose path is absolute (this file's
// own name may be relative to the build folder).
std::string ReferenceFolder() { return std::string(ZEPH_TEST_DATA) + "/../imaging/reference/"; }

bool UpdatingReferences() {
  const char* update = std::getenv("ZEPH_UPDATE_REFERENCES");
  return update && std::string(update) == "1";
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The image the Run command shows for the case, as zeph-render writes it.
Raster8 MakeGlobeImage(const GlobeCase& c) {
  RecordingPrompt prompt;
  ProgramState state;
  state.programFile = ProgramFileName();
  const std::string path = SharedDataDir() + "/" + c.file;
  if (OpenProgramDataset(state, path.c_str()) != HVX_OK) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  ViewSettings& vs = state.view;
  vs.pseudocolorVariable = FindChoice(state.lists.pseudocolor, c.variable);
  vs.latitudeVariable = FindChoice(state.lists.latitude, "LAT");
  vs.longitudeVariable = FindChoice(state.lists.longitude, "LON");
  vs.currentRecord = c.record - 1;
  vs.renderingStyle = c.style;
  vs.projectionType = c.projection;
  vs.centerLatitude = c.centreLat;
  vs.centerLongitude = c.centreLon;
  vs.scale = c.scale;
  vs.mapWidth = vs.mapHeight = MAP_SIZE;
  state.options.overlays = OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES;
  state.options.maskFill = false;  // the references hold the bare pixels

  ImageServices services{prompt};
  Raster8 shown;
  if (const auto document = RunImageRequest(state, services)) shown = ComposeDisplayedImage(*document);
  CloseProgramDataset(state);
  for (const PromptRecord& shownMessage : prompt.Records())
    ADD_FAILURE() << c.reference << ": " << shownMessage.caption << ": " << shownMessage.text;
  return shown;
}

std::string Header(int width, int height) {
  return "ZEPHMAP " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

bool WriteReference(const std::string& path, const Raster8& image) {
  std::FILE* pipe = popen(("gzip -9n >" + Quote(path)).c_str(), "w");
  if (!pipe) return false;
  const std::string header = Header(image.Width(), image.Height());
  bool written = std::fwrite(header.data(), 1, header.size(), pipe) == header.size();
  for (int y = 0; y < image.Height(); ++y) {
    const auto width = static_cast<std::size_t>(image.Width());
    written = written && std::fwrite(image.Row(y), 1, width, pipe) == width;
  }
  return pclose(pipe) == 0 && written;
}

// The reference's bytes after the header; false when it cannot be read or its header does
// not give the image's size.
bool ReadReference(const std::string& path, int width, int height, std::string& pixels) {
  std::FILE* pipe = popen(("gzip -dc " + Quote(path) + " 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  std::string bytes;
  char buffer[8192];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, n);
  if (pclose(pipe) != 0) return false;
  const std::string header = Header(width, height);
  if (bytes.compare(0, header.size(), header) != 0) return false;
  pixels = bytes.substr(header.size());
  return pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

class GlobeReference : public ::testing::TestWithParam<GlobeCase> {};

TEST_P(GlobeReference, MapMatchesTheReferencePixelForPixel) {
  const GlobeCase& c = GetParam();
  const Raster8 image = MakeGlobeImage(c);
  ASSERT_EQ(image.Width(), MAP_SIZE);
  ASSERT_EQ(image.Height(), MAP_SIZE);
  // Never take a blank map for a reference: most of the square shows the globe.
  int painted = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) painted += image.At(x, y) != 255;
  EXPECT_GT(painted, image.Width() * image.Height() / 4) << c.reference;
  const std::string path = ReferenceFolder() + c.reference;
  if (UpdatingReferences()) {
    ASSERT_TRUE(WriteReference(path, image)) << "cannot write " << path;
    std::printf("rewrote %s\n", path.c_str());
  }

  std::string expected;
  ASSERT_TRUE(ReadReference(path, image.Width(), image.Height(), expected))
      << path << " is missing or not a " << MAP_SIZE << " x " << MAP_SIZE
      << " reference; look at the new map and write it with ZEPH_UPDATE_REFERENCES=1";
  int different = 0;
  int left = image.Width(), top = image.Height(), right = -1, bottom = -1;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const auto want = static_cast<std::uint8_t>(expected[static_cast<std::size_t>(y) * image.Width() + x]);
      if (image.At(x, y) == want) continue;
      ++different;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(different, 0) << c.reference << ": pixels differ within x " << left << " ... " << right << ", y " << top
                          << " ... " << bottom;
}

std::string CaseName(const ::testing::TestParamInfo<GlobeCase>& info) {
  const std::string name = info.param.reference;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(RealData, GlobeReference, ::testing::ValuesIn(CASES), CaseName);

}  // namespace
