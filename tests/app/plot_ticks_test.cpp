// Tick values of plot axes: nice steps of 1, 2 and 5 times a power of ten, and calendar steps
// for dates.
#include "app/plot_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "hvxlib/hvx.h"

namespace {

TEST(NiceTicksTest, StepsAreOneTwoOrFiveTimesAPowerOfTenAndCoverTheData) {
  struct Case {
    double min, max;
    int count;
    double step, low, high;
  } cases[] = {
      {0.0, 10.0, 6, 2.0, 0.0, 10.0},       {26.3, 28.9, 6, 1.0, 26.0, 29.0},        {-1.2, 31.7, 8, 5.0, -5.0, 35.0},
      {0.001, 0.0093, 5, 0.005, 0.0, 0.01}, {964.8, 1040.0, 5, 20.0, 960.0, 1040.0}, {-3e6, 7e6, 6, 2e6, -4e6, 8e6},
  };
  for (const Case& c : cases) {
    const AxisTicks t = NiceTicks(c.min, c.max, c.count);
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    EXPECT_NEAR(t.low, c.low, 1e-12 * c.step);
    EXPECT_NEAR(t.high, c.high, 1e-9 * c.step);
    ASSERT_FALSE(t.values.empty());
    EXPECT_LE(t.values.size(), static_cast<std::size_t>(c.count) + 2);
    EXPECT_LE(t.low, c.min);
    EXPECT_GE(t.high, c.max);
    EXPECT_EQ(t.labels.size(), t.values.size());
  }
  // Labels carry the decimals the step needs, and zero is "0", never "-0" or 1e-17.
  const AxisTicks t = NiceTicks(-0.3, 0.45, 7);
  EXPECT_DOUBLE_EQ(t.step, 0.2);
  EXPECT_EQ(t.labels.front(), "-0.4");
  EXPECT_NE(std::find(t.labels.begin(), t.labels.end(), "0.0"), t.labels.end());
  EXPECT_EQ(TickLabel(1e-17, 0.1), "0.0");
  EXPECT_EQ(TickLabel(0.25, 0.05), "0.25");
  EXPECT_EQ(TickLabel(1500, 500), "1500");
  EXPECT_EQ(TickLabel(2e7, 1e7), "2e+07");
}

TEST(NiceTicksTest, EmptyAndNonFiniteRanges) {
  // One value: a range around it; no values at all: 0 to 1.
  const AxisTicks one = NiceTicks(12.0, 12.0, 5);
  EXPECT_LT(one.low, 12.0);
  EXPECT_GT(one.high, 12.0);
  const AxisTicks none = NiceTicks(INFINITY, -INFINITY, 5);
  EXPECT_DOUBLE_EQ(none.low, 0.0);
  EXPECT_DOUBLE_EQ(none.high, 1.0);
  const AxisTicks zero = NiceTicks(0.0, 0.0, 5);
  EXPECT_LT(zero.low, 0.0);
  EXPECT_GT(zero.high, 0.0);
}

TEST(DateTicksTest, EpochOfIsTheInverseOfTheBreakdown) {
  for (auto [y, m, d] : {std::tuple{1982L, 1L, 16L}, {2000L, 2L, 29L}, {1L, 1L, 1L}, {9999L, 12L, 31L}}) {
    const HvxEpochParts p = HvxBreakdownEpoch(EpochOf(y, m, d, 13, 45, 30));
    EXPECT_EQ(p.year, y);
    EXPECT_EQ(p.month, m);
    EXPECT_EQ(p.day, d);
    EXPECT_EQ(p.hour, 13);
    EXPECT_EQ(p.minute, 45);
    EXPECT_EQ(p.second, 30);
  }
  // Month 13 is January of the next year.
  EXPECT_EQ(EpochOf(1990, 13, 1), EpochOf(1991, 1, 1));
  EXPECT_EQ(EpochOf(0, 1, 1), 0.0);
}

TEST(DateTicksTest, CalendarStepsWithLabelsAsLongAsTheStepNeeds) {
  struct Case {
    double min, max;
    int count;
    const char* first;
    const char* second;
  } cases[] = {
      // Eleven years of months: whole years.
      {EpochOf(1982, 1, 16), EpochOf(1992, 12, 16), 8, "1984", "1986"},
      // One year: months.
      {EpochOf(1987, 1, 16), EpochOf(1987, 12, 16), 6, "1987-04", "1987-07"},
      // Three weeks: days.
      {EpochOf(1990, 5, 1), EpochOf(1990, 5, 21), 6, "1990-05-01", "1990-05-08"},
      // A day: hours.
      {EpochOf(1990, 5, 1, 0), EpochOf(1990, 5, 1, 23), 6, "05-01 00:00", "05-01 06:00"},
      // Two minutes: seconds.
      {EpochOf(1990, 5, 1, 10, 0, 5), EpochOf(1990, 5, 1, 10, 2, 0), 5, "10:00:30", "10:01:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const AxisTicks t = DateTicks(c.min, c.max, c.count);
    ASSERT_GE(t.values.size(), 2u);
    EXPECT_LE(t.values.size(), static_cast<std::size_t>(c.count) + 1);
    EXPECT_EQ(t.labels[0], c.first);
    EXPECT_EQ(t.labels[1], c.second);
    EXPECT_GE(t.values.front(), c.min);
    EXPECT_LE(t.values.back(), c.max);
    EXPECT_DOUBLE_EQ(t.low, c.min);
    EXPECT_DOUBLE_EQ(t.high, c.max);
  }
  // Centuries of data go on in nice numbers of years.
  const AxisTicks long_ = DateTicks(EpochOf(1000, 1, 1), EpochOf(2000, 1, 1), 6);
  EXPECT_EQ(long_.labels.front(), "1000");
  EXPECT_EQ(long_.labels[1], "1200");
}

}  // namespace
