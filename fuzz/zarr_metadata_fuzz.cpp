// Zarr stores with fuzzed metadata through the netCDF importer: one input makes a store
//   [len .zgroup][.zgroup][len .zattrs][.zattrs][len .zarray][.zarray][chunk bytes ...]
// with the group's metadata at its top and one array, "v", whose .zarray, .zattrs (the same
// bytes as the group's) and chunk "0.0" (and "0" for a 1-D array) come from the input. The
// store is converted as zeph converts one a user opens. A conversion that reports success
// must leave an HVX file that opens; a failed one must leave nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/netcdf_to_hvx.h"
#include "fuzz/fuzz_support.h"
#include "hvxlib/hvx.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "zarr_metadata_fuzz finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// The netCDF library keeps a few allocations of its own until the process ends; damaged
// metadata can make it ask for many gigabytes, which it handles when refused.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=2048"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5\nleak:libnetcdf\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  std::size_t groupSize = 0, attrsSize = 0, arraySize = 0;
  const std::uint8_t* group = in.TakePiece(groupSize);
  const std::uint8_t* attrs = in.TakePiece(attrsSize);
  const std::uint8_t* array = in.TakePiece(arraySize);
  std::size_t chunkSize = in.Left();
  const std::uint8_t* chunk = in.Take(chunkSize);

  namespace fs = std::filesystem;
  const std::string store = WorkPath("in.zarr");
  fs::create_directories(store + "/v");
  WriteBytes(store + "/.zgroup", group, groupSize);
  WriteBytes(store + "/.zattrs", attrs, attrsSize);
  WriteBytes(store + "/v/.zarray", array, arraySize);
  WriteBytes(store + "/v/.zattrs", attrs, attrsSize);
  WriteBytes(store + "/v/0.0", chunk, chunkSize);
  WriteBytes(store + "/v/0", chunk, chunkSize);
  const std::string folder = WorkPath("out");
  fs::create_directory(folder);

  const ConversionResult result = ConvertNetcdfToHvx(store, folder + "/out", ConversionOptions{});
  std::error_code ec;
  if (result.ok) {
    std::string name = result.output;
    if (name.size() > 4) name.resize(name.size() - 4);  // without ".hvx"
    HvxId id = nullptr;
    const HvxStatus s = HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), &id, OP_END);
    if (HvxIsError(s)) Finding("the converted file does not open: " + std::to_string(s));
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  } else if (!fs::is_empty(folder, ec)) {
    Finding("a failed conversion left files behind: " + result.error);
  }
  ClearWorkDir();
  return 0;
}
