#include "convert/value_conversion.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

DataVariable Reals(std::optional<double> fill = std::nullopt) {
  DataVariable v;
  v.sourceType = NC_FLOAT;
  v.type = REAL4;
  v.rule.fill = fill;
  v.rule.outputFill = -1e30;
  return v;
}

// Reals none of which is missing are written from the caller's block as they are; the extremes
// are those of the values, and a marker inside them that no value equals changes nothing.
TEST(ValueConversion, RealsWithoutMissingValuesStayWhereTheyAre) {
  for (const auto& fill : {std::optional<double>{}, std::optional<double>{1e34}, std::optional<double>{2.5}}) {
    std::vector<float> in(103);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i % 17) - 8.0f;
    std::vector<float> out(in.size(), 7);
    Extremes e;
    const void* result = ConvertValues(Reals(fill), in.data(), out.data(), in.size(), e);
    const auto* values = static_cast<const float*>(result);
    EXPECT_EQ(std::vector<float>(values, values + in.size()), in);
    if (!fill || *fill > 8) {
      EXPECT_EQ(result, in.data());
    }
    EXPECT_EQ(e.min, -8);
    EXPECT_EQ(e.max, 8);
    EXPECT_EQ(e.missing, 0u);
  }
}

// Between 0 and -0 the extremes keep the one that comes first in its lane of four, wherever in
// the block the two lie, and blocks with missing values give the fill value and their count.
TEST(ValueConversion, ExtremesAndMissingValuesOfRealBlocks) {
  struct Case {
    std::size_t first, second;  // where +0 and -0 go, in that order of the lane
    bool minIsNegative;
  };
  for (const Case& c : {Case{16, 32, false}, Case{16, 60, false}, Case{4, 40, false}, Case{1, 2, false}}) {
    for (bool swap : {false, true}) {
      std::vector<float> in(64, 1.0f);
      in[c.first] = swap ? -0.0f : 0.0f;
      in[c.second] = swap ? 0.0f : -0.0f;
      std::vector<float> out(in.size());
      Extremes e;
      ConvertValues(Reals(), in.data(), out.data(), in.size(), e);
      ASSERT_EQ(e.min, 0);
      // Values in different lanes: the lane met first in the final pass over the lanes wins.
      const std::size_t winner = c.first % 4 <= c.second % 4 ? c.first : c.second;
      EXPECT_EQ(std::signbit(e.min), std::signbit(in[winner])) << c.first << " " << c.second << " " << swap;
    }
  }
  std::vector<float> in(50, 3.0f);
  in[7] = -999;
  in[31] = std::numeric_limits<float>::quiet_NaN();
  in[49] = -4;
  std::vector<float> out(in.size());
  Extremes e;
  const void* result = ConvertValues(Reals(-999), in.data(), out.data(), in.size(), e);
  ASSERT_EQ(result, out.data());
  EXPECT_EQ(out[7], -1e30f);
  EXPECT_EQ(out[31], -1e30f);
  EXPECT_EQ(out[49], -4);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(e.min, -4);
  EXPECT_EQ(e.max, 3);
  EXPECT_EQ(e.missing, 2u);
}

// A 64-bit integer's marker beyond the type's range marks nothing: the default fill of unsigned
// 64-bit variables is 2^64 - 2, which as a double rounds up to 2^64, out of the type's reach.
TEST(ValueConversion, MarkersBeyondSixtyFourBitRangesMarkNothing) {
  const std::vector<std::uint64_t> unsignedIn = {0, 1, std::numeric_limits<std::uint64_t>::max()};
  const std::vector<std::int64_t> signedIn = {0, std::numeric_limits<std::int64_t>::min(), 5};
  struct Case {
    int sourceType;
    const void* in;
    double marker;
  };
  for (const Case& c : {Case{NC_UINT64, unsignedIn.data(), 18446744073709551616.0},
                        Case{NC_UINT64, unsignedIn.data(), static_cast<double>(NC_FILL_UINT64)},
                        Case{NC_INT64, signedIn.data(), 9223372036854775808.0}}) {
    DataVariable v;
    v.sourceType = c.sourceType;
    v.type = REAL8;
    v.rule.fill = c.marker;
    v.rule.defaultFill = c.marker;
    v.rule.outputFill = -1e30;
    std::vector<double> out(3);
    Extremes e;
    const auto* values = static_cast<const double*>(ConvertValues(v, c.in, out.data(), out.size(), e));
    EXPECT_EQ(e.missing, 0u) << c.sourceType << " " << c.marker;
    EXPECT_EQ(values[0], 0.0);
  }
}

}  // namespace
