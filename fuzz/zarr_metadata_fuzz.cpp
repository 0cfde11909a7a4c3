// Zarr stores with hostile metadata through the netCDF importer. The input describes a store
// that is well-formed as Zarr: a group holding a data array "v" of 1 to 3 dimensions (up to
// 8 cells each) of any numeric Zarr dtype, either byte order, C or Fortran order, with a fill_value
// that may be null, a number, "NaN" or an infinity, sometimes naming a compressor; its
// attributes (_ARRAY_DIMENSIONS, _FillValue, missing_value, scale_factor, add_offset,
// valid_min, valid_max, valid_range, units, coordinates) each there or not, with fuzzed
// values; and maybe 1-D "lat" and "lon" arrays with fuzzed positions. Every array is one chunk
// of exactly the bytes its shape and dtype ask for, taken from the input. The store is
// converted as zeph converts one a user opens. A conversion that reports success must leave
// an HVX file that opens; a failed one must leave nothing.
//
// The metadata is well-formed on purpose: this netCDF library faults while it cleans up
// after any Zarr store it fails to open, and when a chunk is shorter than its shape (see
// fuzz/unfixed), so a fuzzer writing raw metadata bytes stops there at almost every input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/conversion_outcome.h"
#include "fuzz/fuzz_support.h"

namespace {

struct ZarrType {
  const char* dtype;  // without its byte-order character
  std::size_t size;
};
const ZarrType TYPES[] = {{"f4", 4}, {"f8", 8}, {"i1", 1}, {"u1", 1}, {"i2", 2},
                          {"u2", 2}, {"i4", 4}, {"u4", 4}, {"i8", 8}, {"u8", 8}};

// A number as JSON: mostly ordinary ones, with huge, tiny and fuzzed bit patterns among them
// (JSON has no NaN or infinity; those are written as Zarr writes them, as strings, where a
// caller asks for them).
std::string Number(InputReader& in) {
  const std::uint8_t kind = in.Byte();
  double d = 0.0;
  switch (kind % 8) {
    case 0: d = (kind & 8) ? 1e300 : -1e300; break;
    case 1: d = 1e-300; break;
    case 2: {
      const std::uint32_t lo = in.U32(), hi = in.U32();
      const std::uint64_t bits = static_cast<std::uint64_t>(hi) << 32 | lo;
      std::memcpy(&d, &bits, sizeof d);
      if (!std::isfinite(d)) d = 0.0;
      break;
    }
    case 3: return std::to_string(static_cast<std::int32_t>(in.U32()));
    default: d = static_cast<std::int16_t>(in.U16()) / 4.0; break;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", d);
  return text;
}

// A Zarr fill_value: null, a number, or (of floating-point arrays) NaN and the infinities as
// strings.
std::string FillValue(InputReader& in, bool floating) {
  const unsigned kind = in.Below(6);
  if (!floating && kind >= 1 && kind <= 3) return Number(in);
  switch (kind) {
    case 0: return "null";
    case 1: return "\"NaN\"";
    case 2: return "\"Infinity\"";
    case 3: return "\"-Infinity\"";
    default: return Number(in);
  }
}

// A JSON string: one of the words given, or up to 24 printable fuzzed characters.
std::string Text(InputReader& in, const std::vector<const char*>& words) {
  const std::uint8_t pick = in.Byte();
  std::string raw;
  if (pick < 200) {
    raw = words[pick % words.size()];
  } else {
    for (unsigned n = in.Below(25); n > 0; --n) raw += static_cast<char>(' ' + in.Below(95));
  }
  std::string quoted = "\"";
  for (char ch : raw) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  return quoted + "\"";
}

std::string Array(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]";
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Writes one array of the store, with its attributes, and its single chunk from the input.
void WriteArray(const std::string& folder, const std::vector<std::size_t>& shape, const std::string& dtype,
                std::size_t itemSize, const std::string& metadataExtras, const std::string& attributes,
                InputReader& in) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  std::vector<std::string> extents;
  std::size_t cells = 1;
  std::string chunkName;
  for (std::size_t n : shape) {
    extents.push_back(std::to_string(n));
    cells *= n;
    chunkName += chunkName.empty() ? "0" : ".0";
  }
  WriteText(folder + "/.zarray", "{\"zarr_format\": 2, \"shape\": " + Array(extents) + ", \"chunks\": " +
                                     Array(extents) + ", \"dtype\": \"" + dtype + "\"" + metadataExtras + "}");
  WriteText(folder + "/.zattrs", attributes);
  std::vector<std::uint8_t> chunk(cells * itemSize, 0);
  std::size_t n = chunk.size();
  const std::uint8_t* bytes = in.Take(n);
  if (n) std::memcpy(chunk.data(), bytes, n);
  WriteBytes(folder + "/" + chunkName, chunk.data(), chunk.size());
}

}  // namespace

// The netCDF library keeps a few allocations of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5\nleak:libnetcdf\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  const std::string store = WorkPath("in.zarr");
  std::filesystem::create_directories(store);
  WriteText(store + "/.zgroup", "{\"zarr_format\": 2}");
  const bool coordinates = in.Byte() & 1;
  WriteText(store + "/.zattrs", (in.Byte() & 1) ? "{\"Conventions\": " + Text(in, {"CF-1.8", "COARDS"}) + "}" : "{}");

  // The data array's shape; its last two dimensions are lat and lon when the store has them.
  const std::size_t rank = 1 + in.Below(3);
  std::vector<std::size_t> shape(rank);
  for (std::size_t& n : shape) n = 1 + in.Below(8);
  const char* const LAST_NAMES[] = {"time", "lat", "lon"};
  const char* const OTHER_NAMES[] = {"time", "y", "x"};
  std::vector<std::string> names;
  for (std::size_t d = 0; d < rank; ++d) {
    names.push_back(std::string("\"") + (coordinates ? LAST_NAMES : OTHER_NAMES)[3 - rank + d] + "\"");
  }
  const ZarrType& type = TYPES[in.Below(sizeof TYPES / sizeof *TYPES)];
  const std::uint8_t layout = in.Byte();
  const std::string dtype = std::string(type.size == 1 ? "|" : (layout & 1) ? ">" : "<") + type.dtype;
  std::string extras = ", \"fill_value\": " + FillValue(in, type.dtype[0] == 'f') + ", \"order\": \"" +
                       ((layout & 2) ? "F" : "C") + "\"";
  extras += (layout & 12) == 12 ? ", \"compressor\": {\"id\": \"zlib\", \"level\": 1}" : ", \"compressor\": null";
  extras += ", \"filters\": null";

  // Its attributes, each there or not.
  std::string attributes = "{\"_ARRAY_DIMENSIONS\": " + Array(names);
  const std::uint16_t present = in.U16();
  if (present & 1) attributes += ", \"_FillValue\": " + Number(in);
  if (present & 2) attributes += ", \"missing_value\": " + Number(in);
  if (present & 4) attributes += ", \"scale_factor\": " + Number(in);
  if (present & 8) attributes += ", \"add_offset\": " + Number(in);
  if (present & 16) attributes += ", \"valid_min\": " + Number(in);
  if (present & 32) attributes += ", \"valid_max\": " + Number(in);
  if (present & 64) attributes += ", \"valid_range\": [" + Number(in) + ", " + Number(in) + "]";
  if (present & 128) attributes += ", \"units\": " + Text(in, {"K", "degC", "m s-1", "1"});
  if (present & 256) attributes += ", \"coordinates\": " + Text(in, {"lon lat", "lat lon", "nowhere"});
  if (present & 512) attributes += ", \"_Unsigned\": " + Text(in, {"true", "false"});
  attributes += "}";
  WriteArray(store + "/v", shape, dtype, type.size, extras, attributes, in);

  if (coordinates && rank >= 2) {
    const std::string latUnits = Text(in, {"degrees_north", "degree_N", "degrees", "radians"});
    const std::string lonUnits = Text(in, {"degrees_east", "degree_E", "degrees", "km"});
    const std::string plain = ", \"fill_value\": " + FillValue(in, true) +
                              ", \"order\": \"C\", \"compressor\": null, "
                              "\"filters\": null";
    WriteArray(store + "/lat", {shape[rank - 2]}, "<f8", 8, plain,
               "{\"_ARRAY_DIMENSIONS\": [\"lat\"], \"units\": " + latUnits + "}", in);
    WriteArray(store + "/lon", {shape[rank - 1]}, "<f8", 8, plain,
               "{\"_ARRAY_DIMENSIONS\": [\"lon\"], \"units\": " + lonUnits + "}", in);
  }

  const std::string folder = WorkPath("out");
  std::filesystem::create_directory(folder);
  CheckNetcdfConversion("zarr_metadata_fuzz", store, folder, ConversionOptions{});
  ClearWorkDir();
  return 0;
}
