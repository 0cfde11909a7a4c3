// Writing the HVX form of the 5-minute relief grid (2161 x 4320 reals, converted from the
// ferret-datasets package's etopo5.cdf) out as netCDF-4 with hvx2nc's conversion, against
// writing the same array with the netCDF library alone, with the same chunking and compression.
// The goal: the conversion takes at most twice the library's write.
#include <netcdf.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "convert/hvx_to_netcdf.h"
#include "convert/netcdf_to_hvx.h"

namespace {

const std::string INPUT = std::string(ZEPH_FERRET_DATA) + "/etopo5.cdf";

// A folder holding etopo5.hvx, made once for all benchmarks.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/zeph-hvx2nc-bench-XXXXXX";
    if (!::mkdtemp(name)) return std::string();
    ConversionOptions options;
    options.variables = {"ROSE"};
    const auto result = ConvertNetcdfToHvx(INPUT, std::string(name) + "/etopo5.hvx", options);
    return result.ok ? std::string(name) : std::string();
  }();
  return folder;
}

void BM_NetcdfWriteEtopo5(benchmark::State& state) {
  if (Folder().empty()) {
    state.SkipWithError("cannot convert etopo5.cdf");
    return;
  }
  std::vector<float> values;
  std::size_t rows = 0, cols = 0;
  {
    int nc = -1, var = -1, dims[2] = {};
    nc_open(INPUT.c_str(), NC_NOWRITE, &nc);
    nc_inq_varid(nc, "ROSE", &var);
    nc_inq_vardimid(nc, var, dims);
    nc_inq_dimlen(nc, dims[0], &rows);
    nc_inq_dimlen(nc, dims[1], &cols);
    values.resize(rows * cols);
    nc_get_var_float(nc, var, values.data());
    nc_close(nc);
  }
  const std::string output = Folder() + "/alone.nc";
  for (auto _ : state) {
    int nc = -1, dims[2] = {}, var = -1;
    nc_create(output.c_str(), NC_CLOBBER | NC_NETCDF4, &nc);
    nc_def_dim(nc, "lat", rows, &dims[0]);
    nc_def_dim(nc, "lon", cols, &dims[1]);
    nc_def_var(nc, "ROSE", NC_FLOAT, 2, dims, &var);
    const std::size_t chunks[] = {rows, cols};
    nc_def_var_chunking(nc, var, NC_CHUNKED, chunks);
    nc_def_var_deflate(nc, var, 1, 1, NETCDF_DEFLATE_LEVEL);
    nc_enddef(nc);
    nc_put_var_float(nc, var, values.data());
    if (nc_close(nc) != NC_NOERR) state.SkipWithError("cannot write alone.nc");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * sizeof(float)));
}
BENCHMARK(BM_NetcdfWriteEtopo5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Hvx2ncEtopo5(benchmark::State& state) {
  if (Folder().empty()) {
    state.SkipWithError("cannot convert etopo5.cdf");
    return;
  }
  const std::string output = Folder() + "/etopo5.nc";
  for (auto _ : state) {
    const auto result = ConvertHvxToNetcdf(Folder() + "/etopo5.hvx", output, HvxToNetcdfOptions{});
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2161 * 4320 * 4);
}
BENCHMARK(BM_Hvx2ncEtopo5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
