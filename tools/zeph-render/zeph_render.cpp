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
#include "tools/zeph-render/render_options.h"

#ifdef ZEPH_WITH_NETCDF
#include "convert/viewing_cache.h"
#endif

namespace {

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

int ListPalettes(const ProgramState& state) {
  for (const std::string& name : ShippedPaletteNames(state.programFile)) std::printf("%s\n", name.c_str());
  return 0;
}

// Loads the palette the options name, or the default one; false after a message.
bool LoadPalette(const Options& o, ProgramState& state, ProgramReporter& reporter) {
  if (o.palette.empty()) {
    // The default palette; the grey ramp stays when it is not shipped beside the program.
    if (const auto file = ResolvePaletteFile(state.programFile, DEFAULT_PALETTE_NAME))
      state.palette.LoadPaletteFile(nullptr, *file);
    return true;
  }
  if (o.palette == GREY_RAMP_NAME) return true;
  const std::optional<std::string> file = ResolvePaletteFile(state.programFile, o.palette);
  if (!file) {
    std::fprintf(stderr,
                 "zeph-render: no palette file or shipped palette \"%s\" "
                 "(--list-palettes lists them)\n",
                 o.palette.c_str());
    return false;
  }
  return state.palette.LoadPaletteFile(&reporter, *file);
}

// Opens the input (converted first when it is a netCDF file); false after a message saying
// why it cannot be read.
bool OpenInput(const Options& o, ProgramState& state, ProgramReporter& reporter) {
  const std::string input = HvxInput(o.file, reporter);
  if (input.empty()) return false;
  const HvxStatus opened = OpenProgramDataset(state, input.c_str());
  if (!HvxIsError(opened) && state.dataset.ready) return true;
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
  if (state.dataset.handleValid) CloseProgramDataset(state);
  return false;
}

// Chooses the image's variable and the record-label variable; false after a message.
bool ChooseVariables(const Options& o, ProgramState& state) {
  ViewSettings& vs = state.view;
  const VariableLists& lists = state.lists;
  vs.pseudocolorVariable = o.variable.empty() ? FirstImageVariable(state) : FindChoice(lists.pseudocolor, o.variable);
  if (vs.pseudocolorVariable < 0 && o.variable.empty()) {
    std::fprintf(stderr,
                 "zeph-render: %s has no variable of two or more dimensions with a scale "
                 "range; name one with --var\n",
                 o.file.c_str());
    return false;
  }
  if (vs.pseudocolorVariable < 0) {
    std::fprintf(stderr, "zeph-render: %s has no variable \"%s\"\n", o.file.c_str(), o.variable.c_str());
    return false;
  }
  if (o.labelVariable.empty()) return true;
  vs.recordLabelVariable = FindChoice(lists.recordLabel, o.labelVariable);
  if (vs.recordLabelVariable >= 0) return true;
  std::fprintf(stderr, "zeph-render: \"%s\" is not a record-label variable of %s\n", o.labelVariable.c_str(),
               o.file.c_str());
  return false;
}

// Whether the records asked for are in the file; false after a message.
bool RecordsExist(const Options& o, const ProgramState& state) {
  const long lastWanted = o.firstRecord ? o.lastRecord : o.record;
  if (lastWanted - 1 <= state.dataset.lastRecord) return true;
  std::fprintf(stderr, "zeph-render: record %ld is beyond the last record (%ld) of %s\n", lastWanted,
               static_cast<long>(state.dataset.lastRecord) + 1, o.file.c_str());
  return false;
}

// Sets the view and the overlays as the options say.
void ApplyViewOptions(const Options& o, ProgramState& state) {
  ViewSettings& vs = state.view;
  vs.currentRecord = static_cast<std::int32_t>(o.record - 1);
  vs.magnification = static_cast<std::int16_t>(o.magnification);
  if (o.range) {
    vs.useDefaultRange = false;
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
  state.options.maskFill = o.maskFill;
}

// Chooses the latitude and longitude variables the options name; false after a message.
bool ChooseMapVariables(const Options& o, ProgramState& state) {
  ViewSettings& vs = state.view;
  const VariableLists& lists = state.lists;
  for (auto [name, choice, list] : {std::tuple{&o.latitude, &vs.latitudeVariable, &lists.latitude},
                                    std::tuple{&o.longitude, &vs.longitudeVariable, &lists.longitude}}) {
    if (name->empty()) continue;
    *choice = FindChoice(*list, *name);
    if (*choice < 0) {
      std::fprintf(stderr, "zeph-render: %s has no variable \"%s\"\n", o.file.c_str(), name->c_str());
      return false;
    }
  }
  return true;
}

// Makes the image and writes it.
int WriteOneImage(const Options& o, ProgramState& state, ImageServices& services) {
  const std::shared_ptr<ImageDocument> made = RunImageRequest(state, services);
  if (!made) return 1;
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
    std::printf("%s\n%s\n", made->title.c_str(), made->annotation.c_str());
    std::fflush(stdout);
    PrintLog(state.log);
  }
  std::fprintf(stderr, "zeph-render: wrote %s (%dx%d)\n", o.output.c_str(), shown.Width(), shown.Height());
  return 0;
}

// Closes the program's dataset when it goes out of scope.
struct DatasetCloser {
  ProgramState& state;
  ~DatasetCloser() {
    if (state.dataset.handleValid) CloseProgramDataset(state);
  }
};

int Run(const Options& o, ProgramState& state, ProgramReporter& reporter) {
  if (o.listPalettes) return ListPalettes(state);
  if (!LoadPalette(o, state, reporter) || !OpenInput(o, state, reporter)) return 1;
  const DatasetCloser closer{state};
  if (!ChooseVariables(o, state)) return 1;
  if (o.series) return WriteSeries(state, o.seriesRow, o.seriesColumn, o.output);
  if (!RecordsExist(o, state)) return 1;
  ApplyViewOptions(o, state);
  if (!ChooseMapVariables(o, state)) return 1;
  ImageServices services{reporter};
  return o.firstRecord != 0 ? RunAnimation(o, state, services) : WriteOneImage(o, state, services);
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
