// The image pipeline on a fuzzed HVX file: open it as the program does, build the variable
// lists, and make an as-is and a Globe image of each of the first variables, with a small map.
// The input holds the files and the display choices:
//   [len main][main bytes][len value][value bytes][choices ...]
// The value bytes are written as FUZZ.Z0 .. FUZZ.Z3, so a multi-file set finds them for each
// of its first variables. The seeds of hvx_open_fuzz fit this layout too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program_reporter.h"
#include "app/program_state.h"
#include "fuzz/fuzz_support.h"
#include "hvxlib/hvx.h"
#include "report/prompt.h"

namespace {

constexpr int VARIABLES = 4;  // images are made of this many variables at most
// Grids of more cells than this are left alone: the program takes them (up to its own limit of
// 2^26 cells) and works through them, which takes seconds and a gigabyte per input (a row too
// long for one request is read value by value) and would starve the campaign; their size
// checks are fuzzed on the smaller ones all the same (the real-data seeds, 180 x 360, fit).
constexpr double MAX_CELLS = 1 << 16;

// The cells of variable v's grid (its first two dimensions), 0 when they cannot be had.
double GridCells(const ProgramState& state, int v) {
  HvxLong numDims = 0;
  HvxLong sizes[HVX_MAX_DIMS] = {};
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, state.dataset.handle, ITEM_ZVAR, static_cast<HvxLong>(v), OP_GET,
                         ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_DIMSIZES, sizes, OP_END)))
    return 0.0;
  double cells = 1.0;
  for (HvxLong d = 0; d < std::min<HvxLong>(numDims, 2); ++d) cells *= static_cast<double>(sizes[d]);
  return cells;
}

float ChoiceFloat(InputReader& in) {
  const std::uint32_t bits = in.U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void MakeImage(ProgramState& state, ProgramReporter& reporter) {
  ImageServices services{reporter};
  const ImageOutcome outcome = CreateImage(MakeImageRequest(state), services);
  // IMAGE_PIPELINE_FUZZ_TRACE=1 tells what came of each image (for reading a finding).
  static const bool trace = std::getenv("IMAGE_PIPELINE_FUZZ_TRACE") != nullptr;
  if (trace) {
    std::fprintf(stderr, "  style %d variable %d: %s\n", state.view.renderingStyle, state.view.pseudocolorVariable,
                 outcome.document ? outcome.document->title.c_str() : "no image");
    for (const Refusal& r : outcome.refusals) std::fprintf(stderr, "    %s\n", r.text.c_str());
  }
  if (outcome.document) {
    const Raster8 shown = ComposeDisplayedImage(*outcome.document);
    (void)shown;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  std::size_t mainLen = 0, valueLen = 0;
  const std::uint8_t* mainBytes = in.TakePiece(mainLen);
  const std::uint8_t* valueBytes = in.TakePiece(valueLen);
  WriteBytes(WorkPath("FUZZ.HVX"), mainBytes, mainLen);
  for (const char* ext : {".Z0", ".Z1", ".Z2", ".Z3"})
    WriteBytes(WorkPath(std::string("FUZZ") + ext), valueBytes, valueLen);

  SilentPrompt prompt;
  ProgramState state;
  ProgramReporter reporter(prompt, state.log);
  const std::string name = WorkPath("FUZZ");
  OpenProgramDataset(state, name.c_str());
  if (state.dataset.ready) {
    ViewSettings& view = state.view;
    // Display choices, each from one or a few bytes of the input's tail.
    const std::uint8_t flags = in.Byte();
    view.projectionType = static_cast<std::int16_t>(in.Below(3));
    const std::int16_t globeStyle = static_cast<std::int16_t>(1 + in.Below(4));
    view.centerLatitude = static_cast<int>(in.Below(181)) - 90;
    view.centerLongitude = static_cast<int>(in.Byte()) * 360 / 255 - 180;
    view.scale = 1 + in.Below(10);
    view.magnification = static_cast<std::int16_t>(in.Below(4));
    view.currentRecord = static_cast<std::int32_t>(in.Below(4));
    view.mapWidth = view.mapHeight = 100;
    state.options.maskFill = (flags & 1) != 0;
    state.options.overlays = (flags & 2) ? OVERLAY_FIDUCIAL_LINES : 0;
    if (flags & 4) {
      view.useDefaultRange = false;
      view.scaleMin = ChoiceFloat(in);
      view.scaleMax = ChoiceFloat(in);
    }
    const int count = static_cast<int>(state.lists.pseudocolor.size()) - 1;
    // Latitude and longitude: the variables named so, else the input's choice.
    int latitude = FindChoice(state.lists.latitude, "LAT");
    int longitude = FindChoice(state.lists.longitude, "LON");
    const std::uint8_t latChoice = in.Byte(), lonChoice = in.Byte();
    if (count > 0) {
      if (latitude < 0 || (flags & 8)) latitude = latChoice % count;
      if (longitude < 0 || (flags & 8)) longitude = lonChoice % count;
    }
    for (int v = 0; v < count && v < VARIABLES; ++v) {
      if (GridCells(state, v) > MAX_CELLS) continue;
      const bool useDefault = view.useDefaultRange;
      view.pseudocolorVariable = v;
      view.latitudeVariable = -1;
      view.longitudeVariable = -1;
      view.renderingStyle = STYLE_AS_IS;
      MakeImage(state, reporter);
      view.useDefaultRange = useDefault;
      view.latitudeVariable = latitude;
      view.longitudeVariable = longitude;
      view.renderingStyle = globeStyle;
      MakeImage(state, reporter);
      view.useDefaultRange = useDefault;
    }
  }
  if (state.dataset.handleValid) CloseProgramDataset(state);
  ClearWorkDir();
  return 0;
}
