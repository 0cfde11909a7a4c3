// What the live-view and window benchmarks share: ETOPO5 (5 minutes) as an HVX file, converted
// once from the ferret-datasets package's netCDF file when that is installed, and the CPU time
// of the whole process.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>

#ifdef ZEPH_LIVE_BENCH_NETCDF
#include "convert/netcdf_to_hvx.h"
#endif

// CPU time of the whole process (every thread) in milliseconds: the renderer plans on two
// threads, and on a busy machine the wall clock says more about the neighbours.
inline double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The ETOPO5 file's ROSE variable in a temporary folder (kept between runs); empty when it
// cannot be made.
inline std::string Etopo5File() {
#ifdef ZEPH_LIVE_BENCH_NETCDF
  static const std::string made = [] {
    const std::string folder = (std::filesystem::temp_directory_path() / "zeph-live-bench").string();
    std::filesystem::create_directories(folder);
    const std::string output = folder + "/etopo5.hvx";
    if (!std::filesystem::exists(output)) {
      ConversionOptions options;
      options.variables = {"ROSE"};
      if (!ConvertNetcdfToHvx(std::string(ZEPH_FERRET_DATA) + "/etopo5.cdf", output, options).ok) return std::string();
    }
    return output;
  }();
  return made;
#else
  return {};
#endif
}
