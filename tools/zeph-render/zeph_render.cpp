// zeph-render: makes one image exactly as the Run command would and writes it, as the image
// window shows it in its image rectangle, to an 8-bit indexed BMP or PNG file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/program_path.h"
#include "app/program_reporter.h"
#include "app/program_state.h"
#include "image_files.h"
#include "imaging/image_document.h"
#include "report/messages.h"

namespace {

constexpr const char* kUsage =
    "usage: zeph-render FILE.hvx [--var NAME] -o OUT.bmp|OUT.png [options]\n"
    "\n"
    "Makes one image of variable NAME as the Run command would and writes it as the image\n"
    "window shows it (8-bit indexed; colour table = the device palette, pixel values = device\n"
    "indices).\n"
    "\n"
    "Options:\n"
    "  --var NAME                pseudocolour variable (default: the first variable of two or\n"
    "                            more dimensions with a scale range in its attributes)\n"
    "  -o, --output FILE         output file, .bmp or .png (required)\n"
    "  --record N                record to show, counted from 1 (default 1)\n"
    "  --magnification M         0.5, 1, 2 or 3 (default 1)\n"
    "  --range MIN,MAX           scale range (default: SCALEMIN/VALIDMIN, SCALEMAX/VALIDMAX)\n"
    "  --palette FILE.pal        palette file (default: the grey ramp)\n"
    "  --label-var NAME          record-label variable for the annotation\n"
    "  --yes                     answer OK to questions (3-D variables); otherwise Cancel\n"
    "  --verbose                 print the image title, annotation lines and log lines\n"
    "  --style S                 asis, point, warp, smooth or bilinear (default asis)\n"
    "  --lat NAME, --lon NAME    latitude and longitude variables (Globe styles)\n"
    "  --projection P            azimuthal, orthographic or mollweide (default orthographic)\n"
    "  --centre LAT,LON          projection centre in degrees (default 38,-78)\n"
    "  --scale S                 projection scale, 1 to 10 (default 1)\n"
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
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
      return false;
  }
  return true;
}

int Usage(const char* problem) {
  std::fprintf(stderr, "zeph-render: %s\n\n%s", problem, kUsage);
  return 2;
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
      std::fputs(kUsage, stdout);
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
      if (v == "0.5") o.magnification = 0;
      else if (v == "1") o.magnification = 1;
      else if (v == "2") o.magnification = 2;
      else if (v == "3") o.magnification = 3;
      else return Usage("--magnification takes 0.5, 1, 2 or 3");
    } else if (arg == "--range") {
      double a, b;
      if (!value(v)) break;
      if (!ParsePair(v, ',', a, b)) return Usage("--range takes MIN,MAX");
      o.range = std::make_pair(static_cast<float>(a), static_cast<float>(b));
    } else if (arg == "--palette") {
      if (!value(o.palette)) break;
    } else if (arg == "--label-var") {
      if (!value(o.labelVariable)) break;
    } else if (arg == "--yes") {
      o.yes = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--style") {
      if (!value(v)) break;
      if (v == "asis") o.style = STYLE_AS_IS;
      else if (v == "point") o.style = STYLE_GLOBE_POINT;
      else if (v == "warp") o.style = STYLE_GLOBE_WARP;
      else if (v == "smooth") o.style = STYLE_GLOBE_SMOOTHED;
      else if (v == "bilinear") o.style = STYLE_GLOBE_BILINEAR;
      else return Usage("--style takes asis, point, warp, smooth or bilinear");
    } else if (arg == "--lat") {
      if (!value(o.latitude)) break;
    } else if (arg == "--lon") {
      if (!value(o.longitude)) break;
    } else if (arg == "--projection") {
      if (!value(v)) break;
      if (v == "azimuthal") o.projection = PROJECTION_AZIMUTHAL;
      else if (v == "orthographic") o.projection = PROJECTION_ORTHOGRAPHIC;
      else if (v == "mollweide") o.projection = PROJECTION_MOLLWEIDE;
      else return Usage("--projection takes azimuthal, orthographic or mollweide");
    } else if (arg == "--centre" || arg == "--center") {
      if (!value(v)) break;
      if (!ParsePair(v, ',', o.centreLat, o.centreLon) || std::fabs(o.centreLat) > 90 ||
          std::fabs(o.centreLon) > 180)
        return Usage("--centre takes LAT,LON within -90..90 and -180..180");
    } else if (arg == "--scale") {
      if (!value(v)) break;
      if (!ParseDouble(v, o.scale) || o.scale < 1 || o.scale > 10)
        return Usage("--scale takes a number from 1 to 10");
    } else if (arg == "--map-size") {
      double w, h;
      if (!value(v)) break;
      if (!ParsePair(v, 'x', w, h) || w != std::floor(w) || h != std::floor(h) || w < 100 ||
          w > 800 || h < 100 || h > 800)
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
  if (o.file.empty()) return Usage("no HVX file given");
  if (o.output.empty()) return Usage("-o is required");
  if (!EndsWithNoCase(o.output, ".bmp") && !EndsWithNoCase(o.output, ".png"))
    return Usage("the output file must end in .bmp or .png");
  return 0;
}

// The first variable an image can be made of without further choices: two or more dimensions
// and a scale range in its attributes.
int FirstImageVariable(const ProgramState& state) {
  const Dataset& d = state.dataset;
  const std::vector<std::string>& names = state.lists.pseudocolor;
  for (std::size_t i = 1; i < names.size(); ++i) {
    HvxLong numDims = 0;
    if (HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, static_cast<HvxLong>(i - 1), OP_GET,
                ITEM_ZVAR_NUMDIMS, &numDims, OP_END) != HVX_OK ||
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

int Run(const Options& o, ProgramState& state, ProgramReporter& reporter) {
  if (!o.palette.empty() && !state.palette.LoadPaletteFile(&reporter, o.palette)) return 1;

  const HvxStatus opened = OpenProgramDataset(state, o.file.c_str());
  Dataset& dataset = state.dataset;
  if (HvxIsError(opened) || !dataset.ready) {
    if (opened == BAD_HVX_NAME && o.file.size() > DATASET_PATH_MAX)
      std::fprintf(stderr, "zeph-render: the path is longer than %zu characters\n",
                   DATASET_PATH_MAX);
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
  vs.pseudocolorVariable = o.variable.empty() ? FirstImageVariable(state)
                                              : FindChoice(lists.pseudocolor, o.variable);
  if (vs.pseudocolorVariable < 0 && o.variable.empty()) {
    std::fprintf(stderr, "zeph-render: %s has no variable of two or more dimensions with a scale "
                 "range; name one with --var\n", o.file.c_str());
    return 1;
  }
  if (vs.pseudocolorVariable < 0) {
    std::fprintf(stderr, "zeph-render: %s has no variable \"%s\"\n", o.file.c_str(),
                 o.variable.c_str());
    return 1;
  }
  if (!o.labelVariable.empty()) {
    vs.recordLabelVariable = FindChoice(lists.recordLabel, o.labelVariable);
    if (vs.recordLabelVariable < 0) {
      std::fprintf(stderr, "zeph-render: \"%s\" is not a record-label variable of %s\n",
                   o.labelVariable.c_str(), o.file.c_str());
      return 1;
    }
  }
  if (o.record - 1 > dataset.lastRecord) {
    std::fprintf(stderr, "zeph-render: record %ld is beyond the last record (%ld) of %s\n",
                 o.record, static_cast<long>(dataset.lastRecord) + 1, o.file.c_str());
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
      static_cast<std::uint16_t>((o.coastlines ? OVERLAY_COASTLINES : 0) |
                                 (o.fiducials ? OVERLAY_FIDUCIAL_LINES : 0));
  for (auto [name, choice, list] :
       {std::tuple{&o.latitude, &vs.latitudeVariable, &lists.latitude},
        std::tuple{&o.longitude, &vs.longitudeVariable, &lists.longitude}}) {
    if (name->empty()) continue;
    *choice = FindChoice(*list, *name);
    if (*choice < 0) {
      std::fprintf(stderr, "zeph-render: %s has no variable \"%s\"\n", o.file.c_str(),
                   name->c_str());
      return 1;
    }
  }

  ImageServices services{reporter};
  const std::shared_ptr<ImageDocument> made = RunImageRequest(state, services);
  if (!made) return 1;

  const ImageDocument& document = *made;
  const Raster8 shown = ComposeDisplayedImage(document);
  if (shown.Empty()) {
    std::fprintf(stderr, "zeph-render: the image is empty at this magnification\n");
    return 1;
  }
  const DevicePalette device = state.palette.Device();
  const bool png = EndsWithNoCase(o.output, ".png");
  const bool written = png ? WritePngFile(o.output, shown, device)
                           : WriteBmpFile(o.output, shown, device);
  if (!written) {
    std::fprintf(stderr, "zeph-render: cannot write %s\n", o.output.c_str());
    return 1;
  }
  if (o.verbose) {
    std::printf("%s\n%s\n", document.title.c_str(), document.annotation.c_str());
    std::fflush(stdout);
    PrintLog(state.log);
  }
  std::fprintf(stderr, "zeph-render: wrote %s (%dx%d)\n", o.output.c_str(), shown.Width(),
               shown.Height());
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
