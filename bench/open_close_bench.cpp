// Opening and closing a file with 1,000 zVariables and 1,000 attributes of 10 entries each:
// time per open + close, and the bytes the block cache takes from the file per open against
// the size of the descriptor records (the block cache should bring the two close to 1x).
#include <benchmark/benchmark.h>

#include <string>

#include "cached_file.h"
#include "descriptors.h"
#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr int VARIABLES = 1000;
constexpr int ATTRIBUTES = 1000;
constexpr int ENTRIES = 10;

struct BigFile {
  TempDir dir;
  BuiltFile built;
  std::int64_t descriptorBytes = 0;
};

const BigFile& File() {
  static BigFile* f = [] {
    auto* b = new BigFile;
    FileLayout layout;
    layout.singleFile = false;  // no values in the main file: it holds descriptors only
    for (int i = 0; i < VARIABLES; ++i) {
      VarLayout v;
      v.name = "VAR" + std::to_string(i);
      v.dimSizes = {90, 180};
      layout.zVars.push_back(v);
    }
    for (int a = 0; a < ATTRIBUTES; ++a) {
      AttrLayout attr;
      attr.name = "ATTR" + std::to_string(a);
      attr.scope = VARIABLE_SCOPE;
      for (int e = 0; e < ENTRIES; ++e)
        attr.zEntries.push_back({e, REAL4, 1, EncodeValues(REAL4, IBMPC_ENCODING, {1.0 * e})});
      layout.attrs.push_back(attr);
    }
    b->built = WriteHvxFile(b->dir.path(), "BIG", layout);
    b->descriptorBytes = static_cast<std::int64_t>(ReadFileBytes(b->built.mainPath).size());
    return b;
  }();
  return *f;
}

void BM_OpenClose1000Vars1000Attrs(benchmark::State& state) {
  const BigFile& f = File();
  std::int64_t read = 0, opens = 0;
  for (auto _ : state) {
    HvxId id = nullptr;
    if (HvxCall(OP_OPEN, ITEM_HVX, f.built.name.c_str(), &id, OP_END) != HVX_OK) {
      state.SkipWithError("open failed");
      return;
    }
    read += hvx::CachedBytesFromStream(id->main);  // what the open took, counted by its handle
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
    ++opens;
  }
  state.counters["descriptor_bytes"] = static_cast<double>(f.descriptorBytes);
  state.counters["bytes_read_per_open"] = static_cast<double>(read) / static_cast<double>(opens);
  state.counters["read_ratio"] =
      static_cast<double>(read) / static_cast<double>(opens) / static_cast<double>(f.descriptorBytes);
}
BENCHMARK(BM_OpenClose1000Vars1000Attrs)->Unit(benchmark::kMillisecond);

}  // namespace
