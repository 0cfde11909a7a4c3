// The live Globe view, measured on real files as a user meets them: ETOPO60 (1 degree, the
// test data) and ETOPO5 (5 minutes, converted from the ferret-datasets package's netCDF file
// when it is installed). An orthographic warp map of 800 x 800 is turned to another view:
// the exact frame (what Run draws for that view), the preview frame shown while the mouse
// moves, and the work from a finished frame to the window's pixels (the new document and the
// window area composed from it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/image_view.h"
#include "app/live_map.h"
#include "app/program_state.h"
#include "app/window_image_request.h"
#include "app/window_raster.h"
#include "bench/etopo5_bench_file.h"
#include "report/prompt.h"

namespace {

class QuietReporter final : public Reporter {
 public:
  int Ask(const PromptMessage& message) override { return SafeAnswer(message.buttons); }
  void Beep() override {}
  std::optional<std::string> AskFileName(const FileNameRequest&) override { return std::nullopt; }
  void LogLine(std::string_view) override {}
};

// One open file with its Run image and the grids of the live view.
struct LiveCase {
  QuietReporter reporter;
  ProgramState state;
  std::shared_ptr<ImageDocument> shown;
  std::unique_ptr<LiveMapSource> source;
  std::string error;
};

LiveCase& Case(int minutes) {
  static std::map<int, std::unique_ptr<LiveCase>> cases;
  std::unique_ptr<LiveCase>& c = cases[minutes];
  if (c) return *c;
  c = std::make_unique<LiveCase>();
  const std::string file = minutes == 60 ? std::string(ZEPH_TEST_DATA) + "/etopo60.hvx" : Etopo5File();
  if (file.empty() || OpenProgramDataset(c->state, file.c_str()) != HVX_OK) {
    c->error = "cannot open the ETOPO file";
    return *c;
  }
  ViewSettings& vs = c->state.view;
  vs.pseudocolorVariable = FindChoice(c->state.lists.pseudocolor, "ROSE");
  vs.latitudeVariable = FindChoice(c->state.lists.latitude, "LAT");
  vs.longitudeVariable = FindChoice(c->state.lists.longitude, "LON");
  vs.renderingStyle = STYLE_GLOBE_WARP;
  vs.mapWidth = vs.mapHeight = 800;
  ImageServices services{c->reporter};
  c->shown = RunImageRequest(c->state, services);
  if (c->shown) c->source = LiveMapSource::Read(WindowImageRequest(c->state, *c->shown, 0), *c->shown, c->reporter);
  if (!c->source) c->error = "no Globe image";
  return *c;
}

// Views a drag passes through: each frame is drawn for another centre.
MapViewpoint ViewAt(std::int64_t i) {
  return {20.0 + static_cast<double>(i % 7), -40.0 + 3.0 * static_cast<double>(i % 11), 1.0};
}

void BM_LiveFrame(benchmark::State& state) {
  LiveCase& c = Case(static_cast<int>(state.range(0)));
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  const bool preview = state.range(1) != 0;
  NeverCancel never;
  std::int64_t i = 0;
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    LiveFrame frame = c.source->Draw(ViewAt(i++), preview, never);
    benchmark::DoNotOptimize(frame.map.Bytes().data());
  }
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LiveFrame)
    ->ArgNames({"minutes", "preview"})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A finished exact frame to the window's pixels: the window's new document and the window
// area composed from it (the device-palette lookup and the blit to the screen come on top).
void BM_FrameToPicture(benchmark::State& state) {
  LiveCase& c = Case(60);
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  NeverCancel never;
  const LiveFrame frame = c.source->Draw(ViewAt(3), false, never);
  ImageView view(c.shown);
  for (auto _ : state) {
    LiveFrame copy = frame;
    auto document = std::make_shared<ImageDocument>(view.Document());
    document->bitmap = std::move(copy.map);
    document->overlay = std::move(copy.overlay);
    document->cellIndex = std::move(copy.cellIndex);
    view.ShowDocument(std::move(document));
    const Raster8 shown = ComposeDisplayedImage(view.Document());
    benchmark::DoNotOptimize(shown.Bytes().data());
  }
}
BENCHMARK(BM_FrameToPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
