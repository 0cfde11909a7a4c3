// A netCDF-4 file written here through the netCDF library: packed shorts are unpacked into
// REAL4 with their missing cells at FILLVAL, valid limits in packed units are unpacked, a float
// variable without a fill attribute has its NaN and default-fill cells at FILLVAL, and the
// coordinates become LAT, LON and an EPOCH record label.
#include <netcdf.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/netcdf_to_hvx.h"
#include "convert_test_support.h"
#include "support/temp_dir.h"

namespace {

// Three records of a 4 by 5 grid; the time dimension is unlimited, so its length comes from the
// data written.
constexpr int RECORDS = 3, ROWS = 4, COLS = 5;
// A packed short p unpacks to p * 0.01 + 273.15.
constexpr double SCALE = 0.01, OFFSET = 273.15;
constexpr short FILL = -32767;

// Packed values run from -2000 (0, 0, 0) to 6658 (2, 3, 4), so none equals FILL; for example (1,
// 2, 3) gives 123 * 37 - 2000 = 2551, which unpacks to 298.66.
short Packed(int r, int i, int j) { return static_cast<short>((r * 100 + i * 10 + j) * 37 - 2000); }
// Marks cells such as (0, 0, 0) and (1, 2, 2), where 1 + 2 + 4 = 7, to be written as FILL.
bool IsFillCell(int r, int i, int j) { return (r + i + 2 * j) % 7 == 0; }

int PutText(int nc, int var, const char* name, const std::string& text) {
  return nc_put_att_text(nc, var, name, text.size(), text.c_str());
}

// Everything is defined before nc_enddef, and all data is written after it, because the library
// takes values only outside define mode.
void WriteFile(const std::string& path) {
  int nc = -1, time = -1, lat = -1, lon = -1, vt = -1, vlat = -1, vlon = -1, t2m = -1, rain = -1;
  NC_CHECK(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &nc));
  NC_CHECK(nc_def_dim(nc, "time", NC_UNLIMITED, &time));
  NC_CHECK(nc_def_dim(nc, "lat", ROWS, &lat));
  NC_CHECK(nc_def_dim(nc, "lon", COLS, &lon));
  NC_CHECK(nc_def_var(nc, "time", NC_DOUBLE, 1, &time, &vt));
  NC_CHECK(PutText(nc, vt, "units", "hours since 1999-12-31 12:00:00"));
  NC_CHECK(nc_def_var(nc, "lat", NC_FLOAT, 1, &lat, &vlat));
  NC_CHECK(PutText(nc, vlat, "units", "degrees_north"));
  NC_CHECK(nc_def_var(nc, "lon", NC_FLOAT, 1, &lon, &vlon));
  NC_CHECK(PutText(nc, vlon, "units", "degrees_east"));
  const int dims[] = {time, lat, lon};
  NC_CHECK(nc_def_var(nc, "t2m", NC_SHORT, 3, dims, &t2m));
  // Shuffled, level-4 compression needs the netCDF-4 format chosen at creation, so the converter
  // must read compressed packed data.
  NC_CHECK(nc_def_var_deflate(nc, t2m, 1, 1, 4));
  const double scale = SCALE, offset = OFFSET;
  NC_CHECK(nc_put_att_double(nc, t2m, "scale_factor", NC_DOUBLE, 1, &scale));
  NC_CHECK(nc_put_att_double(nc, t2m, "add_offset", NC_DOUBLE, 1, &offset));
  // A no_fill flag of 0 sets FILL as t2m's _FillValue, which the conversion must turn into
  // FILLVAL.
  NC_CHECK(nc_def_var_fill(nc, t2m, 0, &FILL));
  const short range[] = {-5000, 5000};
  NC_CHECK(nc_put_att_short(nc, t2m, "valid_range", NC_SHORT, 2, range));
  NC_CHECK(PutText(nc, t2m, "long_name", "2 metre temperature"));
  NC_CHECK(PutText(nc, t2m, "units", "K"));
  // No fill attribute is set on rain, so only NaN and the library's default float fill can mark
  // its missing cells.
  NC_CHECK(nc_def_var(nc, "rain", NC_FLOAT, 3, dims, &rain));
  NC_CHECK(PutText(nc, NC_GLOBAL, "title", "Packed sample"));
  NC_CHECK(PutText(nc, NC_GLOBAL, "history", "written"));
  NC_CHECK(nc_enddef(nc));

  const double times[] = {12, 36, 60};
  const float lats[] = {-60, -20, 20, 60};
  const float lons[] = {0, 90, 180, 270, 359};
  NC_CHECK(nc_put_var_float(nc, vlat, lats));
  NC_CHECK(nc_put_var_float(nc, vlon, lons));
  std::vector<short> packed;
  std::vector<float> rainValues;
  for (int r = 0; r < RECORDS; ++r) {
    for (int i = 0; i < ROWS; ++i) {
      for (int j = 0; j < COLS; ++j) {
        packed.push_back(IsFillCell(r, i, j) ? FILL : Packed(r, i, j));
        // In every row of rain, column 0 is NaN, column 1 is the default fill, and column j >= 2
        // holds r + i + j.
        rainValues.push_back(j == 0 ? NAN : (j == 1 ? NC_FILL_FLOAT : static_cast<float>(r + i + j)));
      }
    }
  }
  // One write covers all three records and extends the unlimited time dimension to 3.
  const std::size_t start[] = {0, 0, 0}, count[] = {RECORDS, ROWS, COLS};
  NC_CHECK(nc_put_vara_double(nc, vt, start, count, times));
  NC_CHECK(nc_put_vara_short(nc, t2m, start, count, packed.data()));
  NC_CHECK(nc_put_vara_float(nc, rain, start, count, rainValues.data()));
  NC_CHECK(nc_close(nc));
}

TEST(PackedNetcdf4, UnpacksIntoRealsWithFillCellsAtFillval) {
  TempDir dir;
  const std::string input = dir.File("sample.nc");
  WriteFile(input);
  // Stops the test if writing the file recorded a fatal failure.
  if (HasFatalFailure()) return;
  const ConversionResult result = ConvertNetcdfToHvx(input, dir.File("sample.hvx"), ConversionOptions{});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.variables, (std::vector<std::string>{"T2M", "RAIN"}));

  OpenHvx file(dir.File("sample.hvx"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.Text("TITLE"), "Packed sample");
  EXPECT_EQ(file.Text("HISTORY"), "written");
  const HvxLong t2m = file.Var("T2M");
  ASSERT_GE(t2m, 0);
  EXPECT_EQ(file.Get(t2m, ITEM_ZVAR_DATATYPE), REAL4);
  // MAXREC is the index of the last record, 2.
  EXPECT_EQ(file.Get(t2m, ITEM_ZVAR_MAXREC), RECORDS - 1);
  EXPECT_EQ(file.Text("FIELDNAM", t2m), "2 metre temperature");
  EXPECT_EQ(file.Text("UNITS", t2m), "K");
  const float fill = static_cast<float>(file.Number("FILLVAL", t2m));
  // The output fill is -1e31, not the source's packed FILL.
  EXPECT_EQ(fill, -1e31f);
  for (int r = 0; r < RECORDS; ++r) {
    const std::vector<float> grid = file.Grid(t2m, r);
    for (int i = 0; i < ROWS; ++i) {
      for (int j = 0; j < COLS; ++j) {
        // Values above 5000, such as 6658, are still expected unpacked, so the valid range does
        // not mark any cell as missing.
        const float expected = IsFillCell(r, i, j) ? fill : static_cast<float>(Packed(r, i, j) * SCALE + OFFSET);
        EXPECT_EQ(grid[i * COLS + j], expected) << r << " " << i << " " << j;
      }
    }
  }
  // The valid range was given in packed units.
  EXPECT_FLOAT_EQ(file.Number("VALIDMIN", t2m), -5000 * SCALE + OFFSET);
  // 5000 * 0.01 + 273.15 = 323.15.
  EXPECT_FLOAT_EQ(file.Number("VALIDMAX", t2m), 5000 * SCALE + OFFSET);
  EXPECT_FLOAT_EQ(file.Number("SCALEMIN", t2m), -5000 * SCALE + OFFSET);

  // No fill attribute: NaN and the default fill mark missing cells; the extremes come from the
  // other cells.
  const HvxLong rain = file.Var("RAIN");
  const float rainFill = static_cast<float>(file.Number("FILLVAL", rain));
  // Without a fill attribute, the output keeps the library's default float fill as FILLVAL.
  EXPECT_EQ(rainFill, NC_FILL_FLOAT);
  // In record 1, row 0, columns 0 and 1 are missing, and column 2 holds 1 + 0 + 2 = 3.
  const std::vector<float> rainGrid = file.Grid(rain, 1);
  EXPECT_EQ(rainGrid[0], rainFill);
  EXPECT_EQ(rainGrid[1], rainFill);
  EXPECT_EQ(rainGrid[2], 1 + 0 + 2);
  // The smallest valid cell is (0, 0, 2) = 2 and the largest is 2 + 3 + 4 = 9, so the NaN and fill
  // cells are left out of both extremes.
  EXPECT_EQ(file.Number("VALIDMIN", rain), 2);
  EXPECT_EQ(file.Number("VALIDMAX", rain), (RECORDS - 1) + (ROWS - 1) + (COLS - 1));

  // LAT follows the rows, LON the columns, folded into -180 ... 180.
  const std::vector<float> lat = file.Grid(file.Var("LAT"), 0), lon = file.Grid(file.Var("LON"), 0);
  EXPECT_EQ(lat[2 * COLS + 3], 20);
  // Column 3 holds 270 degrees, which folds to -90; columns 2 (180) and 4 (359) give -180 and -1.
  EXPECT_EQ(lon[2 * COLS + 3], -90);
  EXPECT_EQ(lon[1 * COLS + 2], -180);
  EXPECT_EQ(lon[3 * COLS + 4], -1);

  // Hours since noon of 1999-12-31: the records are midnight of 2000-01-01, -02 and -03.
  const HvxLong time = file.Var("TIME");
  ASSERT_EQ(file.Get(time, ITEM_ZVAR_DATATYPE), EPOCH);
  for (int r = 0; r < RECORDS; ++r) {
    const HvxEpochParts p = HvxBreakdownEpoch(file.Label(time, r));
    // Hours 12, 36 and 60 after noon on 1999-12-31 fall at midnight, so record r falls on day 1 +
    // r of January 2000.
    EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 20000101 + r);
    EXPECT_EQ(p.hour * 3600 + p.minute * 60 + p.second, 0);
  }
}

}  // namespace
