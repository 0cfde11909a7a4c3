// The netCDF importer's conventions on well-formed files with hostile content: the input
// describes a file that the netCDF library writes, and the importer converts it. The file has
// a grid of up to 9 x 9 cells, maybe along a record dimension; latitude and longitude as 1-D
// coordinates or as 2-D (curvilinear) ones, with fuzzed values; a data variable of any numeric
// type with fuzzed values and attributes: _FillValue (NaN too), missing_value, _Unsigned,
// scale_factor and add_offset, valid_min, valid_max and valid_range, coordinates, units; a
// time coordinate with fuzzed units. With the first bit of the first byte set the file is
// netCDF-4 and the variables lie in a group. A conversion that reports success must leave an
// HVX file that opens; a failed one must leave nothing.
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "convert/netcdf_to_hvx.h"
#include "fuzz/conversion_outcome.h"
#include "fuzz/fuzz_support.h"
#include "hvxlib/hvx.h"

namespace {

// A value for a grid or an attribute: mostly ordinary numbers, with NaN, infinities, huge
// and tiny ones among them.
double Value(InputReader& in) {
  const std::uint8_t kind = in.Byte();
  switch (kind % 16) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return (kind & 16) ? HUGE_VAL : -HUGE_VAL;
    case 2: return (kind & 16) ? 1e300 : -1e300;
    case 3: return 1e-300;
    case 4: {
      double d;
      const std::uint32_t lo = in.U32(), hi = in.U32();
      const std::uint64_t bits = static_cast<std::uint64_t>(hi) << 32 | lo;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    default: return static_cast<std::int16_t>(in.U16()) / 4.0;
  }
}

// A short text: one of the words the conventions know, or fuzzed bytes.
std::string Text(InputReader& in, const std::vector<const char*>& words) {
  const std::uint8_t pick = in.Byte();
  if (pick < 200 && !words.empty()) return words[pick % words.size()];
  std::size_t n = in.Below(24);
  const std::uint8_t* bytes = in.Take(n);
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

const nc_type TYPES[] = {NC_BYTE, NC_SHORT, NC_INT, NC_FLOAT, NC_DOUBLE, NC_CHAR};

void PutNumber(int nc, int var, const char* name, nc_type type, double value) {
  nc_put_att_double(nc, var, name, type == NC_CHAR ? NC_DOUBLE : type, 1, &value);
}

// Writes the described file; false when the library refuses the description.
bool WriteFile(const std::string& path, InputReader& in, bool netcdf4) {
  int root = -1;
  if (nc_create(path.c_str(), NC_CLOBBER | (netcdf4 ? NC_NETCDF4 : 0), &root) != NC_NOERR) {
    return false;
  }
  int nc = root;
  if (netcdf4 && nc_def_grp(root, "data", &nc) != NC_NOERR) nc = root;
  const std::uint8_t shape = in.Byte();
  const std::size_t rows = 1 + shape % 9, cols = 1 + (shape / 9) % 9;
  const bool records = in.Byte() & 1;
  const bool curvilinear = in.Byte() & 1;
  int time = -1, y = -1, x = -1;
  nc_def_dim(nc, "time", records ? NC_UNLIMITED : 1 + in.Below(3), &time);
  nc_def_dim(nc, curvilinear ? "y" : "lat", rows, &y);
  nc_def_dim(nc, curvilinear ? "x" : "lon", cols, &x);

  int lat = -1, lon = -1, tvar = -1;
  const int grid[] = {y, x};
  if (curvilinear) {
    nc_def_var(nc, "lat", NC_DOUBLE, 2, grid, &lat);
    nc_def_var(nc, "lon", NC_DOUBLE, 2, grid, &lon);
  } else {
    nc_def_var(nc, "lat", NC_DOUBLE, 1, &y, &lat);
    nc_def_var(nc, "lon", NC_DOUBLE, 1, &x, &lon);
  }
  const std::string latUnits = Text(in, {"degrees_north", "degree_N", "degrees", "radians"});
  const std::string lonUnits = Text(in, {"degrees_east", "degree_E", "degrees", "km"});
  nc_put_att_text(nc, lat, "units", latUnits.size(), latUnits.data());
  nc_put_att_text(nc, lon, "units", lonUnits.size(), lonUnits.data());
  nc_def_var(nc, "time", NC_DOUBLE, 1, &time, &tvar);
  const std::string timeUnits =
      Text(in, {"days since 1970-01-01", "hours since 1-1-1 00:00:0.0", "months since 2000-1-1",
                "seconds since 1582-10-10", "days since -4713-01-01", "years"});
  nc_put_att_text(nc, tvar, "units", timeUnits.size(), timeUnits.data());
  const std::string calendar = Text(in, {"standard", "noleap", "360_day", "julian", "none"});
  if (in.Byte() & 1) nc_put_att_text(nc, tvar, "calendar", calendar.size(), calendar.data());

  const nc_type type = TYPES[in.Below(sizeof TYPES / sizeof *TYPES)];
  const int dims[] = {time, y, x};
  int data = -1;
  if (nc_def_var(nc, "field", type, 3, dims, &data) != NC_NOERR) {
    nc_close(root);
    return false;
  }
  // The attributes, each there or not.
  const std::uint16_t present = in.U16();
  if (present & 1) PutNumber(nc, data, "_FillValue", type, Value(in));
  if (present & 2) PutNumber(nc, data, "missing_value", type, Value(in));
  if (present & 4) {
    const std::string u = Text(in, {"true", "false", "TRUE", "yes"});
    nc_put_att_text(nc, data, "_Unsigned", u.size(), u.data());
  }
  const nc_type packing = (in.Byte() & 1) ? NC_FLOAT : NC_DOUBLE;
  if (present & 8) PutNumber(nc, data, "scale_factor", packing, Value(in));
  if (present & 16) PutNumber(nc, data, "add_offset", packing, Value(in));
  if (present & 32) PutNumber(nc, data, "valid_min", type, Value(in));
  if (present & 64) PutNumber(nc, data, "valid_max", type, Value(in));
  if (present & 128) {
    const double range[] = {Value(in), Value(in)};
    nc_put_att_double(nc, data, "valid_range", type == NC_CHAR ? NC_DOUBLE : type, 2, range);
  }
  if (present & 256) {
    const std::string c = Text(in, {"lon lat", "lat lon", "lat", "time lat lon", "nowhere"});
    nc_put_att_text(nc, data, "coordinates", c.size(), c.data());
  }
  if (present & 512) {
    const std::string units = Text(in, {"K", "degC", "m s-1", "1"});
    nc_put_att_text(nc, data, "units", units.size(), units.data());
  }
  nc_enddef(root);

  std::vector<double> coordinate(curvilinear ? rows * cols : std::max(rows, cols));
  for (int v : {lat, lon}) {
    for (double& d : coordinate) d = Value(in);
    nc_put_var_double(nc, v, coordinate.data());
  }
  const std::size_t count = records ? in.Below(4) : 0;
  std::size_t times = count;
  if (!records) nc_inq_dimlen(nc, time, &times);
  std::vector<double> stamps(times);
  for (double& d : stamps) d = Value(in);
  if (times) {
    const std::size_t start = 0;
    nc_put_vara_double(nc, tvar, &start, &times, stamps.data());
  }
  std::vector<double> values(times * rows * cols);
  for (double& d : values) d = Value(in);
  if (!values.empty() && type != NC_CHAR) {
    const std::size_t start[] = {0, 0, 0}, edges[] = {times, rows, cols};
    nc_put_vara_double(nc, data, start, edges, values.data());
  }
  return nc_close(root) == NC_NOERR;
}

}  // namespace

// The HDF5 library under netCDF-4 keeps a few allocations of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhdf5\nleak:libnetcdf\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  InputReader in(bytes, size);
  const std::uint8_t choice = in.Byte();
  const std::string input = WorkPath("in.nc");
  const std::string folder = WorkPath("out");
  std::filesystem::create_directory(folder);
  if (!WriteFile(input, in, choice & 1)) {
    ClearWorkDir();
    return 0;
  }
  ConversionOptions options;
  options.singleFile = (choice & 2) == 0;
  options.encoding = (choice & 4) ? NETWORK_ENCODING : HOST_ENCODING;
  CheckNetcdfConversion("netcdf_conventions_fuzz", input, folder, options);
  ClearWorkDir();
  return 0;
}
