// Converting the 5-minute relief grid (2161 x 4320 reals) of the ferret-datasets package into
// HVX, against reading the same variable with the netCDF library alone. The goal: the
// conversion takes at most twice the read.
#include <netcdf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "convert/netcdf_to_hvx.h"

namespace {

// ZEPH_FERRET_DATA is a preprocessor macro that expands to a folder path. Both benchmarks read
// this one file.
const std::string INPUT = std::string(ZEPH_FERRET_DATA) + "/etopo5.cdf";

// Opening the file, looking up the variable, querying its two dimensions, reading it in full and
// closing it all fall inside the timing, just as the whole conversion does below.
void BM_NetcdfReadEtopo5(benchmark::State& state) {
  std::vector<float> values;
  for (auto _ : state) {
    int nc = -1, var = -1, dims[2] = {};
    std::size_t rows = 0, cols = 0;
    if (nc_open(INPUT.c_str(), NC_NOWRITE, &nc) != NC_NOERR || nc_inq_varid(nc, "ROSE", &var) != NC_NOERR) {
      state.SkipWithError("cannot open etopo5.cdf");
      return;
    }
    nc_inq_vardimid(nc, var, dims);
    nc_inq_dimlen(nc, dims[0], &rows);
    nc_inq_dimlen(nc, dims[1], &cols);
    values.resize(rows * cols);
    nc_get_var_float(nc, var, values.data());
    nc_close(nc);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * sizeof(float)));
}
// UseRealTime reports wall-clock time, so time spent waiting on file I/O is counted.
BENCHMARK(BM_NetcdfReadEtopo5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertEtopo5(benchmark::State& state) {
  // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array.
  char folder[] = "/tmp/zeph-convert-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string output = std::string(folder) + "/etopo5.hvx";
  ConversionOptions options;
  options.variables = {"ROSE"};
  for (auto _ : state) {
    const ConversionResult result = ConvertNetcdfToHvx(INPUT, output, options);
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    // The output is removed outside the timing, so each pass writes a new file.
    state.PauseTiming();
    std::remove(output.c_str());
    state.ResumeTiming();
  }
  // 2161 × 4320 × 4 = 37 342 080 bytes, the same figure the read benchmark reports for a grid of
  // those sizes, so the two throughputs can be compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2161 * 4320 * 4);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvertEtopo5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
