// A cell's values through the records of a 180 x 360 REAL4 variable of 1,000 records: one hyper
// read per 16,383 records (ReadCellSeries) against one single-value request per record, in a
// file opened afresh for every series (cold block cache) and in one kept open.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hvxlib/hvx.h"
#include "imaging/cell_series.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr int ROWS = 180;
constexpr int COLS = 360;
constexpr int RECORDS = 1000;

struct BenchFile {
  TempDir dir;
  BuiltFile built;
  BenchFile() {
    FileLayout layout;
    VarLayout v;
    v.name = "FIELD";
    v.dimSizes = {ROWS, COLS};
    for (int r = 0; r < RECORDS; ++r) v.records.push_back(EncodeRamp(REAL4, layout.encoding, ROWS * COLS, r));
    layout.zVars = {v};
    built = WriteHvxFile(dir.path(), "series", layout);
  }
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

HvxId Open() {
  HvxId id = nullptr;
  if (HvxCall(OP_OPEN, ITEM_HVX, File().built.name.c_str(), &id, OP_SELECT, ITEM_ZMODE, 1, OP_END) < 0) return nullptr;
  return id;
}

void Close(HvxId id) { HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END); }

// Arg 0: the file opened afresh for each series (opening not timed); arg 1: kept open.
void BM_CellSeries(benchmark::State& state) {
  const bool keepOpen = state.range(0) != 0;
  HvxId id = keepOpen ? Open() : nullptr;
  CellSeries series;
  for (auto _ : state) {
    if (!keepOpen) {
      state.PauseTiming();
      id = Open();
      state.ResumeTiming();
    }
    if (!id || ReadCellSeries(id, 0, 90, 180, 0, RECORDS, series) != HVX_OK) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(series.values.data());
    if (!keepOpen) {
      state.PauseTiming();
      Close(id);
      id = nullptr;
      state.ResumeTiming();
    }
  }
  if (id) Close(id);
  state.counters["requests"] = static_cast<double>(series.requestCount);
}
BENCHMARK(BM_CellSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same series with one ITEM_ZVAR_DATA request per record, the file kept open.
void BM_ValuePerRecord(benchmark::State& state) {
  HvxId id = Open();
  std::vector<float> values(RECORDS);
  HvxLong indices[2] = {90, 180};
  for (auto _ : state) {
    for (int r = 0; r < RECORDS; ++r) {
      if (HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, r, ITEM_ZVAR_DIMINDICES, indices, OP_GET,
                  ITEM_ZVAR_DATA, static_cast<void*>(&values[r]), OP_END) != HVX_OK) {
        state.SkipWithError("read failed");
        break;
      }
    }
    benchmark::DoNotOptimize(values.data());
  }
  Close(id);
}
BENCHMARK(BM_ValuePerRecord)->Unit(benchmark::kMillisecond);

}  // namespace
