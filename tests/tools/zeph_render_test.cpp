// zeph-render run as a program: its command line, exit statuses and messages, and the BMP
// and PNG files it writes, compared with the image the pipeline makes in this process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/live_map.h"
#include "app/map_view.h"
#include "app/program_state.h"
#include "app/window_image_request.h"
#include "imaging/dataset.h"
#include "imaging/image_document.h"
#include "imaging/image_request.h"
#include "imaging/view_settings.h"
#include "palette/image_palette.h"
#include "report/recording_prompt.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

// A shell word for text, for the commands run through the shell.
std::string Quote(const std::string& s) {
  // Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
  // reopen), so it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ProgramRun RunRender(const TempDir& dir, const std::vector<std::string>& args) {
  return RunProgram(dir, ProgramBesideTest("zeph-render"), args);
}

// Assembles a little-endian field of the given width from its highest byte down; for example, the
// bytes 36 04 00 00 give 0x436, which is 1078.
std::uint32_t Little(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}
// Reads a four-byte big-endian field, as PNG stores chunk lengths, sizes and CRCs.
std::uint32_t Big(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// Computes the reflected CRC-32 that PNG uses, one bit at a time. 0u - (c & 1u) is all ones only
// when the low bit is set, so the polynomial is xored in only then; the register starts at all
// ones and is inverted at the end.
std::uint32_t Crc32(const std::string& b, std::size_t at, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= static_cast<std::uint8_t>(b[at + i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A BMP file's pixels as a bitmap, checked for the 8-bit indexed layout on the way.
struct Bmp {
  // Width and height stay 0 when ReadBmp rejects the file, so comparisons of size then fail.
  int width = 0;
  int height = 0;
  std::array<RgbColor, 256> table{};
  std::vector<std::uint8_t> pixels;  // rows from the top, no padding
  // Indexes the top-down pixels row-major: pixel (x, y) is at y * width + x.
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Checks the 8-bit, 256-colour, uncompressed layout field by field and returns the pixels
// top-down. 1078 is the 14-byte file header, plus the 40-byte info header, plus 256 four-byte
// table entries.
Bmp ReadBmp(const std::string& path) {
  const std::string b = ReadWholeFile(path);
  Bmp bmp;
  EXPECT_GE(b.size(), 1078u);
  // A short or non-BM file returns the empty bitmap at once, so no field is read past the end.
  if (b.size() < 1078 || b.substr(0, 2) != "BM") {
    ADD_FAILURE() << "not a BMP file: " << path;
    return bmp;
  }
  // The file-size field at offset 2 must equal the actual length.
  EXPECT_EQ(Little(b, 2, 4), b.size());
  EXPECT_EQ(Little(b, 10, 4), 1078u);  // pixels after the 256-entry table
  EXPECT_EQ(Little(b, 14, 4), 40u);
  bmp.width = static_cast<int>(Little(b, 18, 4));
  bmp.height = static_cast<int>(Little(b, 22, 4));  // positive: bottom-up
  EXPECT_EQ(Little(b, 28, 2), 8u);
  EXPECT_EQ(Little(b, 30, 4), 0u);  // BI_RGB
  EXPECT_EQ(Little(b, 46, 4), 256u);
  for (int i = 0; i < 256; ++i) {
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
    // Table entries are stored as blue, green, red and a reserved byte; they are reordered here
    // into an RgbColor of red, green and blue.
    bmp.table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(b[at + 2]),
                                              static_cast<std::uint8_t>(b[at + 1]), static_cast<std::uint8_t>(b[at])};
  }
  // Each stored row is padded to a multiple of 4 bytes; a width of 90 gives a stride of 92, and a
  // width of 3 gives 4.
  const std::size_t stride = (static_cast<std::size_t>(bmp.width) + 3) & ~std::size_t{3};
  EXPECT_EQ(b.size(), 1078 + stride * static_cast<std::size_t>(bmp.height));
  for (int y = 0; y < bmp.height; ++y) {
    // Rows are stored bottom-up, so image row y is read from file row height - 1 - y.
    const std::size_t row = 1078 + stride * static_cast<std::size_t>(bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x) bmp.pixels.push_back(static_cast<std::uint8_t>(b[row + x]));
  }
  return bmp;
}

// The image as this process makes it with the same settings.
Raster8 MakeInProcess(const std::string& file, const std::string& variable, int record, std::int16_t magnification,
                      ImagePalette& palette, const float* range = nullptr, bool maskFill = true) {
  // Builds the program state the renderer would use and runs the same image request. The record is
  // 1-based, as with --record, and a given range replaces the default scale range. An empty raster
  // comes back if the request yields no document.
  RecordingPrompt prompt;
  ProgramState state;
  state.palette = palette;
  state.options.maskFill = maskFill;
  EXPECT_EQ(OpenProgramDataset(state, file.c_str()), HVX_OK);
  ViewSettings& vs = state.view;
  vs.pseudocolorVariable = FindChoice(state.lists.pseudocolor, variable);
  vs.currentRecord = record - 1;
  vs.magnification = magnification;
  if (range) {
    vs.useDefaultRange = false;
    vs.scaleMin = range[0];
    vs.scaleMax = range[1];
  }
  ImageServices services{prompt};
  Raster8 shown;
  if (const auto document = RunImageRequest(state, services)) shown = ComposeDisplayedImage(*document);
  CloseProgramDataset(state);
  return shown;
}

// Returns -1 when the sizes differ and otherwise the count of differing indices, so a mismatch in
// size can never pass as 0.
int DifferentPixels(const Bmp& bmp, const Raster8& expected) {
  if (bmp.width != expected.Width() || bmp.height != expected.Height()) return -1;
  int wrong = 0;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x) wrong += bmp.At(x, y) != expected.At(x, y);
  return wrong;
}

class ZephRender : public ::testing::Test {
 protected:
  std::string Coads() const { return SharedDataDir() + "/coads.hvx"; }
  TempDir dir;
};

TEST_F(ZephRender, BadCommandLinesExitWithTwo) {
  const std::string out = dir.File("x.bmp");
  // Every line here must exit with 2 and print the usage text: no arguments, no -o, no input file,
  // a .gif for one record, values that are refused, an unknown option, and --palette without a
  // value.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {Coads(), "--var", "SST"},
      {"--var", "SST", "-o", out},
      {Coads(), "--var", "SST", "-o", dir.File("x.gif")},
      {Coads(), "--var", "SST", "-o", out, "--magnification", "4"},
      {Coads(), "--var", "SST", "-o", out, "--record", "0"},
      {Coads(), "--var", "SST", "-o", out, "--range", "5"},
      {Coads(), "--var", "SST", "-o", out, "--style", "globe"},
      {Coads(), "--var", "SST", "-o", out, "--map-size", "99x340"},
      {Coads(), "--var", "SST", "-o", out, "--scale", "201"},
      {Coads(), "--var", "SST", "-o", out, "--bogus"},
      {Coads(), "--var", "SST", "-o", out, "--palette"},
  };
  for (const auto& args : cases) {
    const ProgramRun r = RunRender(dir, args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage: zeph-render"), std::string::npos);
  }
  // --help exits with 0 and names each option on stdout.
  const ProgramRun help = RunRender(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--var", "--record", "--magnification", "--range", "--palette", "--label-var", "--yes", "--verbose", "--style",
        "--lat", "--lon", "--projection", "--centre", "--scale", "--map-size", "--coastlines", "--fiducials"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(ZephRender, NoImageExitsWithOneAndShowsTheMessage) {
  const std::string out = dir.File("x.bmp");
  ProgramRun r = RunRender(dir, {dir.File("missing.hvx"), "--var", "SST", "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZEPH Error: "), std::string::npos) << r.err;

  // Without --var the first variable of two or more dimensions with a scale range is shown.
  r = RunRender(dir, {Coads(), "-o", out, "--verbose"});
  EXPECT_EQ(r.status, 0) << r.err;
  // --verbose first prints variable-record-mode, here "SST-1-asis", and then a line starting
  // "Title:". SST is what is chosen without --var.
  EXPECT_EQ(r.out.substr(0, 12), "SST-1-asis\nT");

  r = RunRender(dir, {Coads(), "--var", "NOPE", "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NOPE"), std::string::npos);

  r = RunRender(dir, {Coads(), "--var", "MONTH", "-o", out, "--range", "1,12"});  // 1-D
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZEPH Error: Pseudocolor variable must be 2-dimensional or greater.\n"
                       "Currently cannot handle 1 dimensions"),
            std::string::npos)
      << r.err;

  // A file that is there but no HVX file is named as what it is.
  const std::string junk = dir.File("junk.nc");
  std::ofstream(junk) << "just some text, no data file";
  r = RunRender(dir, {junk, "--var", "SST", "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(junk + " is neither an HVX file nor a netCDF file"), std::string::npos) << r.err;
  // The internal status name must not show in the message.
  EXPECT_EQ(r.err.find("NO_SUCH_HVX"), std::string::npos) << r.err;

  const std::string none = dir.File("none.bmp");
  // Record 13 lies past the 12 records: the run exits with 1 and writes no file.
  r = RunRender(dir, {Coads(), "--var", "SST", "-o", none, "--record", "13"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::ifstream(none).good());
}

TEST_F(ZephRender, ThreeDimensionalQuestionIsAnsweredByYes) {
  // A 2 by 3 by 2 variable holding a ramp of 12 REAL4 values from 0, with a valid range of 0 to 10
  // given by VALIDMIN and VALIDMAX.
  FileLayout s;
  VarLayout v;
  v.name = "CUBE";
  v.dimSizes = {2, 3, 2};
  v.records = {EncodeRamp(REAL4, s.encoding, 12, 0)};
  s.zVars = {v};
  s.attrs = {{"VALIDMIN", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, s.encoding, {0})}}},
             {"VALIDMAX", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, s.encoding, {10})}}}};
  const BuiltFile built = WriteHvxFile(dir.path(), "cube", s);
  const std::string out = dir.File("cube.bmp");
  ProgramRun r = RunRender(dir, {built.name + ".hvx", "--var", "CUBE", "-o", out});
  // Without --yes the three-dimensional warning is not accepted and the run exits with 1; --yes
  // accepts it and renders.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZEPH Warning: Only 2 dimensional HVXs are supported"), std::string::npos);
  r = RunRender(dir, {built.name + ".hvx", "--var", "CUBE", "-o", out, "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bmp bmp = ReadBmp(out);
  // Data indices run from 10 to 245, 235 steps over the range 0 to 10, so the value 2 maps to 10 +
  // 47 = 57 and the value 10 maps to 245.
  ASSERT_EQ(bmp.width, 3);
  ASSERT_EQ(bmp.height, 2);
  // Index 0 of the third dimension: 0, 2, 4, 6, 8, 10 over 0 ... 10.
  EXPECT_EQ(bmp.pixels, (std::vector<std::uint8_t>{10, 57, 104, 151, 198, 245}));
}

TEST_F(ZephRender, BmpIsTheShownImageWithTheDevicePalette) {
  const std::string out = dir.File("sst.bmp");
  const ProgramRun r = RunRender(dir, {Coads(), "--var", "SST", "-o", out, "--record", "12", "--magnification", "2",
                                       "--label-var", "MONTH", "--verbose", "--no-mask-fill", "--palette", "grey"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Compares the verbose header up to the line that starts with "Pseudocolor".
  EXPECT_EQ(r.out.substr(0, r.out.find("\nPseudocolor")),
            "SST-12-asis\nTitle: COADS monthly climatology 1946-1989, 2 degree grid");
  EXPECT_NE(r.out.find("Pseudocolor varible: Sea surface temperature\nObservation: 12\n"), std::string::npos);
  const Bmp bmp = ReadBmp(out);
  ImagePalette palette;
  // Record 12 at magnification 2 without mask fill. A freshly constructed ImagePalette is taken to
  // match --palette grey.
  const Raster8 expected = MakeInProcess(Coads(), "SST", 12, 2, palette, nullptr, false);
  // Magnification 2 of the 180 by 90 coads image.
  EXPECT_EQ(bmp.width, 360);
  EXPECT_EQ(bmp.height, 180);
  EXPECT_EQ(DifferentPixels(bmp, expected), 0);
  // The BMP colour table must equal the palette's device colours entry for entry.
  const DevicePalette device = palette.Device();
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(bmp.table[static_cast<std::size_t>(i)], device[static_cast<std::size_t>(i)]) << i;
}

// With no options, missing values show as missing (coads land is FILLVAL) in the shipped
// default palette; --no-mask-fill gives the bare pixels, every land cell in a data colour.
TEST_F(ZephRender, DefaultsMaskMissingValuesInTheDefaultPalette) {
  const std::string masked = dir.File("masked.bmp");
  const std::string bare = dir.File("bare.bmp");
  ASSERT_EQ(RunRender(dir, {Coads(), "--var", "SST", "-o", masked}).status, 0);
  ASSERT_EQ(RunRender(dir, {Coads(), "--var", "SST", "-o", bare, "--no-mask-fill"}).status, 0);
  ImagePalette palette;
  const std::string program = ProgramBesideTest("zeph-render");
  // The default palette is viridis.pal, found in palettes/ in the program's directory.
  ASSERT_TRUE(palette.LoadPaletteFile(nullptr, program.substr(0, program.rfind('/') + 1) + "palettes/viridis.pal"));
  const Bmp m = ReadBmp(masked);
  const Bmp b = ReadBmp(bare);
  EXPECT_EQ(DifferentPixels(m, MakeInProcess(Coads(), "SST", 1, 1, palette)), 0);
  EXPECT_EQ(DifferentPixels(b, MakeInProcess(Coads(), "SST", 1, 1, palette, nullptr, false)), 0);
  const DevicePalette device = palette.Device();
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(m.table[i], device[i]) << i;
  ASSERT_EQ(m.pixels.size(), b.pixels.size());
  int missing = 0;
  for (std::size_t i = 0; i < m.pixels.size(); ++i) {
    // Each masked pixel must be a data colour (10 to 245) in the bare image; every other pixel
    // must match exactly.
    if (m.pixels[i] == DEVICE_INDEX_MISSING) {
      ++missing;
      EXPECT_TRUE(b.pixels[i] >= 10 && b.pixels[i] <= 245);  // land painted as data without
    } else {
      EXPECT_EQ(m.pixels[i], b.pixels[i]);
    }
  }
  // The threshold is 180 * 90 / 4 = 4050 of the 16200 pixels.
  EXPECT_GT(missing, 180 * 90 / 4);  // land is over a quarter of the globe
}

TEST_F(ZephRender, PaletteFileAndRangeChangeColoursAndIndices) {
  const std::string pal = dir.File("three.pal");
  {
    std::ofstream f(pal, std::ios::binary);
    // Three raw RGB triples: red, green and blue.
    const unsigned char colours[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    f.write(reinterpret_cast<const char*>(colours), sizeof colours);
  }
  const std::string out = dir.File("sst3.bmp");
  const ProgramRun r = RunRender(dir, {Coads(), "--var", "SST", "-o", out, "--palette", pal, "--range", "0,30",
                                       "--magnification", "0.5", "--no-mask-fill"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bmp bmp = ReadBmp(out);
  ImagePalette palette;
  ASSERT_TRUE(palette.LoadPaletteFile(nullptr, pal));
  const float range[2] = {0, 30};
  // Magnification 0 in process corresponds to --magnification 0.5: 90 by 45 is half of 180 by 90.
  const Raster8 expected = MakeInProcess(Coads(), "SST", 1, 0, palette, range, false);
  EXPECT_EQ(bmp.width, 90);
  EXPECT_EQ(bmp.height, 45);
  EXPECT_EQ(DifferentPixels(bmp, expected), 0);
  // With three colours over the range 0 to 30, every pixel takes one of the three data indices 10,
  // 11 and 12.
  for (std::uint8_t p : bmp.pixels) EXPECT_TRUE(p >= 10 && p <= 12) << int(p);
  EXPECT_EQ(bmp.table[10], (RgbColor{255, 0, 0}));
  EXPECT_EQ(bmp.table[12], (RgbColor{0, 0, 255}));
  // The test expects entries after the three loaded colours to be black, and entry 255 to be
  // white.
  EXPECT_EQ(bmp.table[13], (RgbColor{0, 0, 0}));
  EXPECT_EQ(bmp.table[255], (RgbColor{255, 255, 255}));

  const ProgramRun bad = RunRender(dir, {Coads(), "--var", "SST", "-o", out, "--palette", dir.File("none.pal")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("ZEPH Error: Cannot open palette file "), std::string::npos) << bad.err;
}

TEST_F(ZephRender, GlobeStyleDrawsTheMapWithItsOverlays) {
  const std::string out = dir.File("globe.bmp");
  // Warp style with LAT and LON, centred at latitude 0, longitude -150, on a 300 by 200 map with
  // fiducial lines.
  const ProgramRun r =
      RunRender(dir, {Coads(), "--var", "SST", "--style", "warp", "--lat", "LAT", "--lon", "LON", "--centre", "0,-150",
                      "--map-size", "300x200", "--fiducials", "--magnification", "2", "--verbose", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // Verbose output names the warped view ORTH.
  EXPECT_EQ(r.out.substr(0, 11), "SST-1-ORTH\n");
  const Bmp bmp = ReadBmp(out);
  EXPECT_EQ(bmp.width, 600);  // the map size times the magnification
  EXPECT_EQ(bmp.height, 400);
  // Counts white background pixels (255), line pixels (0) and data pixels (10 to 245).
  int background = 0, lines = 0, data = 0;
  for (std::uint8_t p : bmp.pixels) {
    background += p == 255;
    lines += p == 0;  // fiducial lines over the white background invert it to 0
    data += p >= 10 && p < 246;
  }
  EXPECT_GT(background, 0);
  EXPECT_GT(lines, 0);
  // Data must cover over 60000 of the 240000 pixels.
  EXPECT_GT(data, 600 * 400 / 4);
}

// A Globe window turned with the mouse and zoomed past the dialog's scale: the exact map it
// draws for its view is, byte for byte, what zeph-render writes for that centre and scale.
TEST_F(ZephRender, TurnedWindowsExactMapIsZephRendersForThatView) {
  RecordingPrompt prompt;
  ProgramState state;
  // The program path is set so the coastline file beside it is found, as it is for zeph-render.
  state.programFile = ProgramBesideTest("zeph-render");  // COASTLINE.BIN lies beside it
  ASSERT_EQ(OpenProgramDataset(state, Coads().c_str()), HVX_OK);
  ViewSettings& vs = state.view;
  vs.pseudocolorVariable = FindChoice(state.lists.pseudocolor, "SST");
  vs.latitudeVariable = FindChoice(state.lists.latitude, "LAT");
  vs.longitudeVariable = FindChoice(state.lists.longitude, "LON");
  vs.renderingStyle = STYLE_GLOBE_WARP;
  vs.mapWidth = 300;
  vs.mapHeight = 240;
  state.options.overlays = OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES;
  ImageServices services{prompt};
  const std::shared_ptr<ImageDocument> shown = RunImageRequest(state, services);
  ASSERT_TRUE(shown);

  MapView view(ViewpointOf(shown->settings), shown->projection.Type(), 300, 240);
  // Drags from the centre of the 300 by 240 map, then zooms about a point to scale 16, giving a
  // viewpoint the dialog cannot set.
  view.BeginDrag({150.5, 120.5});
  ASSERT_TRUE(view.DragTo({221.5, 80.5}));
  view.EndDrag();
  ASSERT_TRUE(view.ZoomAbout({200.0, 100.0}, 16.0));  // scale 16, beyond the dialog's 10
  const MapViewpoint v = view.Current();
  // Redraws the turned view with the window's own live map source (record index 0) and composes it
  // with the original overlays.
  std::unique_ptr<LiveMapSource> source = LiveMapSource::Read(WindowImageRequest(state, *shown, 0), *shown, prompt);
  ASSERT_TRUE(source);
  NeverCancel never;
  LiveFrame frame = source->Draw(v, false, never);
  ImageDocument turned = *shown;
  turned.bitmap = std::move(frame.map);
  turned.overlay = std::move(frame.overlay);
  const Raster8 live = ComposeDisplayedImage(turned);
  CloseProgramDataset(state);

  char centre[80], scale[40];
  // %.17g prints each double so it reads back exactly, so zeph-render gets the very centre and
  // scale of the turned view.
  std::snprintf(centre, sizeof centre, "%.17g,%.17g", v.centerLatitude, v.centerLongitude);
  std::snprintf(scale, sizeof scale, "%.17g", v.scale);
  const std::string out = dir.File("turned.bmp");
  const ProgramRun r =
      RunRender(dir, {Coads(), "--var", "SST", "--style", "warp", "--lat", "LAT", "--lon", "LON", "--centre", centre,
                      "--scale", scale, "--map-size", "300x240", "--coastlines", "--fiducials", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bmp bmp = ReadBmp(out);
  EXPECT_EQ(DifferentPixels(bmp, live), 0);
  // The turned map must differ from the unturned one, so the exact match is not just the starting
  // view.
  EXPECT_NE(DifferentPixels(bmp, ComposeDisplayedImage(*shown)), 0);
}

TEST_F(ZephRender, PngIsIndexedWithTheDevicePalette) {
  const std::string out = dir.File("sst.png");
  const ProgramRun r =
      RunRender(dir, {Coads(), "--var", "AIRT", "-o", out, "--magnification", "3", "--palette", "grey"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string b = ReadWholeFile(out);
  // The smallest file possible: an 8-byte signature, IHDR (12 + 13 bytes), PLTE (12 + 768 bytes)
  // and IEND (12 bytes).
  ASSERT_GT(b.size(), 8u + 25 + 780 + 12);
  EXPECT_EQ(b.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Walk the chunks, checking every CRC.
  std::vector<std::string> types;
  std::size_t at = 8;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC over type and data, so
  // the next chunk starts at at + 12 + length.
  while (at + 12 <= b.size()) {
    const std::uint32_t length = Big(b, at);
    ASSERT_LE(at + 12 + length, b.size());
    types.push_back(b.substr(at + 4, 4));
    EXPECT_EQ(Big(b, at + 8 + length), Crc32(b, at + 4, length + 4)) << types.back();
    if (types.back() == "IHDR") {
      EXPECT_EQ(Big(b, at + 8), 540u);  // 180 x 3
      EXPECT_EQ(Big(b, at + 12), 270u);
      // IHDR byte 8 is the bit depth and byte 9 is the colour type; 3 means indexed colour.
      EXPECT_EQ(b[at + 16], 8);  // bit depth
      EXPECT_EQ(b[at + 17], 3);  // indexed colour
    }
    if (types.back() == "PLTE") {
      // A full 256-entry palette of 3 bytes each.
      ASSERT_EQ(length, 768u);
      const DevicePalette device = ImagePalette().Device();
      for (std::size_t i = 0; i < 256; ++i) {
        const RgbColor c{static_cast<std::uint8_t>(b[at + 8 + 3 * i]), static_cast<std::uint8_t>(b[at + 9 + 3 * i]),
                         static_cast<std::uint8_t>(b[at + 10 + 3 * i])};
        EXPECT_EQ(c, device[i]) << i;
      }
    }
    at += 12 + length;
  }
  // The chunks must end exactly at the end of the file, with no trailing bytes.
  EXPECT_EQ(at, b.size());
  // The chunks come in exactly this order, with one IDAT.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

// A program built beside this test.
std::string BuiltProgram(const std::string& name) {
  // Takes the directory of zeph-render, up to and including its last slash, and appends the name.
  const std::string render = ProgramBesideTest("zeph-render");
  return render.substr(0, render.rfind('/') + 1) + name;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Splits on newlines; a final newline adds no empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every shipped palette loads with the display's 236 colours, comes back byte for byte
// through lscmap and mkcmap, and renders.
TEST_F(ZephRender, ShippedPalettesLoadRoundTripAndRender) {
  // --list-palettes prints the shipped palette names, one per line.
  const ProgramRun listed = RunRender(dir, {"--list-palettes"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> names = Lines(listed.out);
  for (const char* expected : {"viridis", "cividis", "magma", "inferno", "plasma", "thermal", "haline", "balance",
                               "deep", "topography", "rainbow"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const std::string& name : names) {
    const std::string file = BuiltProgram("palettes/" + name + ".pal");
    ImagePalette palette;
    ASSERT_TRUE(palette.LoadPaletteFile(nullptr, file)) << name;
    EXPECT_EQ(palette.ColorCount(), 236) << name;

    const std::string listing = dir.File(name + ".txt");
    // lscmap writes the palette as text. mkcmap, run in the temporary directory, turns name.txt
    // back into name.pal there, and that file must match the shipped one byte for byte.
    ASSERT_EQ(std::system((Quote(BuiltProgram("lscmap")) + " " + Quote(file) + " >" + Quote(listing)).c_str()), 0);
    ASSERT_EQ(std::system(("cd " + Quote(dir.path()) + " && " + Quote(BuiltProgram("mkcmap")) + " " +
                           Quote(name + ".txt") + " >/dev/null")
                              .c_str()),
              0);
    EXPECT_EQ(ReadWholeFile(dir.File(name + ".pal")), ReadWholeFile(file)) << name;

    // The bare name selects a shipped palette; with no --var, the default variable is rendered.
    const ProgramRun rendered = RunRender(dir, {Coads(), "--palette", name, "-o", dir.File(name + ".png")});
    EXPECT_EQ(rendered.status, 0) << name << ": " << rendered.err;
  }
  const ProgramRun unknown = RunRender(dir, {Coads(), "--palette", "nosuch", "-o", dir.File("x.png")});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("no palette file or shipped palette \"nosuch\""), std::string::npos);
}

// The twelve coads months as an animated GIF that an independent reader sees as 12 frames of
// the image's size; numbered frames; an output that cannot be written is an error.
TEST_F(ZephRender, AnimationsOfRecords) {
  const std::string gif = dir.File("coads.gif");
  const ProgramRun made = RunRender(
      dir, {Coads(), "--var", "SST", "--records", "1-12", "--delay", "250", "--magnification", "2", "-o", gif});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("frame 12 of 12"), std::string::npos);
  if (std::system("command -v identify >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick identify is not installed (scripts/setup installs it)";
  const std::string report = dir.File("identify.txt");
  ASSERT_EQ(std::system(("identify -format '%W %H %w %h %T\n' " + Quote(gif) + " >" + Quote(report)).c_str()), 0);
  const std::vector<std::string> frames = Lines(ReadWholeFile(report));
  ASSERT_EQ(frames.size(), 12u);
  // %W and %H are the canvas size and %w and %h the frame size; both are 360 by 180 at
  // magnification 2.
  for (const std::string& frame : frames) EXPECT_EQ(frame, "360 180 360 180 25");

  const ProgramRun numbered =
      RunRender(dir, {Coads(), "--var", "SST", "--records", "3-5", "-o", dir.File("month-%02d.png")});
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  for (const char* name : {"month-03.png", "month-04.png", "month-05.png"})
    EXPECT_EQ(ReadWholeFile(dir.File(name)).substr(1, 3), "PNG") << name;

  const ProgramRun unwritable =
      RunRender(dir, {Coads(), "--var", "SST", "--records", "1-2", "-o", dir.File("missing/coads.gif")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write " + dir.File("missing/coads.gif")), std::string::npos);
  // Record 13 lies past the end, which is a run-time error (1); a reversed range, or several
  // records to a single .png name, is a usage error (2).
  const ProgramRun pastTheEnd = RunRender(dir, {Coads(), "--var", "SST", "--records", "11-13", "-o", gif});
  EXPECT_EQ(pastTheEnd.status, 1);
  EXPECT_EQ(RunRender(dir, {Coads(), "--records", "5-3", "-o", gif}).status, 2);
  EXPECT_EQ(RunRender(dir, {Coads(), "--records", "1-3", "-o", dir.File("a.png")}).status, 2);
}

// Version-1 files store names padded with blanks; a user types them without.
TEST_F(ZephRender, Version1NamesAreTypedWithoutTheirBlanks) {
  const std::string v1 = SharedDataDir() + "/windsv1.hvx";
  const ProgramRun r = RunRender(dir, {v1, "--var", "UWND", "--style", "warp", "--lat", "LAT", "--lon", "LON", "-o",
                                       dir.File("v1.png"), "--verbose"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The padded name is matched as typed, and the verbose header shows it without blanks.
  EXPECT_EQ(Lines(r.out).at(0), "UWND-1-ORTH");
}

// --window writes the whole window as the program paints it: larger than the image, with the
// image itself inside it pixel for pixel and the legend's colours beside it.
TEST_F(ZephRender, WindowHoldsTheImageWithItsAnnotationAndLegend) {
  const std::string plain = dir.File("plain.bmp");
  const std::string window = dir.File("window.bmp");
  ASSERT_EQ(RunRender(dir, {Coads(), "--var", "SST", "-o", plain}).status, 0);
  const ProgramRun r = RunRender(dir, {Coads(), "--var", "SST", "--window", "-o", window});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bmp image = ReadBmp(plain);
  const Bmp whole = ReadBmp(window);
  ASSERT_GT(whole.width, image.width);
  ASSERT_GT(whole.height, image.height);
  bool found = false;
  // Tries every offset where the image fits and stops at the first where each pixel matches.
  for (int top = 0; !found && top + image.height <= whole.height; ++top)
    for (int left = 0; !found && left + image.width <= whole.width; ++left) {
      bool same = true;
      for (int y = 0; same && y < image.height; ++y)
        for (int x = 0; same && x < image.width; ++x) same = whole.At(left + x, top + y) == image.At(x, y);
      found = same;
    }
  EXPECT_TRUE(found) << "the image is not inside the window picture";
  // The legend bar shows most of the 236 data colours (device indices 10 ... 245), some of
  // which the image alone does not show.
  std::vector<bool> seen(256), inImage(256);
  for (std::uint8_t pixel : whole.pixels) seen[pixel] = true;
  for (std::uint8_t pixel : image.pixels) inImage[pixel] = true;
  int colours = 0, onlyInLegend = 0;
  for (std::size_t index = 10; index <= 245; ++index) {
    colours += seen[index];
    onlyInLegend += seen[index] && !inImage[index];
  }
  // Over 200 of the 236 data colours must appear in the window.
  EXPECT_GT(colours, 200);
  EXPECT_GT(onlyInLegend, 0);
}

}  // namespace
