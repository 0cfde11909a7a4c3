// Writing 100 records of a 720 x 1440 REAL4 zVariable through the library, one hyper-rectangle
// write per row, in the single-file and the multi-file form, against fwrite of the same bytes
// in the same row-sized pieces. Files go to the temporary folder and are removed after each
// iteration. Throughput ratio = library bytes per second / fwrite bytes per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"

namespace {

// One record is ROWS x COLS four-byte floats.
constexpr HvxLong ROWS = 720, COLS = 1440, RECORDS = 100;
// Widened to 64 bits before multiplying: 720 * 1440 * 100 * 4 = 414,720,000 bytes per iteration.
constexpr std::int64_t TOTAL_BYTES = std::int64_t{ROWS} * COLS * RECORDS * 4;

// Built once per process; the process id in the name gives each running process its own folder,
// and the atexit handler removes the folder with its contents at normal exit.
std::string BenchFolder() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / ("write_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
    return p.string();
  }();
  return path;
}

// Both benchmarks write this one row, values j * 0.25, for every row of every record, so they
// write the same bytes.
std::vector<float> RowValues() {
  std::vector<float> row(COLS);
  for (HvxLong j = 0; j < COLS; ++j) row[static_cast<std::size_t>(j)] = static_cast<float>(j) * 0.25f;
  return row;
}

// range(0) chooses the form: 1 writes SINGLE_FILE, 0 writes MULTI_FILE.
void BM_HvxWrite(benchmark::State& state) {
  const bool singleFile = state.range(0) != 0;
  const std::vector<float> row = RowValues();
  const std::string name = BenchFolder() + "/bench";
  for (auto _ : state) {
    HvxId id = nullptr;
    const HvxLong none[] = {0};
    const HvxLong sizes[] = {ROWS, COLS};
    const HvxLong varys[] = {VARY, VARY};
    const HvxLong counts[] = {1, COLS};
    HvxLong n = -1;
    // One call creates the file, sets its form, creates the two-dimensional REAL4 zVariable "DATA"
    // and selects counts {1, COLS}, so each later hyper-rectangle put covers exactly one row.
    HvxStatus s = HvxCall(OP_CREATE, ITEM_HVX, name.c_str(), 0, none, &id, OP_PUT, ITEM_HVX_FORMAT,
                          singleFile ? SINGLE_FILE : MULTI_FILE, OP_CREATE, ITEM_ZVAR, "DATA", REAL4, 1, 2, sizes, VARY,
                          varys, &n, OP_SELECT, ITEM_ZVAR_DIMCOUNTS, counts, OP_END);
    // 100 records times 720 rows is 72,000 puts per iteration; both loops stop at the first status
    // that is not HVX_OK.
    for (HvxLong r = 0; r < RECORDS && s == HVX_OK; ++r) {
      for (HvxLong i = 0; i < ROWS && s == HVX_OK; ++i) {
        // Start of row i: column 0, with the row count of 1 selected above.
        const HvxLong index[] = {i, 0};
        s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR_RECNUMBER, r, ITEM_ZVAR_DIMINDICES, index, OP_PUT,
                    ITEM_ZVAR_HYPERDATA, row.data(), OP_END);
      }
    }
    // Closing happens only after every put succeeded; a failure at create, put or close ends the
    // run with an error.
    if (s == HVX_OK) s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
    if (s != HVX_OK) {
      state.SkipWithError("write failed");
      break;
    }
    // Deleting every entry of the folder stays outside the timed part, so the next iteration
    // creates a new file.
    state.PauseTiming();
    for (const auto& e : std::filesystem::directory_iterator(BenchFolder())) std::filesystem::remove(e.path());
    state.ResumeTiming();
  }
  // The same byte count as BM_Fwrite, so the two reported rates can be divided directly.
  state.SetBytesProcessed(state.iterations() * TOTAL_BYTES);
}
BENCHMARK(BM_HvxWrite)->Arg(1)->Arg(0)->ArgName("singleFile")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fwrite(benchmark::State& state) {
  const std::vector<float> row = RowValues();
  const std::string name = BenchFolder() + "/plain";
  for (auto _ : state) {
    std::FILE* f = std::fopen(name.c_str(), "w+b");
    bool ok = f != nullptr;
    // 72,000 fwrite calls of COLS floats, one per library put; a short write ends the loop.
    for (HvxLong k = 0; ok && k < ROWS * RECORDS; ++k) ok = std::fwrite(row.data(), sizeof(float), COLS, f) == COLS;
    // Buffered bytes are flushed at fclose, so its failure counts as a failed write.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) {
      state.SkipWithError("fwrite failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(name);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * TOTAL_BYTES);
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
