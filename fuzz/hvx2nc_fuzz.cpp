// hvx2nc's input side on fuzzed HVX file sets: the main file, one value file and a version-1
// header come from one input, split as hvx_open_fuzz splits them
//   [len main][main bytes][len value][value bytes][header bytes ...]
// (the value bytes written as FUZZ.Z0, FUZZ.V0 and FUZZ.V01), and the set is converted into a
// netCDF file. A conversion that reports success must leave a netCDF file that the netCDF
// library opens, holding every variable the result names; a failed one must leave nothing.
#include <netcdf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/hvx_source.h"
#include "convert/hvx_to_netcdf.h"
#include "fuzz/fuzz_support.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "hvx2nc_fuzz finding: %s\n", what.c_str());
  std::abort();
}

// Sets that declare more values than this are not converted: a conversion reads and writes
// every declared value, absent ones as pad values, and a few such sets slowed the fuzzer to a
// few runs a second while finding nothing the small ones do not. Sizes whose product
// overflows are still converted, since the converter's own checks of them are under test.
constexpr std::int64_t MOST_VALUES = std::int64_t{1} << 16;

bool DeclaresTooManyValues(const std::string& path) {
  HvxSource source;
  std::string error;
  if (!source.Open(path, error)) return false;
  std::int64_t records = 1;
  for (const HvxVariableShape& v : source.Variables()) {
    if (v.recordVarying && v.maxRecord + 1 > records) records = v.maxRecord + 1;
  }
  std::int64_t total = 0;
  for (const HvxVariableShape& v : source.Variables()) {
    std::int64_t n = std::max<std::int64_t>(v.numElems, 1);
    for (HvxLong size : v.sizes) {
      if (size < 0 || __builtin_mul_overflow(n, static_cast<std::int64_t>(size), &n)) return false;
    }
    if ((v.recordVarying && __builtin_mul_overflow(n, records, &n)) || __builtin_add_overflow(total, n, &total)) {
      return false;
    }
  }
  return total > MOST_VALUES;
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
  if (DeclaresTooManyValues(WorkPath("FUZZ.HVX"))) {
    ClearWorkDir();
    return 0;
  }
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
