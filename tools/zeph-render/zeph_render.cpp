// zeph-render: makes one image exactly as the Run command would and writes it, as the image
// window shows it in its image rectangle, to an 8-bit indexed BMP or PNG file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/map_view.h"
#include "app/named_choices.h"
#include "app/program_path.h"
#include "app/program_reporter.h"
#include "app/program_state.h"
#include "app/shipped_palettes.h"
#include "imaging/image_files.h"
#ifdef ZEPH_WITH_WINDOW
#include "gui/offscreen_pictures.h"
#endif
#include "imaging/animation_file.h"
#include "imaging/image_document.h"
#include "report/format_text.h"
#include "report/messages.h"
#include "series_output.h"

#ifdef ZEPH_WITH_NETCDF
#include "convert/viewing_cache.h"
#endif

namespace {

constexpr const char* USAGE =
    "usage: zeph-render FILE [--var NAME] -o OUT.bmp|OUT.png [options]\n"
    "       zeph-render FILE [--var NAME] --records FIRST-LAST -o OUT.gif|OUT-%03d.png [options]\n"
    "       zeph-render FILE --var NAME --series ROW,COL -o OUT.csv|OUT.png [--label-var NAME]\n"
    "       zeph-render --list-palettes\n"
    "\n"
    "Makes one image of variable NAME as the Run command would and writes it as the image\n"
    "window shows it (8-bit indexed; colour table = the device palette, pixel values = device\n"
    "indices). With --records every record from FIRST to LAST becomes one frame of an animated\n"
    "GIF, or one numbered file when the output name holds a printf-style number (%d, %03d).\n"
    "FILE is an HVX file or a netCDF file (converted into the cache folder first, and reused\n"
    "while it is unchanged).\n"
    "\n"
    "Options:\n"
    "  --var NAME                pseudocolour variable (default: the first variable of two or\n"
    "                            more dimensions with a scale range in its attributes)\n"
    "  -o, --output FILE         output file, .bmp or .png; .gif or a numbered name with\n"
    "                            --records (required)\n"
    "  --record N                record to show, counted from 1 (default 1)\n"
    "  --records FIRST-LAST      records of an animation, counted from 1\n"
    "  --delay MS                time each frame of an animated GIF is shown (default 500)\n"
    "  --magnification M         0.5, 1, 2 or 3 (default 1)\n"
    "  --range MIN,MAX           scale range (default: SCALEMIN/VALIDMIN, SCALEMAX/VALIDMAX)\n"
    "  --palette NAME|FILE.pal   a shipped palette by name, a palette file, or grey for the\n"
    "                            grey ramp (default: viridis)\n"
    "  --list-palettes           list the shipped palettes\n"
    "  --no-mask-fill            paint values equal to FILLVAL, and NaN, as data instead of\n"
    "                            showing them as missing (grey, the default)\n"
    "  --label-var NAME          record-label variable for the annotation (the x values of\n"
    "                            --series; EPOCH values as dates)\n"
    "  --series ROW,COL          the values of grid cell ROW,COL (0-based, in the variable's\n"
    "                            first two dimensions as stored) through every record, as\n"
    "                            comma-separated values (label,value; empty when missing) or\n"
    "                            as a plot picture\n"
    "  --yes                     answer OK to questions (3-D variables); otherwise Cancel\n"
    "  --window                  write the whole image window (annotation, legend with its\n"
    "                            labels, image) as the program paints it, not only the image\n"
    "  --verbose                 print the image title and annotation lines (of every frame)\n"
    "                            and the log lines\n"
    "  --style S                 asis, point, warp, smooth or bilinear (default asis)\n"
    "  --lat NAME, --lon NAME    latitude and longitude variables (Globe styles)\n"
    "  --projection P            azimuthal, orthographic or mollweide (default orthographic)\n"
    "  --centre LAT,LON          projection centre in degrees (default 38,-78)\n"
    "  --scale S                 projection scale, 1 to 200 (default 1)\n"
    "  --map-size WxH            map size in pixels, 100 to 800 each (default 340x340)\n"
    "  --coastlines              draw coastlines (Globe styles)\n"
    "  --fiducials               draw latitude/longitude lines (Globe styles)\n"
    "  -h, --help                this text\n"
    "\n"
    "Messages the program would show in a box go to stderr with their caption.\n"
    "Exit status: 0 image written, 1 no image made, 2 bad command line.\n";

struct Options {
  std::string file;
  std::string variable;
  std::string output;
  long record = 1;
  int magnification = 1;
  std::optional<std::pair<float, float>> range;
  std::string palette;
  std::string labelVariable;
  bool yes = false;
  bool verbose = false;
  int style = STYLE_AS_IS;
  std::string latitude;
  std::string longitude;
  int projection = PROJECTION_ORTHOGRAPHIC;
  double centreLat = 38.0;
  double centreLon = -78.0;
  double scale = 1.0;
  int mapWidth = 340;
  int mapHeight = 340;
  bool coastlines = false;
  bool fiducials = false;
  bool maskFill = true;
  bool listPalettes = false;
  bool window = false;
  long firstRecord = 0;  // an animation from firstRecord to lastRecord (0: one image)
  long lastRecord = 0;
  int delay = 500;
  bool series = false;  // --series: the cell's values through the records
  long seriesRow = 0;
  long seriesColumn = 0;
};

// Answers questions from the command line and prints every box on stderr with its caption.
class ConsolePrompt : public Prompt {
 public:
  explicit ConsolePrompt(bool yes) : yes_(yes) {}
  int Ask(const PromptMessage& m) override {
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    switch (m.buttons) {
      case PromptButtons::Ok: return ANSWER_OK;
      case PromptButtons::OkCancel: return yes_ ? ANSWER_OK : ANSWER_CANCEL;
      case PromptButtons::YesNo: return yes_ ? ANSWER_YES : ANSWER_NO;
      case PromptButtons::YesNoCancel: return yes_ ? ANSWER_YES : ANSWER_CANCEL;
    }
    return ANSWER_NONE;
  }
  void Beep() override {}
  std::optional<std::string> AskFileName(const FileNameRequest&) override { return std::nullopt; }

 private:
  bool yes_;
};

bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool ParseLong(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

bool ParsePair(const std::string& text, char separator, double& a, double& b) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  return ParseDouble(text.substr(0, at), a) && ParseDouble(text.substr(at + 1), b);
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  }
  return true;
}

int Usage(const char* problem) {
  std::fprintf(stderr, "zeph-render: %s\n\n%s", problem, USAGE);
  return 2;
}

// A name for numbered frames: exactly one printf number conversion (%d, %03d ...) and no
// other %, ending in .png or .bmp.
bool IsFramePattern(const std::string& name) {
  const std::size_t at = name.find('%');
  if (at == std::string::npos || name.find('%', at + 1) != std::string::npos) return false;
  std::size_t i = at + 1;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  return i < name.size() && name[i] == 'd' && (EndsWithNoCase(name, ".png") || EndsWithNoCase(name, ".bmp"));
}

std::string FrameName(const std::string& pattern, long number) {
  char name[4096];
  std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(number));
  return name;
}

// Parses the command line; returns 0 to go on, else the exit status (help: -1).
int ParseCommandLine(int argc, char** argv, Options& o) {
  std::string problem;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        problem = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "-h" || arg == "--help") {
      std::fputs(USAGE, stdout);
      return -1;
    } else if (arg == "--var") {
      if (!value(o.variable)) break;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(o.output)) break;
    } else if (arg == "--record") {
      if (!value(v)) break;
      if (!ParseLong(v, o.record) || o.record < 1) return Usage("--record takes a number from 1 on");
    } else if (arg == "--magnification") {
      if (!value(v)) break;
      if (v == "0.5")
        o.magnification = 0;
      else if (v == "1")
        o.magnification = 1;
      else if (v == "2")
        o.magnification = 2;
      else if (v == "3")
        o.magnification = 3;
      else
        return Usage("--magnification takes 0.5, 1, 2 or 3");
    } else if (arg == "--range") {
      double a, b;
      if (!value(v)) break;
      if (!ParsePair(v, ',', a, b)) return Usage("--range takes MIN,MAX");
      o.range = std::make_pair(static_cast<float>(a), static_cast<float>(b));
    } else if (arg == "--palette") {
      if (!value(o.palette)) break;
    } else if (arg == "--list-palettes") {
      o.listPalettes = true;
    } else if (arg == "--mask-fill") {
      o.maskFill = true;
    } else if (arg == "--no-mask-fill") {
      o.maskFill = false;
    } else if (arg == "--window") {
#ifdef ZEPH_WITH_WINDOW
      o.window = true;
#else
      return Usage("--window is not available in this build (it needs the desktop program)");
#endif
    } else if (arg == "--records") {
      if (!value(v)) break;
      const std::size_t dash = v.find('-');
      if (dash == std::string::npos || !ParseLong(v.substr(0, dash), o.firstRecord) ||
          !ParseLong(v.substr(dash + 1), o.lastRecord) || o.firstRecord < 1 || o.lastRecord < o.firstRecord)
        return Usage("--records takes FIRST-LAST, counted from 1, FIRST not after LAST");
    } else if (arg == "--delay") {
      long ms = 0;
      if (!value(v)) break;
      if (!ParseLong(v, ms) || ms < 0 || ms > 600000) return Usage("--delay takes milliseconds from 0 to 600000");
      o.delay = static_cast<int>(ms);
    } else if (arg == "--series") {
      const std::size_t comma = value(v) ? v.find(',') : std::string::npos;
      if (problem.empty() && (comma == std::string::npos || !ParseLong(v.substr(0, comma), o.seriesRow) ||
                              !ParseLong(v.substr(comma + 1), o.seriesColumn) || o.seriesRow < 0 || o.seriesColumn < 0))
        return Usage("--series takes ROW,COL, two whole numbers from 0");
      if (!problem.empty()) break;
      o.series = true;
    } else if (arg == "--label-var") {
      if (!value(o.labelVariable)) break;
    } else if (arg == "--yes") {
      o.yes = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--style") {
      if (!value(v)) break;
      const std::optional<std::int16_t> style = StyleFromName(v);
      if (!style) return Usage("--style takes asis, point, warp, smooth or bilinear");
      o.style = *style;
    } else if (arg == "--lat") {
      if (!value(o.latitude)) break;
    } else if (arg == "--lon") {
      if (!value(o.longitude)) break;
    } else if (arg == "--projection") {
      if (!value(v)) break;
      if (v == "azimuthal")
        o.projection = PROJECTION_AZIMUTHAL;
      else if (v == "orthographic")
        o.projection = PROJECTION_ORTHOGRAPHIC;
      else if (v == "mollweide")
        o.projection = PROJECTION_MOLLWEIDE;
      else
        return Usage("--projection takes azimuthal, orthographic or mollweide");
    } else if (arg == "--centre" || arg == "--center") {
      if (!value(v)) break;
      if (!ParsePair(v, ',', o.centreLat, o.centreLon) || std::fabs(o.centreLat) > 90 || std::fabs(o.centreLon) > 180)
        return Usage("--centre takes LAT,LON within -90..90 and -180..180");
    } else if (arg == "--scale") {
      if (!value(v)) break;
      if (!ParseDouble(v, o.scale) || o.scale < MIN_VIEW_SCALE || o.scale > MAX_VIEW_SCALE)
        return Usage("--scale takes a number from 1 to 200");
    } else if (arg == "--map-size") {
      double w, h;
      if (!value(v)) break;
      if (!ParsePair(v, 'x', w, h) || w != std::floor(w) || h != std::floor(h) || w < 100 || w > 800 || h < 100 ||
          h > 800)
        return Usage("--map-size takes WxH, each from 100 to 800");
      o.mapWidth = static_cast<int>(w);
      o.mapHeight = static_cast<int>(h);
    } else if (arg == "--coastlines") {
      o.coastlines = true;
    } else if (arg == "--fiducials") {
      o.fiducials = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (o.file.empty()) {
      o.file = arg;
    } else {
      return Usage(("unexpected argument " + arg).c_str());
    }
  }
  if (!problem.empty()) return Usage(problem.c_str());
  if (o.listPalettes) return 0;
  if (o.file.empty()) return Usage("no HVX file given");
  if (o.output.empty()) return Usage("-o is required");
  if (o.series) {
    if (o.firstRecord != 0) return Usage("--series and --records do not go together");
    if (!EndsWithNoCase(o.output, ".csv") && !EndsWithNoCase(o.output, ".png"))
      return Usage("with --series the output file must end in .csv or .png");
  } else if (o.firstRecord == 0) {
    if (!EndsWithNoCase(o.output, ".bmp") && !EndsWithNoCase(o.output, ".png"))
      return Usage("the output file must end in .bmp or .png");
  } else if (!EndsWithNoCase(o.output, ".gif") && !IsFramePattern(o.output)) {
    return Usage(
        "with --records the output must end in .gif, or be a numbered name such as "
        "OUT-%03d.png or OUT-%03d.bmp");
  }
  return 0;
}

// The first variable an image can be made of without further choices: two or more dimensions
// and a scale range in its attributes.
int FirstImageVariable(const ProgramState& state) {
  const Dataset& d = state.dataset;
  const std::vector<std::string>& names = state.lists.pseudocolor;
  for (std::size_t i = 1; i < names.size(); ++i) {
    HvxLong numDims = 0;
    if (HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, static_cast<HvxLong>(i - 1), OP_GET, ITEM_ZVAR_NUMDIMS,
                &numDims, OP_END) != HVX_OK ||
        numDims < 2)
      continue;
    float value = 0;
    const char* name = names[i].c_str();
    const bool hasMin = !HvxIsError(ReadAttributeReal(d, name, "SCALEMIN", value)) ||
                        !HvxIsError(ReadAttributeReal(d, name, "VALIDMIN", value));
    const bool hasMax = !HvxIsError(ReadAttributeReal(d, name, "SCALEMAX", value)) ||
                        !HvxIsError(ReadAttributeReal(d, name, "VALIDMAX", value));
    if (hasMin && hasMax) return static_cast<int>(i) - 1;
  }
  return -1;
}

void PrintLog(const StatusLog& log) {
  std::istringstream lines(log.Text());
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::fprintf(stderr, "log: %s\n", line.c_str());
  }
}

#ifdef ZEPH_WITH_NETCDF
// Conversion progress on stderr, one line rewritten in place.
class ConsoleConversion : public ConversionListener {
 public:
  void Warning(const std::string& text) override { std::fprintf(stderr, "zeph-render: %s\n", text.c_str()); }
  void Progress(std::int64_t done, std::int64_t total) override {
    if (total < 50) return;
    std::fprintf(stderr, "\rzeph-render: converting, record %lld of %lld", static_cast<long long>(done),
                 static_cast<long long>(total));
    if (done >= total) std::fputc('\n', stderr);
  }
};
#endif

// The HVX file to open for the input: the input itself, or the conversion of a netCDF input
// in the cache folder. Empty after a message when the input cannot be converted.
std::string HvxInput(const std::string& input, Reporter& reporter) {
#ifdef ZEPH_WITH_NETCDF
  if (IsNetcdfFile(input)) {
    const std::string cache = DefaultCacheFolder();
    if (cache.empty()) {
      std::fprintf(stderr, "zeph-render: no cache folder for converting %s (set HOME)\n", input.c_str());
      return {};
    }
    ConsoleConversion listener;
    const ViewingConversion converted = ConvertForViewing(input, cache, &listener);
    if (!converted.ok) {
      std::fprintf(stderr, "zeph-render: cannot convert %s: %s\n", input.c_str(), converted.error.c_str());
      return {};
    }
    reporter.LogLine(
        FormatText(converted.reused ? "netCDF file %s: using its conversion %s" : "netCDF file %s converted to %s",
                   input.c_str(), converted.hvxPath.c_str()));
    return converted.hvxPath;
  }
#else
  (void)reporter;
#endif
  return input;
}

// What is written of an image: the image as shown, or with --window the whole window.
class Pictures {
 public:
  explicit Pictures(const Options& o) {
#ifdef ZEPH_WITH_WINDOW
    if (o.window) window_ = std::make_unique<WindowPictures>();
#else
    (void)o;
#endif
  }
  Raster8 Of(const std::shared_ptr<ImageDocument>& document, const ProgramState& state) const {
#ifdef ZEPH_WITH_WINDOW
    if (window_) return window_->Paint(document, state);
#else
    (void)state;
#endif
    return ComposeDisplayedImage(*document);
  }

 private:
#ifdef ZEPH_WITH_WINDOW
  std::unique_ptr<WindowPictures> window_;
#endif
};

// Writes one image, as BMP or PNG by the name's ending.
bool WriteImage(const std::string& name, const Raster8& image, const DevicePalette& device) {
  return EndsWithNoCase(name, ".png") ? WritePngFile(name, image, device) : WriteBmpFile(name, image, device);
}

// Every record from o.firstRecord to o.lastRecord as one frame: an animated GIF, or numbered
// image files. A progress line goes to stderr for more than a few frames.
int RunAnimation(const Options& o, ProgramState& state, ImageServices& services) {
  const long count = o.lastRecord - o.firstRecord + 1;
  const bool gif = EndsWithNoCase(o.output, ".gif");
  const DevicePalette device = state.palette.Device();
  std::unique_ptr<AnimationFile> animation;
  const Pictures pictures(o);
  int width = 0, height = 0;
  for (long record = o.firstRecord; record <= o.lastRecord; ++record) {
    state.view.currentRecord = static_cast<std::int32_t>(record - 1);
    const std::shared_ptr<ImageDocument> made = RunImageRequest(state, services);
    if (!made) return 1;
    const Raster8 frame = pictures.Of(made, state);
    if (frame.Empty()) {
      std::fprintf(stderr, "zeph-render: the image is empty at this magnification\n");
      return 1;
    }
    if (gif) {
      if (!animation) {
        animation = std::make_unique<AnimationFile>(o.output, frame.Width(), frame.Height(), device, o.delay);
        width = frame.Width();
        height = frame.Height();
      }
      if (!animation->AddFrame(frame)) {
        std::fprintf(stderr, "zeph-render: cannot write %s: %s\n", o.output.c_str(), animation->Error().c_str());
        return 1;
      }
    } else if (!WriteImage(FrameName(o.output, record), frame, device)) {
      std::fprintf(stderr, "zeph-render: cannot write %s\n", FrameName(o.output, record).c_str());
      return 1;
    }
    if (o.verbose) {
      std::printf("%s\n%s\n", made->title.c_str(), made->annotation.c_str());
      std::fflush(stdout);
    }
    if (count > 5) {
      std::fprintf(stderr, "\rzeph-render: frame %ld of %ld", record - o.firstRecord + 1, count);
      if (record == o.lastRecord) std::fputc('\n', stderr);
    }
  }
  if (animation && !animation->Close()) {
    std::fprintf(stderr, "zeph-render: cannot write %s: %s\n", o.output.c_str(), animation->Error().c_str());
    return 1;
  }
  if (o.verbose) PrintLog(state.log);
  if (gif) {
    std::fprintf(stderr, "zeph-render: wrote %s (%ld frames, %dx%d)\n", o.output.c_str(), count, width, height);
  } else {
    std::fprintf(stderr, "zeph-render: wrote %ld frames %s\n", count, o.output.c_str());
  }
  return 0;
}

int Run(const Options& o, ProgramState& state, ProgramReporter& reporter) {
  if (o.listPalettes) {
    for (const std::string& name : ShippedPaletteNames(state.programFile)) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (o.palette.empty()) {
    // The default palette; the grey ramp stays when it is not shipped beside the program.
    if (const auto file = ResolvePaletteFile(state.programFile, DEFAULT_PALETTE_NAME))
      state.palette.LoadPaletteFile(nullptr, *file);
  } else if (o.palette != GREY_RAMP_NAME) {
    const std::optional<std::string> file = ResolvePaletteFile(state.programFile, o.palette);
    if (!file) {
      std::fprintf(stderr,
                   "zeph-render: no palette file or shipped palette \"%s\" "
                   "(--list-palettes lists them)\n",
                   o.palette.c_str());
      return 1;
    }
    if (!state.palette.LoadPaletteFile(&reporter, *file)) return 1;
  }

  const std::string input = HvxInput(o.file, reporter);
  if (input.empty()) return 1;
  const HvxStatus opened = OpenProgramDataset(state, input.c_str());
  Dataset& dataset = state.dataset;
  if (HvxIsError(opened) || !dataset.ready) {
    std::string reason;
#ifdef ZEPH_WITH_NETCDF
    if (opened == NO_SUCH_HVX) reason = NotAnHvxFileReason(o.file);
#endif
    if (opened == BAD_HVX_NAME && o.file.size() > DATASET_PATH_MAX)
      std::fprintf(stderr, "zeph-render: the path is longer than %zu characters\n", DATASET_PATH_MAX);
    else if (!reason.empty())
      std::fprintf(stderr, "zeph-render: %s\n", reason.c_str());
    else
      ReportHvxStatus(reporter, opened, true);
    if (dataset.handleValid) CloseProgramDataset(state);
    return 1;
  }
  struct Closer {
    ProgramState& state;
    ~Closer() {
      if (state.dataset.handleValid) CloseProgramDataset(state);
    }
  } closer{state};

  ViewSettings& vs = state.view;
  const VariableLists& lists = state.lists;
  vs.pseudocolorVariable = o.variable.empty() ? FirstImageVariable(state) : FindChoice(lists.pseudocolor, o.variable);
  if (vs.pseudocolorVariable < 0 && o.variable.empty()) {
    std::fprintf(stderr,
                 "zeph-render: %s has no variable of two or more dimensions with a scale "
                 "range; name one with --var\n",
                 o.file.c_str());
    return 1;
  }
  if (vs.pseudocolorVariable < 0) {
    std::fprintf(stderr, "zeph-render: %s has no variable \"%s\"\n", o.file.c_str(), o.variable.c_str());
    return 1;
  }
  if (!o.labelVariable.empty()) {
    vs.recordLabelVariable = FindChoice(lists.recordLabel, o.labelVariable);
    if (vs.recordLabelVariable < 0) {
      std::fprintf(stderr, "zeph-render: \"%s\" is not a record-label variable of %s\n", o.labelVariable.c_str(),
                   o.file.c_str());
      return 1;
    }
  }
  if (o.series) return WriteSeries(state, o.seriesRow, o.seriesColumn, o.output);
  const long lastWanted = o.firstRecord ? o.lastRecord : o.record;
  if (lastWanted - 1 > dataset.lastRecord) {
    std::fprintf(stderr, "zeph-render: record %ld is beyond the last record (%ld) of %s\n", lastWanted,
                 static_cast<long>(dataset.lastRecord) + 1, o.file.c_str());
    return 1;
  }
  vs.currentRecord = static_cast<std::int32_t>(o.record - 1);
  vs.magnification = static_cast<std::int16_t>(o.magnification);
  if (o.range) {
    vs.useDefaultRange = 0;
    vs.scaleMin = o.range->first;
    vs.scaleMax = o.range->second;
  }
  vs.renderingStyle = static_cast<std::int16_t>(o.style);
  vs.projectionType = static_cast<std::int16_t>(o.projection);
  vs.centerLatitude = o.centreLat;
  vs.centerLongitude = o.centreLon;
  vs.scale = o.scale;
  vs.mapWidth = static_cast<std::int16_t>(o.mapWidth);
  vs.mapHeight = static_cast<std::int16_t>(o.mapHeight);
  state.options.overlays =
      static_cast<std::uint16_t>((o.coastlines ? OVERLAY_COASTLINES : 0) | (o.fiducials ? OVERLAY_FIDUCIAL_LINES : 0));
  state.options.maskFill = o.maskFill ? 1 : 0;
  for (auto [name, choice, list] : {std::tuple{&o.latitude, &vs.latitudeVariable, &lists.latitude},
                                    std::tuple{&o.longitude, &vs.longitudeVariable, &lists.longitude}}) {
    if (name->empty()) continue;
    *choice = FindChoice(*list, *name);
    if (*choice < 0) {
      std::fprintf(stderr, "zeph-render: %s has no variable \"%s\"\n", o.file.c_str(), name->c_str());
      return 1;
    }
  }

  ImageServices services{reporter};
  if (o.firstRecord != 0) return RunAnimation(o, state, services);
  const std::shared_ptr<ImageDocument> made = RunImageRequest(state, services);
  if (!made) return 1;

  const ImageDocument& document = *made;
  const Raster8 shown = Pictures(o).Of(made, state);
  if (shown.Empty()) {
    std::fprintf(stderr, "zeph-render: the image is empty at this magnification\n");
    return 1;
  }
  if (!WriteImage(o.output, shown, state.palette.Device())) {
    std::fprintf(stderr, "zeph-render: cannot write %s\n", o.output.c_str());
    return 1;
  }
  if (o.verbose) {
    std::printf("%s\n%s\n", document.title.c_str(), document.annotation.c_str());
    std::fflush(stdout);
    PrintLog(state.log);
  }
  std::fprintf(stderr, "zeph-render: wrote %s (%dx%d)\n", o.output.c_str(), shown.Width(), shown.Height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int parsed = ParseCommandLine(argc, argv, options);
  if (parsed == -1) return 0;
  if (parsed != 0) return parsed;
  ConsolePrompt prompt(options.yes);
  ProgramState state;
  state.programFile = ProgramFileName();
  ProgramReporter reporter(prompt, state.log);
  return Run(options, state, reporter);
}
