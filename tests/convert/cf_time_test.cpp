// Time units of the form "UNIT since DATE" and their EPOCH values.
#include "convert/cf_time.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "hvxlib/hvx.h"

namespace {

// Text breaks an EPOCH value into its parts with HvxBreakdownEpoch and prints every field
// zero-padded, so each case compares one string and a mismatch shows the whole date at once; the
// fixed form takes 23 characters, well inside the 64-byte buffer.
std::string Text(double epoch) {
  const HvxEpochParts p = HvxBreakdownEpoch(epoch);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld.%03ld", p.year, p.month, p.day, p.hour,
                p.minute, p.second, p.millisecond);
  return text;
}

// One row: the units text, the calendar name (an empty name must still parse, to the default
// calendar), a value counted in those units and the date text that value should name.
struct Case {
  const char* units;
  const char* calendar;
  double value;
  const char* expected;
};

TEST(CfTime, ValuesBecomeTheDatesTheyName) {
  // For example, 365.5 days since 1900-01-01: 1900 has no leap day, so 365 days reach 1901-01-01
  // and the half day adds 12 hours.
  const Case cases[] = {
      {"days since 1900-01-01", "", 0, "1900-01-01 00:00:00.000"},
      {"days since 1900-01-01", "standard", 365.5, "1901-01-01 12:00:00.000"},
      {"hour since 1980-01-14 14:00:00", "", 17598, "1982-01-16 20:00:00.000"},
      {"seconds since 1970-01-01T00:00:00Z", "gregorian", 86400.25, "1970-01-02 00:00:00.250"},
      {"minutes since 2000-02-28 23:30", "", 60, "2000-02-29 00:30:00.000"},
      {"Hours Since 2000-01-01 00:00:00 +02:00", "", 0, "1999-12-31 22:00:00.000"},
      {"days since 2000-1-1 0:0:0.5", "", 0, "2000-01-01 00:00:00.500"},
      {"weeks since 2020-01-01", "", 1, "2020-01-08 00:00:00.000"},
      {"milliseconds since 2020-01-01 UTC", "", 1500, "2020-01-01 00:00:01.500"},
      // A climatology in year 0: the Julian calendar's day as its source named it.
      {"hour since 0000-01-01 00:00:00", "", 366, "0000-01-16 06:00:00.000"},
      // The standard calendar skips from Julian 1582-10-04 to Gregorian 1582-10-15.
      {"days since 1582-10-04", "standard", 1, "1582-10-15 00:00:00.000"},
      {"days since 1582-10-04", "proleptic_gregorian", 1, "1582-10-05 00:00:00.000"},
      {"days since 1500-02-27", "standard", 3, "1500-03-01 00:00:00.000"},
      // A Julian leap day that the Gregorian count has not shows as the day after it.
      {"days since 1500-02-28", "standard", 1, "1500-03-01 00:00:00.000"},
      {"days since 1500-02-28", "proleptic_gregorian", 1, "1500-03-01 00:00:00.000"},
      {"days since 2000-01-01", "", -1, "1999-12-31 00:00:00.000"},
  };
  // Each case is taken in the converter's order: the calendar first, the units parsed against it,
  // then the value; each ASSERT ends the loop at the first step that refuses and names the input
  // that failed.
  for (const Case& c : cases) {
    const auto calendar = ParseCalendar(c.calendar);
    ASSERT_TRUE(calendar) << c.calendar;
    const auto units = ParseTimeUnits(c.units, *calendar);
    ASSERT_TRUE(units) << c.units;
    const auto epoch = ToEpoch(*units, c.value);
    ASSERT_TRUE(epoch) << c.units;
    EXPECT_EQ(Text(*epoch), c.expected) << c.units << " + " << c.value;
  }
}

TEST(CfTime, OtherUnitsAndCalendarsAreNotTimes) {
  // Units without a unit, without "since" or without a date are refused, as are months, an
  // impossible month or hour and trailing text after the date.
  for (const char* units : {"days", "degrees_north", "months since 2000-01-01", "days since", "days since 2000-13-01",
                            "days since 2000-01-01 25:00", "days since 2000-01-01 00:00 garbage", "since 2000-01-01"}) {
    EXPECT_FALSE(ParseTimeUnits(units, Calendar::Standard)) << units;
  }
  // Calendar names outside the accepted ones are refused rather than read as the standard
  // calendar.
  for (const char* calendar : {"noleap", "365_day", "360_day", "julian", "all_leap"}) {
    EXPECT_FALSE(ParseCalendar(calendar)) << calendar;
  }
  const auto units = ParseTimeUnits("days since 2000-01-01", Calendar::Standard);
  ASSERT_TRUE(units);
  // A NaN and a value far beyond any date give no EPOCH at all.
  EXPECT_FALSE(ToEpoch(*units, NAN));
  EXPECT_FALSE(ToEpoch(*units, 1e300));
}

}  // namespace
