// netCDF files as today's writers make them, written here through the netCDF library: NaN fill
// values, unsigned values (_Unsigned = "true" and the netCDF-4 unsigned types), 64-bit integers
// beyond 2^53, attribute texts longer than an entry holds, data in groups only, an empty record
// dimension, and curvilinear grids whose 2-D coordinates a `coordinates` attribute names. Every
// value and every message is checked.
#include <netcdf.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/netcdf_to_hvx.h"
#include "convert/viewing_cache.h"
#include "convert_test_support.h"
#include "support/temp_dir.h"

namespace {

// Every grid here is 3 by 4, 12 cells, written and read row by row, so index k names the same cell
// in the values written and the values read back.
constexpr int ROWS = 3, COLS = 4;

// Collects every warning the converter reports, in the order given, so a test can count those
// holding a phrase and print them all when a check fails.
class Warnings : public ConversionListener {
 public:
  void Warning(const std::string& text) override { texts.push_back(text); }
  // How many warnings hold `part`.
  int Count(const std::string& part) const {
    int n = 0;
    // Adds one for each text holding part; a text holding it twice still counts once.
    for (const std::string& t : texts) n += t.find(part) != std::string::npos;
    return n;
  }
  std::string All() const {
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    return all;
  }
  std::vector<std::string> texts;
};

// Writes a text attribute whose length comes from the string, without a terminating NUL; it
// returns the netCDF status for NC_CHECK to check.
int PutText(int nc, int var, const char* name, const std::string& text) {
  return nc_put_att_text(nc, var, name, text.size(), text.c_str());
}

// A file with dimensions y (ROWS) and x (COLS) whose contents `define` and `fill` add
// (between them the header is ended).
void WriteGridFile(const std::string& path, int format, const std::function<void(int nc, int y, int x)>& define,
                   const std::function<void(int nc)>& fill = {}) {
  int nc = -1, y = -1, x = -1;
  NC_CHECK(nc_create(path.c_str(), NC_CLOBBER | format, &nc));
  NC_CHECK(nc_def_dim(nc, "y", ROWS, &y));
  NC_CHECK(nc_def_dim(nc, "x", COLS, &x));
  define(nc, y, x);
  // After a fatal failure inside define, nc_enddef, fill and nc_close are skipped; each caller
  // checks HasFatalFailure before converting.
  if (::testing::Test::HasFatalFailure()) return;
  // netCDF writes data only once the header is ended, which is why fill runs after nc_enddef.
  NC_CHECK(nc_enddef(nc));
  // Without fill, the variables keep whatever the library puts in unwritten cells.
  if (fill) fill(nc);
  NC_CHECK(nc_close(nc));
}

// The lookup's status is ignored: an unknown name leaves -1, and the put call that follows then
// fails under NC_CHECK.
int VarId(int nc, const char* name) {
  int id = -1;
  nc_inq_varid(nc, name, &id);
  return id;
}

// Keeps the outcome of one conversion and the warnings it gave together.
struct Converted {
  ConversionResult result;
  Warnings warnings;
};

// Only the variable list is set in the options; an empty list names no particular variables, and
// the converter then chooses what to convert.
Converted Convert(const std::string& input, const std::string& output, std::vector<std::string> vars = {}) {
  Converted c;
  ConversionOptions options;
  options.variables = std::move(vars);
  c.result = ConvertNetcdfToHvx(input, output, options, &c.warnings);
  return c;
}

// A NaN _FillValue (the default of some writers for every real variable): NaN cells are missing
// and read as the written FILLVAL, a finite value; the other cells keep their values.
TEST(NetcdfConventions, NanFillValueCellsReadAsFillval) {
  TempDir dir;
  const std::string input = dir.File("nanfill.nc");
  WriteGridFile(
      input, NC_NETCDF4,
      [](int nc, int y, int x) {
        const int dims[] = {y, x};
        int f = -1, d = -1;
        NC_CHECK(nc_def_var(nc, "sst", NC_FLOAT, 2, dims, &f));
        // NaN never compares equal to anything, itself included, so these cells count as missing
        // only if NaN is recognised as the fill rather than compared with it.
        const float nanf = NAN;
        NC_CHECK(nc_put_att_float(nc, f, "_FillValue", NC_FLOAT, 1, &nanf));
        NC_CHECK(nc_def_var(nc, "depth", NC_DOUBLE, 2, dims, &d));
        const double nand = NAN;
        NC_CHECK(nc_put_att_double(nc, d, "_FillValue", NC_DOUBLE, 1, &nand));
      },
      [](int nc) {
        std::vector<float> f(ROWS * COLS);
        std::vector<double> d(ROWS * COLS);
        for (int k = 0; k < ROWS * COLS; ++k) {
          // sst is NaN at cells 0, 3, 6 and 9 and k / 2 elsewhere; depth is NaN at cells 1, 5 and
          // 9 and -1.25 k elsewhere.
          f[k] = k % 3 == 0 ? NAN : 0.5f * static_cast<float>(k);
          d[k] = k % 4 == 1 ? NAN : -1.25 * k;
        }
        NC_CHECK(nc_put_var_float(nc, VarId(nc, "sst"), f.data()));
        NC_CHECK(nc_put_var_double(nc, VarId(nc, "depth"), d.data()));
      });
  if (HasFatalFailure()) return;
  const Converted c = Convert(input, dir.File("nanfill.hvx"));
  ASSERT_TRUE(c.result.ok) << c.result.error;
  OpenHvx file(dir.File("nanfill.hvx"));
  ASSERT_TRUE(file.ok());

  const HvxLong sst = file.Var("SST"), depth = file.Var("DEPTH");
  const double sstFill = file.Number("FILLVAL", sst), depthFill = file.Number("FILLVAL", depth);
  // The fill written in place of NaN must be finite, so that a reader comparing cells with FILLVAL
  // can match them.
  ASSERT_TRUE(std::isfinite(sstFill));
  ASSERT_TRUE(std::isfinite(depthFill));
  EXPECT_NE(sstFill, 0);
  const std::vector<float> f = file.Grid(sst, 0);
  const std::vector<double> d = file.GridOf<double>(depth, 0);
  for (int k = 0; k < ROWS * COLS; ++k) {
    EXPECT_EQ(f[k], k % 3 == 0 ? static_cast<float>(sstFill) : 0.5f * static_cast<float>(k)) << k;
    EXPECT_EQ(d[k], k % 4 == 1 ? depthFill : -1.25 * k) << k;
  }
  // The valid range comes from the cells that are not missing: the smallest sst is cell 1 (0.5)
  // and the largest cell 11 (5.5); a NaN or the fill taken in would change either bound.
  EXPECT_EQ(file.Number("VALIDMIN", sst), 0.5);
  EXPECT_EQ(file.Number("VALIDMAX", sst), 5.5);
}

// Unsigned values: signed bytes and shorts marked _Unsigned = "true" (fill value, missing value
// and valid range in the signed type too), and the netCDF-4 unsigned types, packed or not.
TEST(NetcdfConventions, UnsignedValuesKeepTheirRangeBeforeScaling) {
  TempDir dir;
  // The classic model has no unsigned types, so only the netCDF-4 pass defines and checks the
  // NC_USHORT variable counts.
  for (const int format : {NC_CLASSIC_MODEL, NC_NETCDF4}) {
    SCOPED_TRACE(format == NC_NETCDF4 ? "netCDF-4" : "classic");
    // Both passes use the same path; NC_CLOBBER lets the second pass replace the first pass's
    // file.
    const std::string input = dir.File("unsigned.nc");
    const bool nc4 = format == NC_NETCDF4;
    WriteGridFile(
        input, format,
        [nc4](int nc, int y, int x) {
          const int dims[] = {y, x};
          int b = -1, s = -1, u = -1;
          NC_CHECK(nc_def_var(nc, "cloud", NC_BYTE, 2, dims, &b));
          NC_CHECK(PutText(nc, b, "_Unsigned", "true"));
          // As unsigned bytes, -1 is 255 and -6 is 250.
          const signed char fill = -1, range[] = {0, -6};  // 255; 0 ... 250
          NC_CHECK(nc_put_att_schar(nc, b, "_FillValue", NC_BYTE, 1, &fill));
          NC_CHECK(nc_put_att_schar(nc, b, "valid_range", NC_BYTE, 2, range));
          NC_CHECK(nc_def_var(nc, "radiance", NC_SHORT, 2, dims, &s));
          // Written in capitals, so the value of _Unsigned is expected to be read without regard
          // to case.
          NC_CHECK(PutText(nc, s, "_Unsigned", "TRUE"));
          const double scale = 0.5, offset = 100;
          NC_CHECK(nc_put_att_double(nc, s, "scale_factor", NC_DOUBLE, 1, &scale));
          NC_CHECK(nc_put_att_double(nc, s, "add_offset", NC_DOUBLE, 1, &offset));
          const short missing = -2;  // 65534
          NC_CHECK(nc_put_att_short(nc, s, "missing_value", NC_SHORT, 1, &missing));
          if (nc4) {
            NC_CHECK(nc_def_var(nc, "counts", NC_USHORT, 2, dims, &u));
            NC_CHECK(nc_put_att_double(nc, u, "scale_factor", NC_DOUBLE, 1, &scale));
          }
        },
        [nc4](int nc) {
          std::vector<signed char> b(ROWS * COLS);
          std::vector<short> s(ROWS * COLS);
          std::vector<unsigned short> u(ROWS * COLS);
          for (int k = 0; k < ROWS * COLS; ++k) {
            // Cell 5 holds 255, the fill; the others run 10, 30, ... 230, and those above 127 are
            // stored as negative signed bytes that must come back unsigned.
            b[k] = static_cast<signed char>(k == 5 ? 255 : 20 * k + 10);  // 10 ... 230, one fill
            // Cell 7 holds 65534, the missing value, so cells 8 to 11 (40000 to 55000) are the
            // ones that show whether stored shorts are read as unsigned.
            s[k] = static_cast<short>(k == 7 ? 65534 : 5000 * k);         // beyond 32767 from k = 7
            // Cell 0 is 65535, the default fill of the unsigned short type; each later cell is
            // 1000 less.
            u[k] = static_cast<unsigned short>(65535 - k * 1000);
          }
          NC_CHECK(nc_put_var_schar(nc, VarId(nc, "cloud"), b.data()));
          NC_CHECK(nc_put_var_short(nc, VarId(nc, "radiance"), s.data()));
          if (nc4) {
            NC_CHECK(nc_put_var_ushort(nc, VarId(nc, "counts"), u.data()));
          }
        });
    if (HasFatalFailure()) return;
    const Converted c = Convert(input, dir.File("unsigned.hvx"));
    ASSERT_TRUE(c.result.ok) << c.result.error;
    OpenHvx file(dir.File("unsigned.hvx"));
    ASSERT_TRUE(file.ok());

    const HvxLong cloud = file.Var("CLOUD");
    // Unsigned bytes stay one-byte unsigned values in the HVX file rather than being widened.
    EXPECT_EQ(file.Get(cloud, ITEM_ZVAR_DATATYPE), UINT1);
    EXPECT_EQ(file.Number("FILLVAL", cloud), 255);
    EXPECT_EQ(file.Number("VALIDMIN", cloud), 0);
    EXPECT_EQ(file.Number("VALIDMAX", cloud), 250);
    const std::vector<std::uint8_t> b = file.GridOf<std::uint8_t>(cloud, 0);
    const HvxLong radiance = file.Var("RADIANCE");
    const float radianceFill = static_cast<float>(file.Number("FILLVAL", radiance));
    const std::vector<float> s = file.Grid(radiance, 0);
    for (int k = 0; k < ROWS * COLS; ++k) {
      EXPECT_EQ(b[k], k == 5 ? 255 : 20 * k + 10) << k;
      // Unpacking comes after the stored short is taken as unsigned: cell 9 stores 45000 and reads
      // 45000 × 0.5 + 100 = 22600, where a signed reading (-20536) would give -10168.
      EXPECT_EQ(s[k], k == 7 ? radianceFill : static_cast<float>(5000 * k * 0.5 + 100)) << k;
    }
    // The largest value that is not missing is cell 11: 55000 × 0.5 + 100 = 27600.
    EXPECT_EQ(file.Number("VALIDMAX", radiance), 5000 * 11 * 0.5 + 100);
    if (nc4) {
      const std::vector<float> u = file.Grid(file.Var("COUNTS"), 0);
      // 65535, the type's default fill, is missing; the others are unpacked.
      EXPECT_EQ(u[0], static_cast<float>(file.Number("FILLVAL", file.Var("COUNTS"))));
      for (int k = 1; k < ROWS * COLS; ++k) EXPECT_EQ(u[k], static_cast<float>((65535 - k * 1000) * 0.5)) << k;
    }
  }
}

// Loss the user cannot see is said once, naming what is lost: 64-bit integers beyond 2^53,
// texts longer than an entry holds.
TEST(NetcdfConventions, PrecisionAndTextLossAreWarnedOnce) {
  TempDir dir;
  const std::string input = dir.File("loss.nc");
  // 70000 characters, more than the 65535 an HVX entry keeps.
  const std::string history(70000, 'h');
  // "m " and 66000 letters make 66002 characters, the count the warning quotes.
  const std::string units = "m " + std::string(66000, 'u');
  // 24 characters and 50 more make 74, ten past the 64 an HVX name holds.
  const std::string longName = "sea_surface_temperature_" + std::string(50, 'x');
  // 2^53 + 1 is the smallest positive integer a double cannot hold exactly.
  constexpr long long BIG = (1LL << 53) + 1;
  WriteGridFile(
      input, NC_NETCDF4,
      [&](int nc, int y, int x) {
        const int dims[] = {y, x};
        int big = -1, small = -1;
        NC_CHECK(nc_def_var(nc, "ids", NC_INT64, 2, dims, &big));
        NC_CHECK(nc_def_var(nc, "counts", NC_INT64, 2, dims, &small));
        NC_CHECK(PutText(nc, small, "units", units));
        NC_CHECK(PutText(nc, NC_GLOBAL, "history", history));
        int named = -1;
        NC_CHECK(nc_def_var(nc, longName.c_str(), NC_FLOAT, 2, dims, &named));
      },
      [&](int nc) {
        std::vector<long long> big(ROWS * COLS), small(ROWS * COLS);
        for (int k = 0; k < ROWS * COLS; ++k) {
          // The warning quotes the first of them, 9007199254740993.
          big[k] = k < 2 ? BIG + 2 * k : k;  // 2^53 + 1 and 2^53 + 3 are not held exactly
          // Values from -2^53 to -2^53 + 11 all fit a double exactly, so counts gives no precision
          // warning, only one for its long units.
          small[k] = -(1LL << 53) + k;
        }
        NC_CHECK(nc_put_var_longlong(nc, VarId(nc, "ids"), big.data()));
        NC_CHECK(nc_put_var_longlong(nc, VarId(nc, "counts"), small.data()));
      });
  if (HasFatalFailure()) return;
  const Converted c = Convert(input, dir.File("loss.hvx"));
  ASSERT_TRUE(c.result.ok) << c.result.error;
  // Each loss is to be warned once, not once per cell or per record.
  EXPECT_EQ(c.warnings.Count("ids: 64-bit integers"), 1) << c.warnings.All();
  EXPECT_EQ(c.warnings.Count("(such as 9007199254740993)"), 1) << c.warnings.All();
  EXPECT_EQ(c.warnings.Count("counts: 64-bit"), 0) << c.warnings.All();
  EXPECT_EQ(c.warnings.Count("the global attribute history holds 70000 characters; HISTORY keeps the first 65535"), 1)
      << c.warnings.All();
  EXPECT_EQ(c.warnings.Count("counts's units holds 66002 characters; UNITS keeps the first 65535"), 1)
      << c.warnings.All();
  // The expected name is the first 64 characters in capitals, the case in which the converter
  // writes variable names (sst becomes SST).
  std::string shortened = longName.substr(0, 64);
  for (char& ch : shortened) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(c.warnings.Count(longName + " is longer than an HVX name holds (64 characters); it is named " + shortened),
            1)
      << c.warnings.All();

  OpenHvx file(dir.File("loss.hvx"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.Text("HISTORY"), history.substr(0, 65535));
  const std::vector<double> small = file.GridOf<double>(file.Var("COUNTS"), 0);
  // The counts values were held exactly, so they come back unchanged as doubles.
  for (int k = 0; k < ROWS * COLS; ++k) EXPECT_EQ(small[k], static_cast<double>(-(1LL << 53) + k));
}

// A file whose data lie in a netCDF-4 group only: the group's variables are converted, their
// names led by the group's path; asked for by name, they are found with the path.
TEST(NetcdfConventions, DataInGroupsAreConvertedWithTheGroupPath) {
  TempDir dir;
  const std::string input = dir.File("groups.nc");
  int nc = -1, forecast = -1, surface = -1, other = -1, y = -1, x = -1, t2m = -1, wind = -1;
  NC_CHECK(nc_create(input.c_str(), NC_CLOBBER | NC_NETCDF4, &nc));
  NC_CHECK(nc_def_dim(nc, "y", ROWS, &y));
  NC_CHECK(nc_def_dim(nc, "x", COLS, &x));
  // forecast/surface lies two groups deep and analysis beside forecast; the root group holds only
  // the dimensions, no variables.
  NC_CHECK(nc_def_grp(nc, "forecast", &forecast));
  NC_CHECK(nc_def_grp(forecast, "surface", &surface));
  NC_CHECK(nc_def_grp(nc, "analysis", &other));
  const int dims[] = {y, x};
  NC_CHECK(nc_def_var(surface, "t2m", NC_FLOAT, 2, dims, &t2m));
  NC_CHECK(nc_def_var(other, "wind", NC_FLOAT, 2, dims, &wind));
  std::vector<float> values(ROWS * COLS);
  for (int k = 0; k < ROWS * COLS; ++k) values[k] = 270.0f + static_cast<float>(k);
  NC_CHECK(nc_put_var_float(surface, t2m, values.data()));
  NC_CHECK(nc_put_var_float(other, wind, values.data()));
  NC_CHECK(nc_close(nc));

  // With no names asked for, only forecast/surface's variable is converted, and a warning names
  // analysis as a group whose variables were left out.
  const Converted all = Convert(input, dir.File("all.hvx"));
  ASSERT_TRUE(all.result.ok) << all.result.error;
  // The name carries the group path, slash-separated and in capitals.
  EXPECT_EQ(all.result.variables, std::vector<std::string>{"FORECAST/SURFACE/T2M"});
  EXPECT_EQ(all.warnings.Count("those of group forecast/surface are converted; group analysis hold"), 1)
      << all.warnings.All();
  OpenHvx file(dir.File("all.hvx"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.Grid(file.Var("FORECAST/SURFACE/T2M"), 0), values);

  // A path with a leading slash picks the other group's variable.
  const Converted chosen = Convert(input, dir.File("chosen.hvx"), {"/analysis/wind"});
  ASSERT_TRUE(chosen.result.ok) << chosen.result.error;
  EXPECT_EQ(chosen.result.variables, std::vector<std::string>{"ANALYSIS/WIND"});

  // A bare name is sought in the root group only, yet the error points to the group that holds it;
  // names from two groups together are refused; an unknown group is named as such.
  const struct {
    std::vector<std::string> vars;
    const char* error;
  } REFUSED[] = {
      {{"wind"}, "no variable named wind in the root group (group analysis holds one: analysis/wind)"},
      {{"forecast/surface/t2m", "analysis/wind"}, "lie in different groups"},
      {{"nowcast/t2m"}, "no group named nowcast"},
  };
  for (const auto& r : REFUSED) {
    const Converted refused = Convert(input, dir.File("refused.hvx"), r.vars);
    EXPECT_FALSE(refused.result.ok);
    EXPECT_NE(refused.result.error.find(r.error), std::string::npos) << refused.result.error;
  }
}

// A refusal gives the real reason: a record dimension without records, a time dimension among
// the last two.
TEST(NetcdfConventions, RefusalsNameTheRealReason) {
  TempDir dir;
  const std::string input = dir.File("empty.nc");
  WriteGridFile(input, NC_CLASSIC_MODEL, [](int nc, int y, int x) {
    int time = -1, v = -1;
    // An unlimited dimension to which nothing is written holds no records.
    NC_CHECK(nc_def_dim(nc, "time", NC_UNLIMITED, &time));
    const int dims[] = {time, y, x};
    NC_CHECK(nc_def_var(nc, "sst", NC_FLOAT, 3, dims, &v));
  });
  if (HasFatalFailure()) return;
  // No fill is given, so sst has zero records; the refusal must blame the empty record dimension
  // rather than anything else.
  const Converted c = Convert(input, dir.File("empty.hvx"));
  EXPECT_FALSE(c.result.ok);
  EXPECT_NE(c.result.error.find("nothing to convert: sst holds no records (its record dimension time is empty)"),
            std::string::npos)
      << c.result.error;
}

// A curvilinear grid: the 2-D latitudes and longitudes that the `coordinates` attribute names
// become LAT and LON as stored (longitudes folded), whatever they are called and whether or
// not their units say what they are; they are not converted as data.
TEST(NetcdfConventions, CoordinatesAttributeGivesCurvilinearGrids) {
  const struct {
    const char* lat;
    const char* lon;
    bool units;
  } CASES[] = {{"nav_lat", "nav_lon", true}, {"TLAT", "TLONG", false}, {"lat_rho", "lon_rho", true}};
  for (const auto& names : CASES) {
    SCOPED_TRACE(names.lat);
    TempDir dir;
    const std::string input = dir.File("curvilinear.nc");
    auto latAt = [](int k) { return -40.0f + 3.5f * static_cast<float>(k); };
    // For example, cell 4 is 200 degrees, and LON stores it as -160.
    auto lonAt = [](int k) { return 100.0f + 25.0f * static_cast<float>(k); };  // past 180 from k = 4
    WriteGridFile(
        input, NC_CLASSIC_MODEL,
        [&](int nc, int y, int x) {
          const int dims[] = {y, x};
          int lat = -1, lon = -1, sst = -1;
          NC_CHECK(nc_def_var(nc, names.lat, NC_FLOAT, 2, dims, &lat));
          NC_CHECK(nc_def_var(nc, names.lon, NC_FLOAT, 2, dims, &lon));
          if (names.units) {
            NC_CHECK(PutText(nc, lat, "units", "degrees_north"));
            NC_CHECK(PutText(nc, lon, "units", "degrees_east"));
          }
          NC_CHECK(nc_def_var(nc, "sst", NC_FLOAT, 2, dims, &sst));
          // The attribute names the longitude first, yet the latitudes must still end up in LAT.
          NC_CHECK(PutText(nc, sst, "coordinates", std::string(names.lon) + " " + names.lat));
        },
        [&](int nc) {
          std::vector<float> lat(ROWS * COLS), lon(ROWS * COLS), sst(ROWS * COLS, 15.0f);
          for (int k = 0; k < ROWS * COLS; ++k) {
            lat[k] = latAt(k);
            lon[k] = lonAt(k);
          }
          NC_CHECK(nc_put_var_float(nc, VarId(nc, names.lat), lat.data()));
          NC_CHECK(nc_put_var_float(nc, VarId(nc, names.lon), lon.data()));
          NC_CHECK(nc_put_var_float(nc, VarId(nc, "sst"), sst.data()));
        });
    if (HasFatalFailure()) return;
    const Converted c = Convert(input, dir.File("curvilinear.hvx"));
    ASSERT_TRUE(c.result.ok) << c.result.error;
    // The coordinate variables become LAT and LON, so SST is the only data variable.
    EXPECT_EQ(c.result.variables, std::vector<std::string>{"SST"});
    EXPECT_EQ(c.warnings.Count("no latitude and longitude"), 0) << c.warnings.All();
    OpenHvx file(dir.File("curvilinear.hvx"));
    ASSERT_TRUE(file.ok());
    const std::vector<float> lat = file.Grid(file.Var("LAT"), 0), lon = file.Grid(file.Var("LON"), 0);
    ASSERT_EQ(lat.size(), static_cast<std::size_t>(ROWS * COLS));
    for (int k = 0; k < ROWS * COLS; ++k) {
      EXPECT_EQ(lat[k], latAt(k)) << k;
      // Only longitudes above 180 are moved, by 360; latitudes come through unchanged.
      EXPECT_EQ(lon[k], lonAt(k) > 180 ? lonAt(k) - 360 : lonAt(k)) << k;
    }
  }
}

// Longitudes below -180 are folded into -180 ... 180 as those above 180 are: a grid from -200
// to 155 degrees, and one from -360 to -2.5, keep their columns with every longitude on the
// globe (a longitude left below -180 could never be drawn).
TEST(NetcdfConventions, LongitudesBelowMinus180AreFolded) {
  const struct {
    double first, step;
    int columns;
  } CASES[] = {{-200.0, 5.0, 72}, {-360.0, 2.5, 144}};
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.first);
    TempDir dir;
    const std::string input = dir.File("west.nc");
    int nc = -1, latDim = -1, lonDim = -1, lat = -1, lon = -1, sst = -1;
    // A classic file whose 1-D coordinate variables lat and lon share their dimensions' names.
    NC_CHECK(nc_create(input.c_str(), NC_CLOBBER, &nc));
    NC_CHECK(nc_def_dim(nc, "lat", ROWS, &latDim));
    NC_CHECK(nc_def_dim(nc, "lon", c.columns, &lonDim));
    NC_CHECK(nc_def_var(nc, "lat", NC_DOUBLE, 1, &latDim, &lat));
    NC_CHECK(PutText(nc, lat, "units", "degrees_north"));
    NC_CHECK(nc_def_var(nc, "lon", NC_DOUBLE, 1, &lonDim, &lon));
    NC_CHECK(PutText(nc, lon, "units", "degrees_east"));
    const int dims[] = {latDim, lonDim};
    NC_CHECK(nc_def_var(nc, "sst", NC_FLOAT, 2, dims, &sst));
    NC_CHECK(nc_enddef(nc));
    const double lats[ROWS] = {-30, 0, 30};
    std::vector<double> lons;
    for (int k = 0; k < c.columns; ++k) lons.push_back(c.first + c.step * k);
    const std::vector<float> values(static_cast<std::size_t>(ROWS * c.columns), 15.0f);
    NC_CHECK(nc_put_var_double(nc, lat, lats));
    NC_CHECK(nc_put_var_double(nc, lon, lons.data()));
    NC_CHECK(nc_put_var_float(nc, sst, values.data()));
    NC_CHECK(nc_close(nc));

    const Converted converted = Convert(input, dir.File("west.hvx"));
    ASSERT_TRUE(converted.result.ok) << converted.result.error;
    OpenHvx file(dir.File("west.hvx"));
    ASSERT_TRUE(file.ok());
    const std::vector<float> grid = file.Grid(file.Var("LON"), 0);
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(ROWS * c.columns));
    for (int k = 0; k < c.columns; ++k) {
      // For example, -200 becomes 160 and -360 becomes 0; -180 itself is left as it is.
      const double folded = lons[k] < -180.0 ? lons[k] + 360.0 : lons[k];
      EXPECT_EQ(grid[static_cast<std::size_t>(k)], static_cast<float>(folded)) << lons[k];
      // LON is written as a full 2-D grid, so the first and the last row must each hold the
      // column's folded longitude.
      EXPECT_EQ(grid[static_cast<std::size_t>((ROWS - 1) * c.columns + k)], static_cast<float>(folded)) << lons[k];
    }
  }
}

// A Zarr store written through the netCDF library (NCZarr) is recognised as a folder and
// converted like any netCDF file; the viewing cache converts it again once its data change.
TEST(NetcdfConventions, ZarrStoresConvertLikeNetcdfFiles) {
  TempDir dir;
  const std::string store = dir.File("sample.zarr");
  auto write = [&](float base) {
    // The file URL with mode nczarr,file makes the library write a Zarr store, a folder, rather
    // than a single file.
    WriteGridFile(
        "file://" + store + "#mode=nczarr,file", NC_NETCDF4,
        [](int nc, int y, int x) {
          const int dims[] = {y, x};
          int v = -1;
          NC_CHECK(nc_def_var(nc, "sst", NC_FLOAT, 2, dims, &v));
          NC_CHECK(PutText(nc, v, "units", "deg C"));
          NC_CHECK(PutText(nc, NC_GLOBAL, "title", "A Zarr store"));
        },
        [base](int nc) {
          std::vector<float> values(ROWS * COLS);
          for (int k = 0; k < ROWS * COLS; ++k) values[k] = base + static_cast<float>(k);
          NC_CHECK(nc_put_var_float(nc, VarId(nc, "sst"), values.data()));
        });
  };
  write(10.0f);
  if (HasFatalFailure()) return;
  // Confirms the write produced a Zarr store: a folder with a .zgroup file at its top.
  ASSERT_TRUE(std::filesystem::is_regular_file(store + "/.zgroup"));
  EXPECT_TRUE(IsNetcdfFile(store));
  // A folder that is not a store is not taken for one.
  EXPECT_FALSE(IsNetcdfFile(dir.path()));

  // A trailing slash on the store's path is accepted.
  const Converted c = Convert(store + "/", dir.File("zarr.hvx"));
  ASSERT_TRUE(c.result.ok) << c.result.error;
  OpenHvx file(dir.File("zarr.hvx"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.Text("TITLE"), "A Zarr store");
  const HvxLong sst = file.Var("SST");
  EXPECT_EQ(file.Text("UNITS", sst), "deg C");
  const std::vector<float> values = file.Grid(sst, 0);
  for (int k = 0; k < ROWS * COLS; ++k) EXPECT_EQ(values[k], 10.0f + static_cast<float>(k)) << k;

  const std::string cache = dir.File("cache");
  // The first call converts into the cache and a second with nothing changed reuses that
  // conversion.
  const ViewingConversion first = ConvertForViewing(store, cache);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_TRUE(ConvertForViewing(store, cache).reused);
  // Rewriting the store's values from 20 must make the cache convert again; cell 0 then reads 20.
  write(20.0f);
  const ViewingConversion changed = ConvertForViewing(store, cache);
  ASSERT_TRUE(changed.ok) << changed.error;
  EXPECT_FALSE(changed.reused);
  OpenHvx again(changed.hvxPath);
  EXPECT_EQ(again.Grid(again.Var("SST"), 0)[0], 20.0f);

  // The library reads an array whose compressor it has no codec for as stored, without a word:
  // such a store is refused.
  const std::string zarray = store + "/sst/.zarray";
  std::ifstream in(zarray);
  std::string json(std::istreambuf_iterator<char>(in), {});
  in.close();
  // NCZarr records an uncompressed array as "compressor": null; those 18 characters are replaced
  // by a blosc entry.
  const std::size_t at = json.find("\"compressor\": null");
  ASSERT_NE(at, std::string::npos) << json;
  json.replace(at, 18, "\"compressor\": {\"id\": \"blosc\", \"cname\": \"lz4\"}");
  // The chunks stay uncompressed and only the metadata names blosc, so a read as stored would look
  // like a success; the converter has to refuse it itself.
  std::ofstream(zarray) << json;
  const Converted compressed = Convert(store, dir.File("compressed.hvx"));
  EXPECT_FALSE(compressed.result.ok);
  EXPECT_NE(compressed.result.error.find("sst is compressed with blosc, which the netCDF library here cannot decode"),
            std::string::npos)
      << compressed.result.error;
}

}  // namespace
