// The calendar breakdown of EPOCH values; see hvx.h.
#include <cmath>

#include "hvxlib/hvx.h"

HvxEpochParts HvxBreakdownEpoch(double milliseconds) {
  constexpr double LAST = 315569519999999.0;  // 9999-12-31 23:59:59.999
  double magnitude = std::fabs(milliseconds);
  if (!(magnitude <= LAST)) magnitude = std::isnan(magnitude) ? 0.0 : LAST;
  const auto ms = static_cast<long long>(magnitude);
  // Whole days plus 1721060 give a Julian day number; the integer algorithm below turns it
  // into a proleptic Gregorian year, month and day.
  const long long days = ms / 86400000LL;
  long long l = days + 1721060 + 68569;
  const long long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long long j = 80 * l / 2447;
  const long long day = l - 2447 * j / 80;
  l = j / 11;
  const long long month = j + 2 - 12 * l;
  const long long year = 100 * (n - 49) + i + l;
  HvxEpochParts p{};
  p.year = static_cast<long>(year);
  p.month = static_cast<long>(month);
  p.day = static_cast<long>(day);
  p.hour = static_cast<long>((ms / 3600000LL) % 24);
  p.minute = static_cast<long>((ms / 60000LL) % 60);
  p.second = static_cast<long>((ms / 1000LL) % 60);
  p.millisecond = static_cast<long>(ms % 1000);
  return p;
}
