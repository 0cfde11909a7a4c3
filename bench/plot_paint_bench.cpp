// A cell's plot of 1,000 records from the file to the picture: reading the series and making
// the plot model, and painting it at the plot window's starting size (640 x 400), offscreen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// Before any Qt header: the builder's index slots would meet Qt's "slots" keyword.
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

#include <QGuiApplication>

#include "app/plot_model.h"
#include "app/variable_lists.h"
#include "gui/plot_painter.h"

namespace {

constexpr int ROWS = 180;
constexpr int COLS = 360;
constexpr int RECORDS = 1000;

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "plot_paint_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argc, argv);
  return application;
}

struct BenchFile {
  TempDir dir;
  BuiltFile built;
  Dataset dataset;
  BenchFile() {
    FileLayout layout;
    VarLayout v;
    v.name = "FIELD";
    v.dimSizes = {ROWS, COLS};
    for (int r = 0; r < RECORDS; ++r) v.records.push_back(EncodeRamp(REAL4, layout.encoding, ROWS * COLS, r, 0.001));
    layout.zVars = {v};
    built = WriteHvxFile(dir.path(), "series", layout);
    OpenDataset(dataset, built.name.c_str());
  }
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

std::optional<PlotData> ReadPlot() {
  std::string why;
  return ReadCellSeriesPlot(File().dataset, VariableLists{}, 0, 90, 180, -1, -1, -1, 0, why);
}

void BM_ReadPlotModel(benchmark::State& state) {
  File();  // the file is written before the timing starts
  for (auto _ : state) {
    std::optional<PlotData> plot = ReadPlot();
    if (!plot || plot->ValueCount() != RECORDS) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(plot->lines.data());
  }
}
BENCHMARK(BM_ReadPlotModel)->Unit(benchmark::kMillisecond);

void BM_PaintPlot(benchmark::State& state) {
  Application();
  const std::optional<PlotData> plot = ReadPlot();
  if (!plot) {
    state.SkipWithError("read failed");
    return;
  }
  for (auto _ : state) {
    const QImage image = PlotImage(*plot, QSize(PLOT_WIDTH, PLOT_HEIGHT), QGuiApplication::font());
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintPlot)->Unit(benchmark::kMillisecond);

}  // namespace
