/*
 * Converts "UNIT since DATE" time values into milliseconds since 0000-01-01 of the proleptic
 * Gregorian calendar. ParseTimeUnits lowercases and trims the text, maps the unit word to
 * milliseconds, and reads the date, time and zone with Scanner. It stores the origin on one
 * continuous day count where 1970-01-01 is day 0; Julian dates are moved onto that count by
 * JULIAN_SHIFT. ToEpoch adds value times unit to the origin and turns the day back into a date in
 * its own calendar. It then counts that date again as a proleptic Gregorian date from year 0.
 */
#include "convert/cf_time.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

constexpr double DAY_MS = 86400000.0;

// Rounds toward negative infinity: FloorDiv(-1, 400) is 0 - 1 = -1, which puts year -1 in the era
// before year 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days from 1970-01-01 of a proleptic Gregorian date (astronomical years: 0 is 1 BC).
constexpr std::int64_t GregorianDays(std::int64_t y, int m, int d) {
  // January and February go to the previous year, so a year runs from March and the leap day is
  // its last day.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // Day of that March-based year; for April, (153 * 1 + 2) / 5 = 31, the days of March.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // With 146097 days per 400 years, 1970-01-01 gives era 4, yoe 369, doy 306, doe 135080, and
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The same count for a proleptic Julian date, before the alignment below.
constexpr std::int64_t JulianRawDays(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 4);
  const std::int64_t yoe = y - era * 4;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  // Every fourth year is leap, so the cycle is 1461 days; the count only becomes comparable after
  // JULIAN_SHIFT is added.
  return era * 1461 + yoe * 365 + doy;
}

// Julian 1582-10-05 is the day the Gregorian calendar calls 1582-10-15: the reform.
constexpr std::int64_t GREGORIAN_START = GregorianDays(1582, 10, 15);
// After this shift, Julian 1582-10-05 and Gregorian 1582-10-15 have the same day number.
constexpr std::int64_t JULIAN_SHIFT = GREGORIAN_START - JulianRawDays(1582, 10, 5);

struct Date {
  std::int64_t year;
  int month, day;
};

Date GregorianDate(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The subtractions remove the leap days of 4-, 100- and 400-year boundaries; doe / 146096
  // handles the last day of the era.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // The year goes up by one for January and February because doy counts from March.
  return {yoe + era * 400 + (month <= 2), month, day};
}

Date JulianDate(std::int64_t z) {
  z -= JULIAN_SHIFT;
  const std::int64_t era = FloorDiv(z, 1461);
  const std::int64_t doe = z - era * 1461;
  // The last day of a cycle (doe 1460) is February 29 of year 3, where doe / 365 would give 4.
  const std::int64_t yoe = doe / 365 < 3 ? doe / 365 : 3;
  const std::int64_t doy = doe - yoe * 365;
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 4 + (month <= 2), month, day};
}

// In the standard calendar the dates 1582-10-05 to 1582-10-14 take the Julian branch, so
// 1582-10-10 lands on Gregorian 1582-10-20.
std::int64_t DaysOf(const Date& d, Calendar calendar) {
  const bool julian = calendar == Calendar::Standard &&
                      (d.year < 1582 || (d.year == 1582 && (d.month < 10 || (d.month == 10 && d.day < 15))));
  return julian ? JulianRawDays(d.year, d.month, d.day) + JULIAN_SHIFT : GregorianDays(d.year, d.month, d.day);
}

Date DateOf(std::int64_t days, Calendar calendar) {
  return calendar == Calendar::Standard && days < GREGORIAN_START ? JulianDate(days) : GregorianDate(days);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Exact match only, after the caller's lowercasing; 0 means an unknown word, and the caller treats
// it as failure. Null slots are skipped.
double UnitMilliseconds(const std::string& word) {
  static const struct {
    const char* names[5];
    double ms;
  } UNIT_NAMES[] = {
      {{"milliseconds", "millisecond", "msecs", "msec", "ms"}, 1.0},
      {{"seconds", "second", "secs", "sec", "s"}, 1000.0},
      {{"minutes", "minute", "mins", "min", nullptr}, 60000.0},
      {{"hours", "hour", "hrs", "hr", "h"}, 3600000.0},
      {{"days", "day", "d", nullptr, nullptr}, DAY_MS},
      {{"weeks", "week", nullptr, nullptr, nullptr}, 7 * DAY_MS},
  };
  for (const auto& u : UNIT_NAMES) {
    for (const char* name : u.names) {
      if (name && word == name) return u.ms;
    }
  }
  return 0;
}

// A small scanner over the date text.
class Scanner {
 public:
  // Keeps a reference, so the text must outlive the scanner.
  explicit Scanner(const std::string& text) : s_(text) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  void SkipSpaces() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Up to maxDigits decimal digits (at least one).
  bool Number(std::int64_t& value, std::size_t maxDigits) {
    // "123" read with maxDigits 2 gives 12 and leaves the 3.
    std::size_t n = 0;
    value = 0;
    while (n < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (s_[i_++] - '0');
      ++n;
    }
    return n > 0;
  }
  // Digits after a decimal point, as a fraction.
  double Fraction() {
    // Reads any number of digits: "5" after the point gives 0.5.
    double f = 0, scale = 0.1;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      f += (s_[i_++] - '0') * scale;
      scale /= 10;
    }
    return f;
  }
  bool Word(const char* w) {
    // All or nothing: on a partial match the position stays where it was.
    std::size_t n = 0;
    while (w[n] && i_ + n < s_.size() && s_[i_ + n] == w[n]) ++n;
    if (w[n]) return false;
    i_ += n;
    return true;
  }

 private:
  const std::string& s_;
  std::size_t i_ = 0;
};

// "[+-]HH[[:]MM]" in minutes.
bool ZoneOffset(Scanner& sc, double& minutes) {
  // The sign is checked before Take consumes it.
  const bool negative = sc.Peek() == '-';
  if (!sc.Take('+') && !sc.Take('-')) return false;
  std::int64_t h = 0, m = 0;
  if (!sc.Number(h, 2)) return false;
  // Colon and minutes are optional: "+0530" and "+05:30" give 330, and "+5" gives 300.
  sc.Take(':');
  sc.Number(m, 2);
  if (h > 23 || m > 59) return false;
  minutes = (negative ? -1.0 : 1.0) * static_cast<double>(h * 60 + m);
  return true;
}

}  // namespace

std::optional<Calendar> ParseCalendar(const std::string& name) {
  const std::string c = Lower(Trim(name));
  // An empty attribute means the standard calendar.
  if (c.empty() || c == "standard" || c == "gregorian") return Calendar::Standard;
  if (c == "proleptic_gregorian") return Calendar::ProlepticGregorian;
  return std::nullopt;
}

std::optional<TimeUnits> ParseTimeUnits(const std::string& units, Calendar calendar) {
  const std::string text = Lower(Trim(units));
  // The spaces around "since" are required; lowercasing lets "SINCE" match.
  const std::size_t since = text.find(" since ");
  if (since == std::string::npos) return std::nullopt;
  TimeUnits out;
  out.calendar = calendar;
  out.unitMilliseconds = UnitMilliseconds(Trim(text.substr(0, since)));
  if (out.unitMilliseconds == 0) return std::nullopt;

  // Skips the seven characters of " since ".
  const std::string date = Trim(text.substr(since + 7));
  Scanner sc(date);
  const bool negativeYear = sc.Take('-');
  if (!negativeYear) sc.Take('+');
  std::int64_t year = 0, month = 0, day = 0;
  if (!sc.Number(year, 6) || !sc.Take('-') || !sc.Number(month, 2) || !sc.Take('-') || !sc.Number(day, 2))
    return std::nullopt;
  if (negativeYear) year = -year;
  // The day is checked only against 1 to 31.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;

  double timeOfDay = 0;  // milliseconds
  double zoneMinutes = 0;
  // A time of day starts with 'T' (lowercased) or with whitespace; anything else right after the
  // date fails at the end check.
  if (sc.Take('t') || std::isspace(static_cast<unsigned char>(sc.Peek()))) {
    sc.SkipSpaces();
    std::int64_t h = 0, m = 0, s = 0;
    if (std::isdigit(static_cast<unsigned char>(sc.Peek()))) {
      if (!sc.Number(h, 2)) return std::nullopt;
      if (sc.Take(':')) {
        if (!sc.Number(m, 2)) return std::nullopt;
        if (sc.Take(':') && !sc.Number(s, 2)) return std::nullopt;
      }
      const double fraction = sc.Take('.') ? sc.Fraction() : 0.0;
      // Hour 24 and second 60 are accepted.
      if (h > 24 || m > 59 || s > 60) return std::nullopt;
      timeOfDay = (static_cast<double>(h * 3600 + m * 60 + s) + fraction) * 1000.0;
    }
    sc.SkipSpaces();
    if (sc.Take('z') || sc.Word("utc") || sc.Word("gmt")) {
      sc.SkipSpaces();
    }
    if (sc.Peek() == '+' || sc.Peek() == '-') {
      if (!ZoneOffset(sc, zoneMinutes)) return std::nullopt;
    }
    sc.SkipSpaces();
  }
  // Trailing text of any kind makes the whole unit invalid.
  if (!sc.AtEnd()) return std::nullopt;

  const Date origin{year, static_cast<int>(month), static_cast<int>(day)};
  // The offset is subtracted: 10:00 at +02 gives 36,000,000 - 7,200,000 ms, which is 08:00 UTC.
  out.originMilliseconds = static_cast<double>(DaysOf(origin, calendar)) * DAY_MS + timeOfDay - zoneMinutes * 60000.0;
  return out;
}

std::optional<double> ToEpoch(const TimeUnits& units, double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double t = std::round(units.originMilliseconds + value * units.unitMilliseconds);
  constexpr double LIMIT = 100000.0 * 366 * DAY_MS;  // about years -99999 ... 99999
  // The negated test also rejects an infinite sum.
  if (!(std::fabs(t) < LIMIT)) return std::nullopt;
  // floor keeps msOfDay in [0, DAY_MS), so a negative time falls on the previous day.
  const double dayCount = std::floor(t / DAY_MS);
  const double msOfDay = t - dayCount * DAY_MS;
  const Date date = DateOf(static_cast<std::int64_t>(dayCount), units.calendar);
  // Recounts from Gregorian 0000-01-01: "days since 0000-01-01" in the standard calendar with
  // value 0 gives the Julian date 0000-01-01, which becomes 0.
  const std::int64_t epochDays = GregorianDays(date.year, date.month, date.day) - GregorianDays(0, 1, 1);
  return static_cast<double>(epochDays) * DAY_MS + msOfDay;
}
