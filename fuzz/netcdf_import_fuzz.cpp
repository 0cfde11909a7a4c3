// The netCDF importer on fuzzed bytes: the first byte picks the output's form and encoding,
// the rest is written as a netCDF file and converted into a work folder. A conversion that
// reports success must leave an HVX file that opens; a failed one must leave nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "convert/netcdf_to_hvx.h"
#include "fuzz/conversion_outcome.h"
#include "fuzz/fuzz_support.h"
#include "hvxlib/hvx.h"

// The HDF5 library under netCDF-4 leaks a few bytes on some damaged files by itself (a bare
// nc_open of such a file shows it); those leaks are not the importer's.
// A damaged classic header can make the netCDF library ask malloc for many gigabytes while it
// opens the file; it handles the refusal (NC_ENOMEM). Allocations beyond 2 GB return null here
// as they would fail on a real machine, instead of ending the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=2048"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5\nleak:libnetcdf\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  const std::uint8_t choice = in.Byte();
  // netCDF-4 files are HDF5 files, and the HDF5 library faults by itself on some damaged ones
  // (fuzz/unfixed/). Campaigns take classic files only unless ZEPH_FUZZ_NETCDF4 is set; the
  // seed replay sets it, so the netCDF-4 seeds still run.
  static const bool netcdf4 = std::getenv("ZEPH_FUZZ_NETCDF4") != nullptr;
  if (!netcdf4 && (in.Left() < 3 || std::memcmp(in.Data(), "CDF", 3) != 0)) return 0;
  const std::string input = WorkPath("in.nc");
  const std::string folder = WorkPath("out");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directory(folder);
  WriteBytes(input, in.Data(), in.Left());

  ConversionOptions options;
  options.singleFile = (choice & 1) == 0;
  options.encoding = (choice & 2) ? NETWORK_ENCODING : HOST_ENCODING;
  CheckNetcdfConversion("netcdf_import_fuzz", input, folder, options);
  ClearWorkDir();
  return 0;
}
