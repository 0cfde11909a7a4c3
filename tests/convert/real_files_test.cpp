// The netCDF files of the ferret-datasets package convert, their values reach the HVX file
// unchanged (missing ones as FILLVAL) in the record order the dimension rule gives, and they
// agree with the HVX files an independent writer made from the same sources.
#include <netcdf.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/netcdf_to_hvx.h"
#include "convert_test_support.h"
#include "support/temp_dir.h"

namespace {

struct RealFile {
  const char* source;
  std::vector<std::string> variables;  // the data variables the conversion must hold
  HvxLong records;
  const char* reference;            // the independent writer's file, or null
  std::vector<std::string> shared;  // variables both files hold
  const char* referenceLabel;       // the reference's record label that ours must equal
};

const RealFile FILES[] = {
    {"coads_climatology.cdf",
     {"SST", "AIRT", "SPEH", "WSPD", "UWND", "VWND", "SLP"},
     12,
     "coads.hvx",
     {"SST", "AIRT", "SLP"},
     nullptr},
    {"etopo60.cdf", {"ROSE"}, 1, "etopo60.hvx", {"ROSE"}, nullptr},
    {"levitus_climatology.cdf", {"TEMP", "SALT"}, 20, "levitus.hvx", {"TEMP"}, nullptr},
    {"monthly_navy_winds.cdf", {"UWND", "VWND"}, 132, "winds.hvx", {"UWND", "VWND"}, "EPOCH"},
    // Time x depth x rows x columns: one record per month and depth.
    {"ocean_atlas_subset.nc", {"TEMP"}, 12 * 19, nullptr, {}, nullptr},
};

std::vector<RealFile> WithReference() {
  std::vector<RealFile> files;
  for (const RealFile& f : FILES) {
    if (f.reference) files.push_back(f);
  }
  return files;
}

std::string CaseName(const ::testing::TestParamInfo<RealFile>& p) {
  const std::string name = p.param.source;
  return name.substr(0, name.find('.'));
}

class RealFileTest : public ::testing::TestWithParam<RealFile> {
 protected:
  void SetUp() override {
    const RealFile& f = GetParam();
    source_ = FerretFile(f.source);
    output_ = dir_.File("converted.hvx");
    const ConversionResult result = ConvertNetcdfToHvx(source_, output_, ConversionOptions{});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.variables, f.variables);
    EXPECT_EQ(result.records, f.records);
  }

  TempDir dir_;
  std::string source_, output_;
};

// Every value of every record equals the source's, read through the netCDF library: record r of
// a variable of dimensions (d0, ..., dk, rows, columns) is the slab at the indices r spells in
// the mixed radix of d0 ... dk, the last fastest.
TEST_P(RealFileTest, ValuesMatchTheSource) {
  int nc = -1;
  NC_CHECK(nc_open(source_.c_str(), NC_NOWRITE, &nc));
  OpenHvx ours(output_);
  ASSERT_TRUE(ours.ok());
  for (const std::string& name : GetParam().variables) {
    int var = -1, nDims = 0, dims[NC_MAX_VAR_DIMS] = {};
    NC_CHECK(nc_inq_varid(nc, name.c_str(), &var));
    NC_CHECK(nc_inq_varndims(nc, var, &nDims));
    NC_CHECK(nc_inq_vardimid(nc, var, dims));
    std::vector<std::size_t> lengths(static_cast<std::size_t>(nDims));
    for (int d = 0; d < nDims; ++d) NC_CHECK(nc_inq_dimlen(nc, dims[d], &lengths[d]));
    float fill = 0, missing = 0;
    NC_CHECK(nc_get_att_float(nc, var, "_FillValue", &fill));
    NC_CHECK(nc_get_att_float(nc, var, "missing_value", &missing));

    const HvxLong z = ours.Var(name);
    ASSERT_GE(z, 0) << name;
    EXPECT_EQ(ours.DimSizes(z), (std::vector<HvxLong>{static_cast<HvxLong>(lengths[nDims - 2]),
                                                      static_cast<HvxLong>(lengths[nDims - 1])}));
    EXPECT_EQ(ours.Get(z, ITEM_ZVAR_MAXREC), GetParam().records - 1) << name;
    const float ourFill = static_cast<float>(ours.Number("FILLVAL", z));
    std::vector<std::size_t> start(lengths.size(), 0), count(lengths.size(), 1);
    count[nDims - 2] = lengths[nDims - 2];
    count[nDims - 1] = lengths[nDims - 1];
    std::vector<float> expected(count[nDims - 2] * count[nDims - 1]);
    for (HvxLong r = 0; r < GetParam().records; ++r) {
      std::size_t rest = static_cast<std::size_t>(r);
      for (int d = nDims - 3; d >= 0; --d) {
        start[d] = rest % lengths[d];
        rest /= lengths[d];
      }
      NC_CHECK(nc_get_vara_float(nc, var, start.data(), count.data(), expected.data()));
      const std::vector<float> got = ours.Grid(z, r);
      std::size_t wrong = 0, first = 0;
      for (std::size_t i = 0; i < got.size(); ++i) {
        const bool isFill = expected[i] == fill || expected[i] == missing;
        if (got[i] != (isFill ? ourFill : expected[i]) && wrong++ == 0) first = i;
      }
      ASSERT_EQ(wrong, 0u) << name << " record " << r << ", first at " << first << ": " << got[first] << " for "
                           << expected[first];
    }
  }
  nc_close(nc);
}

// Wherever the independent writer's file holds the variable, both hold the same values at the
// same cells, the same fill positions, the same LAT and LON grids and the same record labels.
using ReferenceTest = RealFileTest;

TEST_P(ReferenceTest, AgreesWithTheReferenceFile) {
  const RealFile& f = GetParam();
  OpenHvx ours(output_), theirs(ReferenceFile(f.reference));
  ASSERT_TRUE(ours.ok());
  ASSERT_TRUE(theirs.ok()) << ReferenceFile(f.reference);
  auto agree = [&](const std::string& name, const std::string& theirName, bool withFill) {
    const HvxLong a = ours.Var(name), b = theirs.Var(theirName);
    ASSERT_GE(a, 0) << name;
    ASSERT_GE(b, 0) << theirName;
    ASSERT_EQ(ours.DimSizes(a), theirs.DimSizes(b)) << name;
    const float ourFill = static_cast<float>(ours.Number("FILLVAL", a));
    const float theirFill = static_cast<float>(theirs.Number("FILLVAL", b));
    const HvxLong records = ours.Get(a, ITEM_ZVAR_RECVARY) ? f.records : 1;
    for (HvxLong r = 0; r < records; ++r) {
      const std::vector<float> x = ours.Grid(a, r), y = theirs.Grid(b, r);
      std::size_t fillsDiffer = 0, valuesDiffer = 0, first = 0;
      for (std::size_t i = 0; i < x.size(); ++i) {
        const bool fx = withFill && x[i] == ourFill, fy = withFill && y[i] == theirFill;
        if (fx != fy) {
          if (fillsDiffer++ + valuesDiffer == 0) first = i;
        } else if (!fx && std::fabs(x[i] - y[i]) > 1e-6f * std::max(1.0f, std::fabs(y[i]))) {
          if (fillsDiffer + valuesDiffer++ == 0) first = i;
        }
      }
      ASSERT_EQ(fillsDiffer + valuesDiffer, 0u)
          << name << " record " << r << ": " << fillsDiffer << " fill positions and " << valuesDiffer
          << " values differ, first at " << first << ": " << x[first] << " vs " << y[first];
    }
  };
  for (const std::string& name : f.shared) agree(name, name, true);
  agree("LAT", "LAT", false);
  agree("LON", "LON", false);
  if (f.referenceLabel) {
    const HvxLong a = ours.Var("TIME"), b = theirs.Var(f.referenceLabel);
    ASSERT_EQ(ours.Get(a, ITEM_ZVAR_DATATYPE), EPOCH);
    for (HvxLong r = 0; r < f.records; ++r) EXPECT_EQ(ours.Label(a, r), theirs.Label(b, r)) << "record " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Ferret, RealFileTest, ::testing::ValuesIn(FILES), CaseName);
INSTANTIATE_TEST_SUITE_P(Ferret, ReferenceTest, ::testing::ValuesIn(WithReference()), CaseName);

}  // namespace
