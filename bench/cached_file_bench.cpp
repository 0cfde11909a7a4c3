// Reading 4 MB through the block cache in 64 KB requests, against plain fread of the same
// bytes. The file is written once into the temporary folder, so both read from the page cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cached_file.h"

namespace {

// Reading 4 MB in 64 KB requests takes 64 requests per pass, and in the aligned benchmarks each
// request starts at a multiple of 65536.
constexpr std::size_t FILE_BYTES = 4 * 1024 * 1024;
constexpr std::size_t REQUEST_BYTES = 65536;

// The static is set up the first time any benchmark calls this, and every later call returns the
// same path. The process id in the name keeps two runs at the same time from sharing one file.
const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("cached_file_bench_" + std::to_string(getpid()))).string();
    std::vector<unsigned char> data(FILE_BYTES);
    // The bytes follow i * 7 cut to 8 bits, so the file holds a repeating pattern rather than one
    // value.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
    std::fclose(f);
    // The handler can call BenchFile() because the static path is already set by the time it runs.
    // The lambda captures nothing, so it converts to the plain function pointer that atexit takes.
    std::atexit([] { std::filesystem::remove(BenchFile()); });
    return p;
  }();
  return path;
}

// Each iteration opens the file, reads all 4 MB and closes it, so opening and closing are timed
// along with the reads.
void BM_CachedRead64K(benchmark::State& state) {
  std::vector<unsigned char> buffer(REQUEST_BYTES);
  for (auto _ : state) {
    hvx::CachedFile* f = hvx::CachedOpen(BenchFile().c_str(), "rb");
    if (f == nullptr || hvx::CachedSetBuffers(f, 10) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    for (std::size_t done = 0; done < FILE_BYTES; done += REQUEST_BYTES) {
      if (hvx::CachedRead(buffer.data(), 1, REQUEST_BYTES, f) != REQUEST_BYTES) {
        state.SkipWithError("read failed");
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    hvx::CachedClose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_CachedRead64K);

// The baseline repeats the cached loop with stdio, so the two results differ only in how the bytes
// are read.
void BM_FreadRead64K(benchmark::State& state) {
  std::vector<unsigned char> buffer(REQUEST_BYTES);
  for (auto _ : state) {
    std::FILE* f = std::fopen(BenchFile().c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    for (std::size_t done = 0; done < FILE_BYTES; done += REQUEST_BYTES) {
      if (std::fread(buffer.data(), 1, REQUEST_BYTES, f) != REQUEST_BYTES) {
        state.SkipWithError("read failed");
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_FreadRead64K);

// Unaligned 64 KB requests: every request starts and ends inside a block.
void BM_CachedRead64KUnaligned(benchmark::State& state) {
  std::vector<unsigned char> buffer(REQUEST_BYTES);
  for (auto _ : state) {
    hvx::CachedFile* f = hvx::CachedOpen(BenchFile().c_str(), "rb");
    if (f == nullptr || hvx::CachedSetBuffers(f, 10) != 0 || hvx::CachedSeek(f, 100, 0) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    // The count starts at 100 to match the seek, and the loop stops when one more full request
    // would pass the end. That gives 63 requests: 100 + 63 × 65536 = 4 128 868, which is not more
    // than 4 194 304, while a 64th request would end past it.
    for (std::size_t done = 100; done + REQUEST_BYTES <= FILE_BYTES; done += REQUEST_BYTES) {
      if (hvx::CachedRead(buffer.data(), 1, REQUEST_BYTES, f) != REQUEST_BYTES) {
        state.SkipWithError("read failed");
        break;
      }
      benchmark::DoNotOptimize(buffer.data());
    }
    hvx::CachedClose(f);
  }
  // 63 × 65536 = 4 128 768 bytes, which equals FILE_BYTES - REQUEST_BYTES, so the throughput
  // counts only the bytes this loop reads.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (FILE_BYTES - REQUEST_BYTES)));
}
BENCHMARK(BM_CachedRead64KUnaligned);

}  // namespace
