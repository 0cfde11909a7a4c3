// hvx2nc's input side on fuzzed HVX file sets: the main file, one value file and a version-1
// header come from one input, split as hvx_open_fuzz splits them
//   [len main][main bytes][len value][value bytes][header bytes ...]
// (the value bytes written as FUZZ.Z0, FUZZ.V0 and FUZZ.V01), and the set is converted into a
// netCDF file. A conversion that reports success must leave a netCDF file that the netCDF
// library opens, holding every variable the result names; a failed one must leave nothing.
#include <netcdf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/hvx_to_netcdf.h"
#include "fuzz/fuzz_support.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "hvx2nc_fuzz finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// The writer's netCDF-4 output goes through the HDF5 library, which keeps a few allocations
// of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5\nleak:libnetcdf\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  std::size_t mainSize = 0, valueSize = 0;
  const std::uint8_t* main = in.TakePiece(mainSize);
  const std::uint8_t* values = in.TakePiece(valueSize);
  std::size_t headerSize = in.Left();
  const std::uint8_t* header = in.Take(headerSize);
  WriteBytes(WorkPath("FUZZ.HVX"), main, mainSize);
  for (const char* name : {"FUZZ.Z0", "FUZZ.V0", "FUZZ.V01"}) {
    WriteBytes(WorkPath(name), values, valueSize);
  }
  WriteBytes(WorkPath("FUZZ.VQB"), header, headerSize);
  const std::string folder = WorkPath("out");
  std::filesystem::create_directory(folder);

  const ConversionResult result = ConvertHvxToNetcdf(WorkPath("FUZZ.HVX"), folder + "/out.nc", HvxToNetcdfOptions{});
  std::error_code ec;
  if (result.ok) {
    int id = 0;
    if (nc_open((folder + "/out.nc").c_str(), NC_NOWRITE, &id) != NC_NOERR) {
      Finding("the converted file does not open");
    }
    for (const std::string& name : result.variables) {
      int var = 0;
      if (nc_inq_varid(id, name.c_str(), &var) != NC_NOERR) {
        Finding("the converted file lacks the variable " + name);
      }
    }
    nc_close(id);
  } else if (!std::filesystem::is_empty(folder, ec)) {
    Finding("a failed conversion left files behind: " + result.error);
  }
  ClearWorkDir();
  return 0;
}
