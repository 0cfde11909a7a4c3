// One as-is image of a 720 x 1440 REAL4 record, end to end (CreateImage), and its parts:
// reading the grid and scaling it into pixels. The same for a column-major file, whose grid
// is read in strips of whole columns, and for a grid of long rows (2000 x 20000 REAL4, rows of
// 80 000 bytes, read in pieces), beside reading its file with read() alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "hvxlib/hvx.h"
#include "imaging/as_is_colors.h"
#include "imaging/grid_reader.h"
#include "report/prompt.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

// 720 × 1440 = 1 036 800 values per record, which is the item count the image and grid benchmarks
// report per iteration.
constexpr int ROWS = 720;
constexpr int COLUMNS = 1440;

// Both files hold the same variable, values and scale attributes and differ only in
// layout.rowMajor. So the row-major and column-major timings differ only in how the values are
// stored.
struct BenchFiles {
  TempDir dir;
  std::string rowMajor;
  std::string columnMajor;
  BenchFiles() {
    for (bool rows : {true, false}) {
      FileLayout layout;
      layout.rowMajor = rows;
      VarLayout v;
      v.name = "FIELD";
      v.dimSizes = {ROWS, COLUMNS};
      // -1000 and 0.01 are the same two numbers BM_ScaleAsIs uses to fill its in-memory grid
      // (-1000 + 0.01 × i).
      v.records = {EncodeRamp(REAL4, layout.encoding, ROWS * COLUMNS, -1000, 0.01)};
      layout.zVars = {v};
      // SCALEMIN -500 and SCALEMAX 9000 match the bounds that BM_ScaleAsIs passes to AsIsRange and
      // puts in its mapping.
      layout.attrs = {{"SCALEMIN", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, layout.encoding, {-500})}}},
                      {"SCALEMAX", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, layout.encoding, {9000})}}}};
      const std::string name = rows ? "rows" : "columns";
      (rows ? rowMajor : columnMajor) = WriteHvxFile(dir.path(), name, layout).name;
    }
  }
};

// Being a function-local static, the files are written once, on first use, and only when a
// benchmark that needs them runs.
BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

// 2000 x 20000 REAL4, row-major, in the multi-file form: the values alone in their own file.
constexpr int LONG_ROWS = 2000;
// The value file then holds 2000 × 20000 × 4 = 160 000 000 bytes.
constexpr int LONG_COLUMNS = 20000;
struct LongRowFile {
  TempDir dir;
  std::string name;
  std::string valueFile;
  LongRowFile() {
    FileLayout layout;
    layout.singleFile = false;
    VarLayout v;
    v.name = "FIELD";
    v.dimSizes = {LONG_ROWS, LONG_COLUMNS};
    v.records = {EncodeRamp(REAL4, layout.encoding, LONG_ROWS * LONG_COLUMNS, -1000, 0.0002)};
    layout.zVars = {v};
    layout.attrs = {{"SCALEMIN", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, layout.encoding, {-1000})}}},
                    {"SCALEMAX", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, layout.encoding, {7000})}}}};
    const BuiltFile built = WriteHvxFile(dir.path(), "long", layout);
    name = built.name;
    // This is the first z variable's value file, which BM_ReadFileLongRows reads directly.
    valueFile = built.zValueFiles[0];
  }
};

LongRowFile& LongRows() {
  static LongRowFile file;
  return file;
}

// Nobody to tell: the benchmark's requests succeed without messages.
class QuietReporter final : public Reporter {
 public:
  // Every prompt gets SafeAnswer for its buttons and a file-name request gets no name, so nothing
  // waits for input during the timing.
  int Ask(const PromptMessage& message) override { return SafeAnswer(message.buttons); }
  void Beep() override {}
  std::optional<std::string> AskFileName(const FileNameRequest&) override { return std::nullopt; }
  void LogLine(std::string_view) override {}
};

// When the dataset will not open, this marks the benchmark skipped and returns false. Otherwise it
// sets the pseudocolour variable to 0, the only variable the benchmark files hold.
bool OpenFor(ProgramState& program, const std::string& name, benchmark::State& state) {
  if (OpenProgramDataset(program, name.c_str()) != HVX_OK) {
    state.SkipWithError("cannot open the benchmark file");
    return false;
  }
  program.view.pseudocolorVariable = 0;
  return true;
}

// The dataset is opened once before the loop, so only MakeImageRequest and CreateImage are timed.
// rows and columns only feed the item count, which is why the long-row file passes its own sizes.
void CreateImageOf(benchmark::State& state, const std::string& name, int rows = ROWS, int columns = COLUMNS) {
  ProgramState program;
  if (!OpenFor(program, name, state)) return;
  QuietReporter reporter;
  ImageServices services{reporter};
  for (auto _ : state) {
    const ImageOutcome outcome = CreateImage(MakeImageRequest(program), services);
    if (!outcome.document) {
      state.SkipWithError("CreateImage failed");
      break;
    }
    benchmark::DoNotOptimize(outcome.document->bitmap.Bytes().data());
  }
  state.SetItemsProcessed(state.iterations() * rows * columns);
  CloseProgramDataset(program);
}

// This times the grid read alone, with no scaling into pixels. The shape takes the open dataset's
// handle and majority.
void ReadGridOf(benchmark::State& state, const std::string& name, int rows = ROWS, int columns = COLUMNS) {
  ProgramState program;
  if (!OpenFor(program, name, state)) return;
  const GridShape shape{program.dataset.handle, program.dataset.majority, 2, {rows, columns}};
  std::vector<float> grid(static_cast<std::size_t>(rows) * columns);
  for (auto _ : state) {
    // A new GridReader is made on each pass, so requestCount is the number of requests of a single
    // read.
    GridReader reader;
    reader.shape = shape;
    const GridRead read = ReadGrid(reader, 0, 0, grid.data());
    // The check fails unless the grid comes back in row order, so the column-major file must also
    // come out in row order to count.
    if (read.status != HVX_OK || !read.inRowOrder) {
      state.SkipWithError("ReadGrid failed");
      break;
    }
    benchmark::DoNotOptimize(grid.data());
    state.counters["requests"] = static_cast<double>(reader.requestCount);
  }
  state.SetItemsProcessed(state.iterations() * rows * columns);
  CloseProgramDataset(program);
}

void BM_CreateImageRowMajor(benchmark::State& state) { CreateImageOf(state, Files().rowMajor); }
void BM_CreateImageColumnMajor(benchmark::State& state) { CreateImageOf(state, Files().columnMajor); }
void BM_ReadGridRowMajor(benchmark::State& state) { ReadGridOf(state, Files().rowMajor); }
void BM_ReadGridColumnMajor(benchmark::State& state) { ReadGridOf(state, Files().columnMajor); }

void BM_CreateImageLongRows(benchmark::State& state) { CreateImageOf(state, LongRows().name, LONG_ROWS, LONG_COLUMNS); }
void BM_ReadGridLongRows(benchmark::State& state) { ReadGridOf(state, LongRows().name, LONG_ROWS, LONG_COLUMNS); }

// What reading the long-row grid's values costs at the least: its value file through read().
void BM_ReadFileLongRows(benchmark::State& state) {
  // This reads 1 MiB at a time until read() returns 0 at the end, or a negative value on error,
  // and totals the bytes so the reads are not optimized away.
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    const int fd = open(LongRows().valueFile.c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open the value file");
      break;
    }
    long long total = 0;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) total += n;
    close(fd);
    benchmark::DoNotOptimize(total);
  }
}

// The scaling share: grid values to pixel rows on one thread, value by value (range 0) or a
// row at a time (range 1).
void BM_ScaleAsIs(benchmark::State& state) {
  // The grid is built in memory, so no file reading is timed here.
  std::vector<float> grid(static_cast<std::size_t>(ROWS) * COLUMNS);
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = -1000.0f + 0.01f * static_cast<float>(i);
  std::vector<std::uint8_t> pixels(grid.size() * 2);
  const float range = AsIsRange(-500, 9000);
  const AsIsMapping mapping{-500, range, 236, false, std::nullopt};
  // With range 0, AsIsPixelValue is called once per value; with range 1, AsIsPixelRun is given one
  // row of 1440 values at a time.
  const bool runs = state.range(0) != 0;
  for (auto _ : state) {
    const float* v = grid.data();
    for (int r = 0; r < ROWS; ++r) {
      std::uint8_t* row = pixels.data() + static_cast<std::size_t>(r) * COLUMNS;
      if (runs) {
        AsIsPixelRun(v, COLUMNS, mapping, row);
        v += COLUMNS;
      } else {
        for (int c = 0; c < COLUMNS; ++c) row[c] = AsIsPixelValue(*v++, -500, range, 236);
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * ROWS * COLUMNS);
}

// The library runs benchmarks in the order they are registered here, so the benchmarks for each
// file run next to one another.
BENCHMARK(BM_CreateImageRowMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridRowMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleAsIs)->ArgName("runs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateImageColumnMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridColumnMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateImageLongRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridLongRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileLongRows)->Unit(benchmark::kMillisecond);

}  // namespace
