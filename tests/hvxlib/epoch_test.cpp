// The EPOCH breakdown callers share: milliseconds since 0000-01-01 to calendar parts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "hvxlib/hvx.h"

namespace {

// Flattens the struct from HvxBreakdownEpoch into a tuple, so one EXPECT_EQ compares a whole case
// and gtest prints every field when they differ.
std::tuple<long, long, long, long, long, long, long> Parts(double ms) {
  const HvxEpochParts p = HvxBreakdownEpoch(ms);
  return {p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond};
}

TEST(EpochBreakdown, CalendarDatesAndTimes) {
  // 2000-01-01 is day 730485 after 0000-01-01; year 0 is a leap year in the proleptic calendar.
  constexpr double Y2000 = 730485.0 * 86400000.0;
  // The largest input that is not clamped: the table expects it to break down to 9999-12-31
  // 23:59:59.999. Any larger magnitude, including both infinities, gives the same parts, while NaN
  // gives the start of year 0.
  constexpr double LAST = 315569519999999.0;
  const double inf = std::numeric_limits<double>::infinity();
  // A worked case is 45296789 ms = 12*3600000 + 34*60000 + 56*1000 + 789, which is 12:34:56.789.
  // Another is 59 days after 0000-01-01: 31 + 28 = 59, so it lands on 29 February because year 0
  // is leap.
  const struct {
    double ms;
    std::tuple<long, long, long, long, long, long, long> parts;
  } cases[] = {
      {0.0, {0, 1, 1, 0, 0, 0, 0}},
      {59.0 * 86400000.0, {0, 2, 29, 0, 0, 0, 0}},
      {60.0 * 86400000.0, {0, 3, 1, 0, 0, 0, 0}},
      {Y2000, {2000, 1, 1, 0, 0, 0, 0}},
      {Y2000 + 45296789.0, {2000, 1, 1, 12, 34, 56, 789}},
      {Y2000 - 1.0, {1999, 12, 31, 23, 59, 59, 999}},
      {-(Y2000 + 45296789.0), {2000, 1, 1, 12, 34, 56, 789}},  // the magnitude counts
      {LAST, {9999, 12, 31, 23, 59, 59, 999}},
      {LAST + 1.0, {9999, 12, 31, 23, 59, 59, 999}},  // clamped
      {1e300, {9999, 12, 31, 23, 59, 59, 999}},
      {inf, {9999, 12, 31, 23, 59, 59, 999}},
      {-inf, {9999, 12, 31, 23, 59, 59, 999}},
      {std::nan(""), {0, 1, 1, 0, 0, 0, 0}},
  };
  // The input is streamed after each check, so a failure names the milliseconds value that broke.
  for (const auto& c : cases) EXPECT_EQ(Parts(c.ms), c.parts) << c.ms;
}

}  // namespace
