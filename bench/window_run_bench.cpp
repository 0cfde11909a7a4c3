// Run in the window against the same image made without one (what zeph-render does): Globe
// Bilinear of ETOPO5 at 340 x 340, drawn while the window shows its progress and takes the
// space bar, and Page Down on coads (the next record of an as-is image in its window). The
// program runs on Qt's offscreen platform, as the window tests do.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/command_ids.h"
#include "app/program_state.h"
#include "app/vector_state.h"
#include "bench/etopo5_bench_file.h"
#include "gui/main_frame.h"
#include "gui/program.h"
#include "report/recording_prompt.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "window_run_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

struct Desktop {
  QTemporaryDir folder;
  RecordingPrompt prompt;
  std::unique_ptr<Program> program;
  Desktop() {
    App();
    program = std::make_unique<Program>(
        prompt, ProgramSetup{folder.filePath(QStringLiteral("zeph")).toStdString(),
                             folder.filePath(QStringLiteral("ZEPH.INI")).toStdString(), QString()});
    program->Frame().show();
  }
  bool Open(const std::string& file, const char* variable, const char* lat, const char* lon, int style) {
    if (file.empty() || !program->Frame().OpenFile(file)) return false;
    ProgramState& state = program->State();
    state.view.pseudocolorVariable = FindChoice(state.lists.pseudocolor, variable);
    if (lat) state.view.latitudeVariable = FindChoice(state.lists.latitude, lat);
    if (lon) state.view.longitudeVariable = FindChoice(state.lists.longitude, lon);
    state.view.renderingStyle = static_cast<std::int16_t>(style);
    return state.view.pseudocolorVariable >= 0;
  }
};

void BM_RunGlobeBilinearEtopo5(benchmark::State& state) {
  const bool inWindow = state.range(0) != 0;
  Desktop desktop;
  if (!desktop.Open(Etopo5File(), "ROSE", "LAT", "LON", STYLE_GLOBE_BILINEAR)) {
    state.SkipWithError("cannot open ETOPO5");
    return;
  }
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    if (inWindow) {
      desktop.program->Frame().Command(CM_RUN);
      QApplication::processEvents();  // the picture on the screen
      state.PauseTiming();
      desktop.program->Frame().Command(CM_CLOSE_ALL);
      QApplication::processEvents();
      state.ResumeTiming();
    } else {
      // As in a process of its own (zeph-render): no register state left by the window system.
      ClearUpperVectorState();
      ImageServices services{desktop.prompt};
      const std::shared_ptr<ImageDocument> made = RunImageRequest(desktop.program->State(), services);
      benchmark::DoNotOptimize(made.get());
    }
  }
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunGlobeBilinearEtopo5)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageDownCoads(benchmark::State& state) {
  Desktop desktop;
  if (!desktop.Open(std::string(ZEPH_TEST_DATA) + "/coads.hvx", "SST", nullptr, nullptr, STYLE_AS_IS)) {
    state.SkipWithError("cannot open coads");
    return;
  }
  desktop.program->Frame().Command(CM_RUN);
  int step = 1;
  for (auto _ : state) {
    // Through the records and back.
    const std::int32_t record = desktop.program->State().view.currentRecord;
    if (record == desktop.program->State().dataset.lastRecord) step = -1;
    if (record == 0) step = 1;
    desktop.program->Frame().Command(step > 0 ? CM_NEXT_RECORD : CM_PREVIOUS_RECORD);
    QApplication::processEvents();
    if (desktop.program->State().view.currentRecord == record) {
      state.SkipWithError("Page Down did not move to another record");
      break;
    }
  }
}
BENCHMARK(BM_PageDownCoads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
