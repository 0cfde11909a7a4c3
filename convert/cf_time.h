// Time coordinates written as "UNIT since DATE" (the climate-data convention for time axes) and
// their conversion into EPOCH values, milliseconds since 0000-01-01 00:00:00.000 of the
// proleptic Gregorian calendar.
//
// The standard calendar ("standard", "gregorian", or no calendar given) is the Julian calendar
// before 1582-10-15 and the Gregorian from then on; "proleptic_gregorian" is Gregorian
// throughout. A time is turned into the calendar date and time of day it names in its own
// calendar, and that date is then counted as EPOCH counts, so a climatology dated in year 0
// shows the month and day its source meant.
#pragma once

#include <optional>
#include <string>

enum class Calendar { Standard, ProlepticGregorian };

// A parsed "UNIT since DATE": the length of one unit and the origin, in milliseconds.
struct TimeUnits {
  double unitMilliseconds = 0;    // 86400000 for days
  double originMilliseconds = 0;  // the origin's milliseconds from the calendar's day zero
  Calendar calendar = Calendar::Standard;
};

// The calendar named by a calendar attribute (empty: none given); nullopt for a calendar that
// EPOCH cannot hold (365_day, 360_day, julian, ...).
std::optional<Calendar> ParseCalendar(const std::string& name);

// Parses "days since 1900-01-01", "hour since 0000-01-01 00:00:00",
// "seconds since 1970-01-01T00:00:00Z" and the like: units of milliseconds, seconds, minutes,
// hours, days or weeks; a date of year-month-day; an optional time of day with fractional
// seconds; an optional zone ("Z", "UTC", "GMT", or a signed hour offset with optional minutes).
// nullopt when the text is not such a time unit.
std::optional<TimeUnits> ParseTimeUnits(const std::string& units, Calendar calendar);

// The EPOCH value of `value` units after the origin; nullopt when the value is not finite or
// the result lies outside years -99999 ... 99999.
std::optional<double> ToEpoch(const TimeUnits& units, double value);
