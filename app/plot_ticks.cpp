/*
 * Builds axis ticks for plots. NiceTicks widens a numeric range to whole 1-2-5 steps and labels
 * each tick with TickLabel. DateTicks picks the first DATE_STEPS entry at least as long as the
 * range divided by maxCount - 1, or else whole years, and walks ticks from FirstDateTick through
 * NextDateTick. Dates are split by HvxBreakdownEpoch and rebuilt by EpochOf, so the two must agree
 * on the calendar.
 */
#include "app/plot_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hvxlib/hvx.h"

namespace {

constexpr double SECOND = 1000.0;
constexpr double MINUTE = 60 * SECOND;
constexpr double HOUR = 60 * MINUTE;
constexpr double DAY = 24 * HOUR;
constexpr double MONTH = 30.436875 * DAY;  // an average month, to choose a step
constexpr double YEAR = 365.2425 * DAY;

// A step of 1, 2 or 5 times a power of ten, at least raw.
double NiceStep(double raw) {
  // Example: raw 0.37 gives power 0.1; 1 and 2 times it fall short, so the step is 0.5.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The 1e-12 slack keeps a raw that is nice up to rounding, such as 2.0000000000000004, at 2
  // rather than 5.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw * (1 - 1e-12)) return m * power;
  return 10 * power;
}

enum class Unit { Second, Minute, Hour, Day, Month, Year };

// Ticks below a month advance by length exactly, while NextDateTick steps months and years by the
// calendar.
struct DateStep {
  Unit unit;
  long count;
  double length;  // nominal milliseconds
};

// The calendar steps in increasing length; years go on by NiceStep.
const DateStep DATE_STEPS[] = {
    {Unit::Second, 1, SECOND},
    {Unit::Second, 2, 2 * SECOND},
    {Unit::Second, 5, 5 * SECOND},
    {Unit::Second, 10, 10 * SECOND},
    {Unit::Second, 15, 15 * SECOND},
    {Unit::Second, 30, 30 * SECOND},
    {Unit::Minute, 1, MINUTE},
    {Unit::Minute, 2, 2 * MINUTE},
    {Unit::Minute, 5, 5 * MINUTE},
    {Unit::Minute, 10, 10 * MINUTE},
    {Unit::Minute, 15, 15 * MINUTE},
    {Unit::Minute, 30, 30 * MINUTE},
    {Unit::Hour, 1, HOUR},
    {Unit::Hour, 3, 3 * HOUR},
    {Unit::Hour, 6, 6 * HOUR},
    {Unit::Hour, 12, 12 * HOUR},
    {Unit::Day, 1, DAY},
    {Unit::Day, 2, 2 * DAY},
    {Unit::Day, 7, 7 * DAY},
    {Unit::Day, 14, 14 * DAY},
    {Unit::Month, 1, MONTH},
    {Unit::Month, 2, 2 * MONTH},
    {Unit::Month, 3, 3 * MONTH},
    {Unit::Month, 6, 6 * MONTH},
};

// Shows only the fields the step changes; hour and minute steps share one month-day-time form.
std::string DateLabel(double ms, Unit unit) {
  const HvxEpochParts t = HvxBreakdownEpoch(ms);
  char text[48];
  switch (unit) {
    case Unit::Year: std::snprintf(text, sizeof text, "%ld", t.year); break;
    case Unit::Month: std::snprintf(text, sizeof text, "%ld-%02ld", t.year, t.month); break;
    case Unit::Day: std::snprintf(text, sizeof text, "%ld-%02ld-%02ld", t.year, t.month, t.day); break;
    case Unit::Hour:
    case Unit::Minute:
      std::snprintf(text, sizeof text, "%02ld-%02ld %02ld:%02ld", t.month, t.day, t.hour, t.minute);
      break;
    case Unit::Second: std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", t.hour, t.minute, t.second); break;
  }
  return text;
}

// The first tick at or after ms for a step, aligned to the calendar.
double FirstDateTick(double ms, const DateStep& step) {
  const HvxEpochParts t = HvxBreakdownEpoch(ms);
  double tick = 0.0;
  switch (step.unit) {
    case Unit::Year: {
      const long years = step.count;
      // Floors the year to a multiple of the step, so 1987 with 5-year steps starts at 1985, then
      // moves on to the first January 1 not before ms.
      long y = t.year - t.year % years;
      tick = EpochOf(y, 1, 1);
      while (tick < ms) tick = EpochOf(y += years, 1, 1);
      return tick;
    }
    case Unit::Month: {
      // Zero-based month floored to the step: month 5 with 3-month steps gives index 3, April 1.
      long m = (t.month - 1) - (t.month - 1) % step.count;
      tick = EpochOf(t.year, m + 1, 1);
      while (tick < ms) tick = EpochOf(t.year, (m += step.count) + 1, 1);
      return tick;
    }
    case Unit::Day:
      // Whole days counted from the first day of the month for 1 and 2, from day 0 for weeks.
      tick = EpochOf(t.year, t.month, t.day);
      // Two-day ticks fall on odd days of the month: day 16 steps back to 15, and the loop below
      // moves it to 17.
      if (step.count == 2 && (t.day - 1) % 2) tick -= DAY;
      break;
    case Unit::Hour: tick = EpochOf(t.year, t.month, t.day, t.hour - t.hour % step.count); break;
    case Unit::Minute: tick = EpochOf(t.year, t.month, t.day, t.hour, t.minute - t.minute % step.count); break;
    case Unit::Second:
      tick = EpochOf(t.year, t.month, t.day, t.hour, t.minute, t.second - t.second % step.count);
      break;
  }
  while (tick < ms) tick += step.length;
  return tick;
}

// Months and years vary in length, so they step by the calendar; EpochOf carries a month past 12
// into the next year.
double NextDateTick(double tick, const DateStep& step) {
  if (step.unit == Unit::Year || step.unit == Unit::Month) {
    const HvxEpochParts t = HvxBreakdownEpoch(tick);
    return step.unit == Unit::Year ? EpochOf(t.year + step.count, 1, 1) : EpochOf(t.year, t.month + step.count, 1);
  }
  return tick + step.length;
}

}  // namespace

double EpochOf(long year, long month, long day, long hour, long minute, long second) {
  // Months past 12 carry into the years; then the Julian day number of the date.
  year += (month - 1) / 12;
  // Month 13 of 1987 becomes January 1988: year gains 12 / 12 = 1, month becomes 12 % 12 + 1 = 1.
  month = (month - 1) % 12 + 1;
  const long long a = (14 - month) / 12;
  const long long y = year + 4800 - a;
  const long long m = month + 12 * a - 3;
  const long long jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  // For 0000-01-01, a is 1, y 4799 and m 10, giving jdn 1721060, so days counts from that date.
  const long long days = jdn - 1721060;
  return static_cast<double>(days) * DAY + static_cast<double>(hour) * HOUR + static_cast<double>(minute) * MINUTE +
         static_cast<double>(second) * SECOND;
}

std::string TickLabel(double value, double step) {
  if (std::fabs(value) < step * 1e-9) value = 0.0;  // no "-0" or "1e-17" at zero
  const double magnitude = std::max(std::fabs(value), step);
  char text[48];
  if (magnitude >= 1e7 || step < 1e-5) {
    std::snprintf(text, sizeof text, "%g", value);
  } else {
    // Step 0.5 gives ceil(0.301) = 1 decimal, 0.01 gives 2; the 1e-9 keeps an exact power of ten
    // like 0.1 from gaining a decimal.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  return text;
}

AxisTicks NiceTicks(double min, double max, int maxCount) {
  AxisTicks t;
  if (!std::isfinite(min) || !std::isfinite(max)) {
    min = 0.0;
    max = 1.0;
  }
  if (min > max) std::swap(min, max);
  if (min == max) {
    // Widened by 10% of the value each way, or by 1 around zero: 50 becomes 45 to 55.
    const double half = min == 0.0 ? 1.0 : std::fabs(min) * 0.1;
    min -= half;
    max += half;
  }
  maxCount = std::max(maxCount, 2);
  // Example: 3 to 27 with maxCount 5 gives raw 6, step 10, range 0 to 30, ticks 0, 10, 20, 30.
  t.step = NiceStep((max - min) / (maxCount - 1));
  t.low = std::floor(min / t.step) * t.step;
  t.high = std::ceil(max / t.step) * t.step;
  const long n = std::lround((t.high - t.low) / t.step);
  for (long i = 0; i <= n; ++i) {
    const double v = t.low + static_cast<double>(i) * t.step;
    t.values.push_back(v);
    t.labels.push_back(TickLabel(v, t.step));
  }
  return t;
}

AxisTicks DateTicks(double min, double max, int maxCount) {
  AxisTicks t;
  if (!std::isfinite(min) || !std::isfinite(max)) return NiceTicks(min, max, maxCount);
  if (min > max) std::swap(min, max);
  if (min == max) {
    min -= DAY;
    max += DAY;
  }
  maxCount = std::max(maxCount, 2);
  t.low = min;
  t.high = max;
  const double raw = (max - min) / (maxCount - 1);
  DateStep step{Unit::Year, 1, YEAR};
  bool found = false;
  for (const DateStep& s : DATE_STEPS) {
    if (s.length >= raw) {
      step = s;
      found = true;
      break;
    }
  }
  // Ten years with maxCount 6 gives raw two years, past every table step, so NiceStep picks 2-year
  // steps.
  if (!found) {
    const long years = std::max(1L, std::lround(NiceStep(raw / YEAR)));
    step = {Unit::Year, years, static_cast<double>(years) * YEAR};
  }
  t.step = step.length;
  // low and high stay the data range, so the first tick may lie after min.
  for (double tick = FirstDateTick(min, step); tick <= max; tick = NextDateTick(tick, step)) {
    t.values.push_back(tick);
    t.labels.push_back(DateLabel(tick, step.unit));
    if (t.values.size() > static_cast<std::size_t>(4 * maxCount)) break;  // a safety bound
  }
  return t;
}
