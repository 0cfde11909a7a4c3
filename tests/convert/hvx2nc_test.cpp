// HVX files written out as CF netCDF-4 (hvx2nc): every file of tests/data read back through the
// netCDF library holds every value exactly with its CF attributes and coordinates; nc2hvx, then
// hvx2nc, then nc2hvx gives the same HVX values for the ferret-datasets files; curvilinear grids
// and group names come out valid. (The program itself is tested in tests/tools/.)
//
// (The Python netCDF4 module is not installed where these tests run, so no test reads the
// output with it.)
#include <netcdf.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/hvx_source.h"
#include "convert/hvx_to_netcdf.h"
#include "convert/netcdf_to_hvx.h"
#include "convert_test_support.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One record of a 2-D variable of any numeric type, as doubles in row order.
std::vector<double> Values(const OpenHvx& file, HvxLong var, HvxLong record) {
  // The stored type picks both the width of the raw read and how DecodeHostValue turns each raw
  // element back into a number, so one helper serves every numeric type.
  const HvxLong type = file.Get(var, ITEM_ZVAR_DATATYPE);
  std::vector<double> out;
  auto take = [&](const auto& values) {
    for (const auto& v : values) out.push_back(DecodeHostValue(type, &v));
  };
  // Each raw element is read as an unsigned integer of the same width, which keeps GridOf's size
  // check passing, and is only given meaning by DecodeHostValue. Any size other than 1, 2 or 4 is
  // read as 8 bytes.
  switch (HvxElementSize(type)) {
    case 1: take(file.GridOf<std::uint8_t>(var, record)); break;
    case 2: take(file.GridOf<std::uint16_t>(var, record)); break;
    case 4: take(file.GridOf<std::uint32_t>(var, record)); break;
    default: take(file.GridOf<std::uint64_t>(var, record)); break;
  }
  return out;
}

// The one value of a record of a record label (dimensions of size 1 or without variance).
double LabelValue(const OpenHvx& file, HvxLong var, HvxLong record) {
  // One zero index per possible dimension, so the first value of the record is read whatever the
  // variable's rank.
  const HvxLong zeros[HVX_MAX_DIMS] = {};
  // Eight bytes hold the widest single value read here; zeroing them keeps narrower types from
  // decoding leftover bytes.
  unsigned char bytes[8] = {};
  EXPECT_FALSE(
      HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, file.id(), ITEM_ZVAR, var, ITEM_ZVAR_RECNUMBER, record,
                         ITEM_ZVAR_DIMINDICES, zeros, OP_GET, ITEM_ZVAR_DATA, static_cast<void*>(bytes), OP_END)));
  return DecodeHostValue(file.Get(var, ITEM_ZVAR_DATATYPE), bytes);
}

// A missing attribute gives an empty string, the same thing OpenHvx::Text gives for a missing
// entry, so an absent attribute on both sides compares equal.
std::string NcText(int nc, int var, const char* name) {
  std::size_t length = 0;
  // nc_get_att_text writes no terminator, so the string is sized to exactly the attribute's
  // length.
  if (nc_inq_attlen(nc, var, name, &length) != NC_NOERR) return "";
  std::string text(length, '\0');
  nc_get_att_text(nc, var, name, text.data());
  return text;
}

// v stays NaN when the attribute is missing or cannot be read as a double.
double NcNumber(int nc, int var, const char* name) {
  double v = NAN;
  nc_get_att_double(nc, var, name, &v);
  return v;
}

class Hvx2ncDataTest : public ::testing::TestWithParam<const char*> {};

// Every data variable's every value, its attributes under their CF names, LAT and LON as the
// lat and lon coordinates, and the record label as the time coordinate or the record dimension's.
TEST_P(Hvx2ncDataTest, ReadsBackThroughTheNetcdfLibrary) {
  // The checks run against two independent readers of the input: HvxSource supplies each
  // variable's shape, and OpenHvx supplies the raw values and entries.
  TempDir dir;
  const std::string input = ReferenceFile(GetParam());
  const std::string output = dir.File("out.nc");
  const ConversionResult result = ConvertHvxToNetcdf(input, output, HvxToNetcdfOptions{});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "out.nc");  // no temporary left

  HvxSource source;
  std::string error;
  ASSERT_TRUE(source.Open(input, error)) << error;
  OpenHvx hvx(input);
  ASSERT_TRUE(hvx.ok());
  HvxCall(OP_SELECT, ITEM_HVX, hvx.id(), ITEM_ZMODE, 1, OP_END);
  int nc = -1;
  NC_CHECK(nc_open(output.c_str(), NC_NOWRITE, &nc));
  int format = 0;
  NC_CHECK(nc_inq_format(nc, &format));
  EXPECT_EQ(format, NC_FORMAT_NETCDF4);
  EXPECT_EQ(NcText(nc, NC_GLOBAL, "Conventions"), "CF-1.8");
  EXPECT_EQ(NcText(nc, NC_GLOBAL, "title"), hvx.Text("TITLE"));

  int unlimited = -1;
  NC_CHECK(nc_inq_unlimdim(nc, &unlimited));
  int written = 0;
  // Each HVX variable takes exactly one of three paths: LAT or LON as a coordinate, a record label
  // as the record dimension's coordinate, or a data variable checked in full.
  for (const HvxVariableShape& v : source.Variables()) {
    SCOPED_TRACE(v.name);
    const std::string fieldName = hvx.Text("FIELDNAM", v.number), units = hvx.Text("UNITS", v.number);
    // A label varies by record, has at most two dimensions, and does not vary along its first
    // dimension. A REAL8 record variable with sizes {1} and varys {false} is a label; one with
    // sizes {3, 4} and varys {true, true} is not.
    const bool label = v.recordVarying && v.sizes.size() <= 2 && !(v.varys.size() > 0 && v.varys[0]);
    if (v.name == "LAT" || v.name == "LON") {
      int var = -1;
      NC_CHECK(nc_inq_varid(nc, v.name == "LAT" ? "lat" : "lon", &var));
      EXPECT_EQ(NcText(nc, var, "units"), v.name == "LAT" ? "degrees_north" : "degrees_east");
      // On a rectilinear grid LAT is read as one value per row and LON as one value per column.
      std::vector<float> coords(static_cast<std::size_t>(v.name == "LAT" ? v.Rows() : v.Cols()));
      NC_CHECK(nc_get_var_float(nc, var, coords.data()));
      const std::vector<double> grid = Values(hvx, v.number, 0);
      for (std::size_t k = 0; k < coords.size(); ++k) {
        // LAT is checked against the first column of each row and LON against the first row. With
        // 3 rows and 4 columns, lat[2] must equal grid[8] and lon[2] must equal grid[2].
        EXPECT_EQ(coords[k], grid[v.name == "LAT" ? k * static_cast<std::size_t>(v.Cols()) : k]) << k;
      }
      continue;
    }
    if (label) {
      // The label is the record dimension's coordinate: time for EPOCH, else named after it.
      char dimName[NC_MAX_NAME + 1] = {};
      NC_CHECK(nc_inq_dimname(nc, unlimited, dimName));
      std::string lower = v.name;
      // A label that is not EPOCH names the record dimension in lower case, so a label named MONTH
      // would give a dimension named month.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(std::string(dimName), v.type == EPOCH ? "time" : lower);
      int var = -1;
      NC_CHECK(nc_inq_varid(nc, dimName, &var));
      // The coordinate holds one value per record, from record 0 through maxRecord.
      std::vector<double> values(static_cast<std::size_t>(v.maxRecord + 1));
      NC_CHECK(nc_get_var_double(nc, var, values.data()));
      for (HvxLong r = 0; r <= v.maxRecord; ++r) {
        const double expected = LabelValue(hvx, v.number, r);
        if (v.type == EPOCH) {
          EXPECT_EQ(NcText(nc, var, "calendar"), "standard");
          const std::string timeUnits = NcText(nc, var, "units");
          // rfind(prefix, 0) == 0 tests whether the units begin with that word. The factor is
          // milliseconds per unit, and it stays 1.0 when no listed word matches.
          const double unit = timeUnits.rfind("days", 0) == 0      ? 86400000.0
                              : timeUnits.rfind("hours", 0) == 0   ? 3600000.0
                              : timeUnits.rfind("minutes", 0) == 0 ? 60000.0
                              : timeUnits.rfind("seconds", 0) == 0 ? 1000.0
                                                                   : 1.0;
          EXPECT_NE(timeUnits.find(" since 1970-01-01 00:00:00"), std::string::npos) << timeUnits;
          // The netCDF value is scaled to milliseconds and shifted by a fixed number of days,
          // themselves in milliseconds, before it must equal the EPOCH value exactly. For example,
          // 2 in days gives 2 * 86400000 plus that offset.
          EXPECT_EQ(values[r] * unit + 719528.0 * 86400000.0, expected) << r;
        } else {
          EXPECT_EQ(values[r], expected) << r;
        }
      }
      continue;
    }
    int var = -1, nDims = 0, dims[NC_MAX_VAR_DIMS] = {};
    NC_CHECK(nc_inq_varid(nc, v.name.c_str(), &var));
    ++written;
    NC_CHECK(nc_inq_varndims(nc, var, &nDims));
    NC_CHECK(nc_inq_vardimid(nc, var, dims));
    // A record-varying variable gets the unlimited dimension first, ahead of rows and columns; any
    // other variable has only rows and columns.
    EXPECT_EQ(nDims, v.recordVarying ? 3 : 2);
    EXPECT_EQ(dims[0] == unlimited, v.recordVarying);
    EXPECT_EQ(NcText(nc, var, "long_name"), fieldName);
    EXPECT_EQ(NcText(nc, var, "units"), units);
    // VALIDMIN and VALIDMAX are read whatever their stored type and compared as doubles.
    EXPECT_EQ(NcNumber(nc, var, "valid_min"), hvx.Number("VALIDMIN", v.number));
    EXPECT_EQ(NcNumber(nc, var, "valid_max"), hvx.Number("VALIDMAX", v.number));
    // _FillValue is checked only when the HVX variable has a FILLVAL entry of a type that Number
    // can decode.
    const double fill = hvx.Number("FILLVAL", v.number);
    if (!std::isnan(fill)) {
      EXPECT_EQ(NcNumber(nc, var, "_FillValue"), fill);
    }
    int shuffle = 0, deflate = 0, level = 0, storage = 0;
    std::size_t chunks[3] = {};
    NC_CHECK(nc_inq_var_deflate(nc, var, &shuffle, &deflate, &level));
    NC_CHECK(nc_inq_var_chunking(nc, var, &storage, chunks));
    EXPECT_TRUE(deflate && shuffle);
    EXPECT_EQ(storage, NC_CHUNKED);
    // nDims - 2 and nDims - 1 index rows and columns for both 2 and 3 dimensions. Each chunk is
    // therefore one whole record's grid.
    EXPECT_EQ(chunks[nDims - 2], static_cast<std::size_t>(v.Rows()));
    EXPECT_EQ(chunks[nDims - 1], static_cast<std::size_t>(v.Cols()));

    std::vector<double> got(static_cast<std::size_t>(v.Rows() * v.Cols()));
    // A variable that does not vary by record is read once, as record 0.
    const HvxLong records = v.recordVarying ? v.maxRecord + 1 : 1;
    for (HvxLong r = 0; r < records; ++r) {
      const std::size_t start[] = {static_cast<std::size_t>(r), 0, 0};
      const std::size_t count[] = {1, static_cast<std::size_t>(v.Rows()), static_cast<std::size_t>(v.Cols())};
      // For a variable without a record dimension, start + 1 and count + 1 drop the record entry,
      // leaving {0, 0} and {rows, cols}.
      NC_CHECK(nc_get_vara_double(nc, var, v.recordVarying ? start : start + 1, v.recordVarying ? count : count + 1,
                                  got.data()));
      const std::vector<double> expected = Values(hvx, v.number, r);
      std::size_t wrong = 0, first = 0;
      for (std::size_t k = 0; k < got.size(); ++k) {
        // wrong++ == 0 is true only at the first mismatch, so first keeps that index while wrong
        // keeps counting all mismatches.
        if (got[k] != expected[k] && wrong++ == 0) first = k;
      }
      ASSERT_EQ(wrong, 0u) << "record " << r << ", first at " << first << ": " << got[first] << " for "
                           << expected[first];
    }
  }
  // Only data variables raise written, not LAT, LON or labels, so the count must equal the number
  // of variables the conversion reports.
  EXPECT_EQ(written, static_cast<int>(result.variables.size()));
  nc_close(nc);
}

INSTANTIATE_TEST_SUITE_P(TestData, Hvx2ncDataTest,
                         ::testing::Values("coads.hvx", "etopo60.hvx", "levitus.hvx", "winds.hvx", "windsv1.hvx"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           const std::string name = p.param;
                           // The test name is the file name up to its first dot, so "coads.hvx"
                           // becomes "coads".
                           return name.substr(0, name.find('.'));
                         });

// Every zVariable of `a` is in `b` under the same name with the same type, shape and values.
void ExpectSameHvxValues(const std::string& a, const std::string& b) {
  HvxSource source;
  std::string error;
  ASSERT_TRUE(source.Open(a, error)) << error;
  OpenHvx first(a), second(b);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  for (const HvxVariableShape& v : source.Variables()) {
    SCOPED_TRACE(v.name);
    // The same variable may have a different number in each file, so it is looked up by name in
    // both.
    const HvxLong x = first.Var(v.name), y = second.Var(v.name);
    // ASSERT stops this helper as soon as a variable is missing from the second file, so y is
    // never -1 below.
    ASSERT_GE(y, 0);
    EXPECT_EQ(second.Get(y, ITEM_ZVAR_DATATYPE), v.type);
    ASSERT_EQ(second.DimSizes(y), first.DimSizes(x));
    const HvxLong records = v.recordVarying ? v.maxRecord + 1 : 1;
    EXPECT_EQ(second.Get(y, ITEM_ZVAR_MAXREC), v.maxRecord);
    for (HvxLong r = 0; r < records; ++r) {
      // Two-dimensional variables are compared value by value; any other shape is compared through
      // its single first value, as a label.
      const bool grid = v.sizes.size() == 2;
      const std::vector<double> p = grid ? Values(first, x, r) : std::vector<double>{LabelValue(first, x, r)};
      const std::vector<double> q = grid ? Values(second, y, r) : std::vector<double>{LabelValue(second, y, r)};
      ASSERT_EQ(p.size(), q.size());
      std::size_t wrong = 0, at = 0;
      for (std::size_t k = 0; k < p.size(); ++k) {
        // NaN never equals itself, so a NaN in the same place on both sides is counted as a match.
        if (p[k] != q[k] && !(std::isnan(p[k]) && std::isnan(q[k])) && wrong++ == 0) at = k;
      }
      ASSERT_EQ(wrong, 0u) << "record " << r << ", first at " << at << ": " << q[at] << " for " << p[at];
    }
  }
}

class RoundTripTest : public ::testing::TestWithParam<const char*> {};

// nc2hvx, then hvx2nc, then nc2hvx: the same HVX values, every variable and label of the first
// conversion in the second.
TEST_P(RoundTripTest, GivesTheSameHvxValues) {
  TempDir dir;
  const ConversionResult first = ConvertNetcdfToHvx(FerretFile(GetParam()), dir.File("a.hvx"), ConversionOptions{});
  ASSERT_TRUE(first.ok) << first.error;
  const ConversionResult out = ConvertHvxToNetcdf(dir.File("a.hvx"), dir.File("b.nc"), HvxToNetcdfOptions{});
  ASSERT_TRUE(out.ok) << out.error;
  const ConversionResult second = ConvertNetcdfToHvx(dir.File("b.nc"), dir.File("c.hvx"), ConversionOptions{});
  ASSERT_TRUE(second.ok) << second.error;
  // The second conversion must produce the same variable names, in the same order, as the first.
  EXPECT_EQ(second.variables, first.variables);
  ExpectSameHvxValues(dir.File("a.hvx"), dir.File("c.hvx"));
}

// Each ferret-datasets file goes through three conversions, and the first and third HVX files are
// compared.
INSTANTIATE_TEST_SUITE_P(Ferret, RoundTripTest,
                         ::testing::Values("coads_climatology.cdf", "etopo60.cdf", "levitus_climatology.cdf",
                                           "monthly_navy_winds.cdf", "ocean_atlas_subset.nc"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           const std::string name = p.param;
                           return name.substr(0, name.find('.'));
                         });

// A curvilinear grid (2-D LAT and LON) comes out as 2-D coordinates on y and x that the data
// variable names; a name that is no valid netCDF name is mended; and the round trip holds.
TEST(Hvx2nc, CurvilinearGridsAndNamesAreValidCf) {
  TempDir dir;
  const std::string source = dir.File("curvilinear.nc");
  constexpr int ROWS = 3, COLS = 4;
  {
    // The variables live in a group named ocean, while the dimensions are defined at the root, so
    // the conversion has to resolve dimensions from a parent group.
    int nc = -1, grp = -1, y = -1, x = -1, lat = -1, lon = -1, sst = -1;
    NC_CHECK(nc_create(source.c_str(), NC_CLOBBER | NC_NETCDF4, &nc));
    NC_CHECK(nc_def_dim(nc, "y", ROWS, &y));
    NC_CHECK(nc_def_dim(nc, "x", COLS, &x));
    NC_CHECK(nc_def_grp(nc, "ocean", &grp));
    const int dims[] = {y, x};
    NC_CHECK(nc_def_var(grp, "nav_lat", NC_FLOAT, 2, dims, &lat));
    NC_CHECK(nc_def_var(grp, "nav_lon", NC_FLOAT, 2, dims, &lon));
    NC_CHECK(nc_def_var(grp, "sst", NC_FLOAT, 2, dims, &sst));
    // 15 is the length of "nav_lon nav_lat"; no terminator is written.
    NC_CHECK(nc_put_att_text(grp, sst, "coordinates", 15, "nav_lon nav_lat"));
    std::vector<float> la(ROWS * COLS), lo(ROWS * COLS), t(ROWS * COLS);
    for (int k = 0; k < ROWS * COLS; ++k) {
      la[k] = 10.0f + static_cast<float>(k);
      // LON rises by 2 along a row and by 1 per row. For k = 5 (row 1, column 1) it is -30 + 2 + 1
      // = -27, so neither coordinate is one value per row or per column.
      lo[k] = -30.0f + 2.0f * static_cast<float>(k % COLS) + static_cast<float>(k / COLS);
      t[k] = 0.25f * static_cast<float>(k);
    }
    NC_CHECK(nc_put_var_float(grp, lat, la.data()));
    NC_CHECK(nc_put_var_float(grp, lon, lo.data()));
    NC_CHECK(nc_put_var_float(grp, sst, t.data()));
    NC_CHECK(nc_close(nc));
  }
  ASSERT_TRUE(ConvertNetcdfToHvx(source, dir.File("a.hvx"), ConversionOptions{}).ok);
  const ConversionResult out = ConvertHvxToNetcdf(dir.File("a.hvx"), dir.File("b.nc"), HvxToNetcdfOptions{});
  ASSERT_TRUE(out.ok) << out.error;
  // Only the data variable is reported; the 2-D LAT and LON are written as coordinates. The group
  // path becomes part of the name, with a separator that is valid in netCDF.
  EXPECT_EQ(out.variables, std::vector<std::string>{"OCEAN_SST"});
  int nc = -1, var = -1, lat = -1, nDims = 0;
  NC_CHECK(nc_open(dir.File("b.nc").c_str(), NC_NOWRITE, &nc));
  NC_CHECK(nc_inq_varid(nc, "OCEAN_SST", &var));
  // The data variable names its 2-D coordinates lon and lat, replacing the names the source file
  // used.
  EXPECT_EQ(NcText(nc, var, "coordinates"), "lon lat");
  NC_CHECK(nc_inq_varid(nc, "lat", &lat));
  NC_CHECK(nc_inq_varndims(nc, lat, &nDims));
  EXPECT_EQ(nDims, 2);
  std::vector<float> la(ROWS * COLS);
  NC_CHECK(nc_get_var_float(nc, lat, la.data()));
  // LAT comes back unchanged, in row order.
  for (int k = 0; k < ROWS * COLS; ++k) EXPECT_EQ(la[k], 10.0f + static_cast<float>(k));
  nc_close(nc);

  // Read back, the 2-D coordinates are LAT and LON again.
  ASSERT_TRUE(ConvertNetcdfToHvx(dir.File("b.nc"), dir.File("c.hvx"), ConversionOptions{}).ok);
  OpenHvx a(dir.File("a.hvx")), c(dir.File("c.hvx"));
  EXPECT_EQ(Values(c, c.Var("LAT"), 0), Values(a, a.Var("LAT"), 0));
  EXPECT_EQ(Values(c, c.Var("LON"), 0), Values(a, a.Var("LON"), 0));
  // In the first HVX file the variable is named with the group path OCEAN/SST; after passing
  // through netCDF it is named OCEAN_SST. Its values must be identical.
  EXPECT_EQ(Values(c, c.Var("OCEAN_SST"), 0), Values(a, a.Var("OCEAN/SST"), 0));
}

// A numeric variable with several numbers in each value (a damaged file) is left out with a
// warning; the others are converted.
TEST(Hvx2nc, ANumericVariableOfSeveralNumbersPerValueIsLeftOut) {
  TempDir dir;
  FileLayout layout;
  VarLayout good, odd;
  good.name = "GOOD";
  good.dimSizes = {2, 3};
  // Six REAL4 values fill one 2 x 3 record.
  good.records = {EncodeRamp(REAL4, IBMPC_ENCODING, 6, 1)};
  odd = good;
  odd.name = "ODD";
  // numElems 3 gives each value three numbers, so the record needs 2 * 3 * 3 = 18 of them.
  odd.numElems = 3;
  odd.records = {EncodeRamp(REAL4, IBMPC_ENCODING, 18, 1)};
  layout.zVars = {good, odd};
  const BuiltFile built = WriteHvxFile(dir.path(), "ODD", layout);
  // The listener keeps each warning text so the test can check both how many warnings there were
  // and their exact wording.
  struct Warnings : ConversionListener {
    std::vector<std::string> texts;
    void Warning(const std::string& text) override { texts.push_back(text); }
  } warnings;
  const ConversionResult out = ConvertHvxToNetcdf(built.mainPath, dir.File("odd.nc"), HvxToNetcdfOptions{}, &warnings);
  ASSERT_TRUE(out.ok) << out.error;
  // ODD is left out, and GOOD is still converted.
  EXPECT_EQ(out.variables, std::vector<std::string>{"GOOD"});
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_EQ(warnings.texts[0], "ODD has 3 numbers in each value, which only text may have; left out");
}

// A damaged file may claim a largest global entry number near 2^31 and hold two entries: the
// conversion keeps both, without searching every number up to the claimed one.
TEST(Hvx2nc, AClaimedLargestEntryNumberDoesNotHoldUpTheConversion) {
  TempDir dir;
  FileLayout layout;
  VarLayout grid;
  grid.name = "GRID";
  grid.dimSizes = {2, 3};
  grid.records = {EncodeRamp(REAL4, IBMPC_ENCODING, 6, 1)};
  layout.zVars = {grid};
  AttrLayout title;
  title.name = "TITLE";
  for (const std::string text : {"first", "second"}) {
    EntryLayout entry;
    // The two entries get numbers 0 and 1, the only ones the file holds.
    entry.num = static_cast<std::int32_t>(title.grEntries.size());
    entry.dataType = CHAR;
    entry.numElems = static_cast<std::int32_t>(text.size());
    entry.value.assign(text.begin(), text.end());
    title.grEntries.push_back(entry);
  }
  layout.attrs = {title};
  const BuiltFile built = WriteHvxFile(dir.path(), "CLAIM", layout);
  // The attribute's largest global entry number is overwritten with the largest int32, while its
  // two entries stay in place.
  PatchInt32(built.mainPath, built.attrOffsets[0] + ATTR_MAXGRENTRY, 0x7FFFFFFF);
  const ConversionResult out = ConvertHvxToNetcdf(built.mainPath, dir.File("claim.nc"), HvxToNetcdfOptions{});
  ASSERT_TRUE(out.ok) << out.error;
  int nc = 0;
  ASSERT_EQ(nc_open(dir.File("claim.nc").c_str(), NC_NOWRITE, &nc), NC_NOERR);
  // Both entries arrive in order, joined with a newline into a single title.
  EXPECT_EQ(NcText(nc, NC_GLOBAL, "title"), "first\nsecond");
  nc_close(nc);
}

}  // namespace
