// Throughput of the in-place value conversions over a 16 MB buffer, against memcpy of the same
// buffer. Every iteration starts from the same stored bytes (restored outside the timing), so
// the VAX routines see the same values each time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "conversion.h"

namespace {

constexpr std::size_t BYTES = 16u << 20;

// Values as they would lie in a file of the given encoding: random finite numbers over a wide
// range of magnitudes, with some zeros among them.
std::vector<unsigned char> StoredValues(HvxDataType type, HvxEncoding encoding) {
  const int size = hvx::ElementSize(type);
  const std::int32_t count = static_cast<std::int32_t>(BYTES / static_cast<std::size_t>(size));
  std::vector<unsigned char> bytes(BYTES);
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-60, 60);
  for (std::int32_t i = 0; i < count; ++i) {
    const double v = (i % 97 == 0) ? 0.0 : std::ldexp(mantissa(rng), exponent(rng));
    if (size == 4) {
      const float f = static_cast<float>(v);
      std::memcpy(&bytes[static_cast<std::size_t>(i) * 4], &f, 4);
    } else {
      std::memcpy(&bytes[static_cast<std::size_t>(i) * 8], &v, 8);
    }
  }
  // Host values -> the file's encoding, through the routine that writes that encoding.
  hvx::ConversionTable toFile;
  hvx::BuildConversionTable(toFile, IBMPC_ENCODING, encoding + 50, 0);
  hvx::ConvertValues(toFile, type, bytes.data(), count);
  return bytes;
}

void RunConversion(benchmark::State& state, HvxDataType type, HvxEncoding encoding) {
  const std::vector<unsigned char> stored = StoredValues(type, encoding);
  std::vector<unsigned char> buffer = stored;
  const std::int32_t count = static_cast<std::int32_t>(BYTES / hvx::ElementSize(type));
  hvx::ConversionTable table;
  hvx::BuildConversionTable(table, encoding, HOST_DECODING, 0);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buffer.data(), stored.data(), BYTES);
    state.ResumeTiming();
    hvx::ConvertValues(table, type, buffer.data(), count);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BYTES);
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<unsigned char> stored(BYTES, 0x5A);
  std::vector<unsigned char> buffer = stored;
  std::vector<unsigned char> target(BYTES);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buffer.data(), stored.data(), BYTES);
    state.ResumeTiming();
    std::memcpy(target.data(), buffer.data(), BYTES);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BYTES);
}

void BM_Real4NetworkToHost(benchmark::State& state) { RunConversion(state, REAL4, NETWORK_ENCODING); }
void BM_Real8NetworkToHost(benchmark::State& state) { RunConversion(state, REAL8, NETWORK_ENCODING); }
void BM_Real4VaxToHost(benchmark::State& state) { RunConversion(state, REAL4, VAX_ENCODING); }
void BM_Real8VaxToHost(benchmark::State& state) { RunConversion(state, REAL8, VAX_ENCODING); }

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Real4NetworkToHost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Real8NetworkToHost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Real4VaxToHost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Real8VaxToHost)->Unit(benchmark::kMicrosecond);
