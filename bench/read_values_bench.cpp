// Value reads through the request interface: single values with their selection in the same
// call, a 720 x 1440 REAL4 record of a column-majority file read value by value, and a record
// read as hyper-rectangles of whole rows against plain fread of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr int ROWS = 720;
constexpr int COLS = 1440;
constexpr int RECORDS = 4;
constexpr int ROW_BYTES = COLS * 4;
constexpr int ROWS_PER_READ = HVX_MAX_TRANSFER_BYTES / ROW_BYTES;  // 11 rows, 63360 bytes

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
    built = WriteHvxFile(dir.path(), "bench", layout);
  }
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

HvxId Open() {
  HvxId id = nullptr;
  if (HvxCall(OP_OPEN, ITEM_HVX, File().built.name.c_str(), &id, OP_END) != HVX_OK) return nullptr;
  return id;
}

// Single values with record and indices selected in the same call. Arg 0: values one after
// another along the rows (the blocks stay cached); arg 1: scattered over a 90 x 180 window
// (nearly every value needs a block of its own).
void BM_SingleValue(benchmark::State& state) {
  HvxId id = Open();
  if (!id) {
    state.SkipWithError("open failed");
    return;
  }
  const bool scattered = state.range(0) != 0;
  float value = 0;
  HvxLong idx[2] = {0, 0};
  HvxLong record = 0;
  std::uint32_t k = 0;
  for (auto _ : state) {
    if (scattered) {
      k = k * 1664525u + 1013904223u;
      idx[0] = static_cast<HvxLong>((k >> 8) % 90);
      idx[1] = static_cast<HvxLong>((k >> 16) % 180);
      record = static_cast<HvxLong>(k % RECORDS);
    } else if (++idx[1] == COLS) {
      idx[1] = 0;
      if (++idx[0] == ROWS) idx[0] = 0;
    }
    const HvxStatus s =
        HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_DIMINDICES,
                static_cast<const HvxLong*>(idx), OP_GET, ITEM_ZVAR_DATA, &value, OP_END);
    if (s != HVX_OK) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
}
BENCHMARK(BM_SingleValue)->Arg(0)->Arg(1);

// A column-majority file with one such record.
struct ColumnMajorFile {
  TempDir dir;
  BuiltFile built;
  ColumnMajorFile() {
    FileLayout layout;
    layout.rowMajor = false;
    VarLayout v;
    v.name = "FIELD";
    v.dimSizes = {ROWS, COLS};
    v.records.push_back(EncodeRamp(REAL4, layout.encoding, ROWS * COLS, 0));
    layout.zVars = {v};
    built = WriteHvxFile(dir.path(), "columns", layout);
  }
};

// The whole record of the column-majority file read value by value in row order, one call
// per value as the image pipeline reads grids of such files: consecutive values lie a column
// (2880 bytes) apart, so nearly every value needs a block of its own.
void BM_ColumnMajorValueByValue(benchmark::State& state) {
  static ColumnMajorFile file;
  HvxId id = nullptr;
  if (HvxCall(OP_OPEN, ITEM_HVX, file.built.name.c_str(), &id, OP_END) != HVX_OK) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<float> grid(static_cast<std::size_t>(ROWS) * COLS);
  for (auto _ : state) {
    float* out = grid.data();
    HvxStatus s = HVX_OK;
    for (HvxLong r = 0; r < ROWS && s == HVX_OK; ++r) {
      for (HvxLong c = 0; c < COLS && s == HVX_OK; ++c) {
        const HvxLong idx[2] = {r, c};
        s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 0, ITEM_ZVAR_DIMINDICES, idx, OP_GET,
                    ITEM_ZVAR_DATA, static_cast<void*>(out++), OP_END);
      }
    }
    if (s != HVX_OK) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(grid.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{ROWS} * COLS);
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
}
BENCHMARK(BM_ColumnMajorValueByValue)->Unit(benchmark::kMillisecond);

void BM_HyperRows(benchmark::State& state) {
  HvxId id = Open();
  if (!id) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<float> buffer(ROWS_PER_READ * COLS);
  int record = 0;
  for (auto _ : state) {
    for (int row = 0; row < ROWS; row += ROWS_PER_READ) {
      const HvxLong rows = row + ROWS_PER_READ <= ROWS ? ROWS_PER_READ : ROWS - row;
      const HvxLong idx[2] = {row, 0}, cnt[2] = {rows, COLS}, ivl[2] = {1, 1};
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, record,
                                  ITEM_ZVAR_DIMINDICES, idx, ITEM_ZVAR_DIMCOUNTS, cnt, ITEM_ZVAR_DIMINTERVALS, ivl,
                                  OP_GET, ITEM_ZVAR_HYPERDATA, static_cast<void*>(buffer.data()), OP_END);
      if (s != HVX_OK) {
        state.SkipWithError("read failed");
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    record = (record + 1) % RECORDS;
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{ROWS} * ROW_BYTES);
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
}
BENCHMARK(BM_HyperRows);

// The same bytes in the same pieces with fread, as the reference.
void BM_FreadRows(benchmark::State& state) {
  std::FILE* f = std::fopen(File().built.mainPath.c_str(), "rb");
  if (!f) {
    state.SkipWithError("open failed");
    return;
  }
  const long first = File().built.zValuesOffsets[0][0] + 8;
  std::vector<float> buffer(ROWS_PER_READ * COLS);
  int record = 0;
  for (auto _ : state) {
    for (int row = 0; row < ROWS; row += ROWS_PER_READ) {
      const int rows = row + ROWS_PER_READ <= ROWS ? ROWS_PER_READ : ROWS - row;
      const long at = first + (static_cast<long>(record) * ROWS + row) * ROW_BYTES;
      const std::size_t n = static_cast<std::size_t>(rows) * ROW_BYTES;
      if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(buffer.data(), 1, n, f) != n) {
        state.SkipWithError("read failed");
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    record = (record + 1) % RECORDS;
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{ROWS} * ROW_BYTES);
  std::fclose(f);
}
BENCHMARK(BM_FreadRows);

}  // namespace
