// Tick values of a plot's axes: "nice" numbers (1, 2 or 5 times a power of ten) for values,
// and calendar steps (seconds to years) for dates held as EPOCH milliseconds.
#pragma once

#include <string>
#include <vector>

struct AxisTicks {
  double low = 0.0;  // the axis range: the data range widened to whole steps
  double high = 1.0;
  double step = 1.0;                // between two ticks (for dates: the nominal length of one step, ms)
  std::vector<double> values;       // the ticks, low to high, within [low, high]
  std::vector<std::string> labels;  // one per tick
};

// Ticks for values from min to max, at most about maxCount of them, at a step of 1, 2 or 5
// times a power of ten; the range is widened to whole steps. An empty range (min == max) is
// widened around its value; non-finite ends give the range 0 to 1.
AxisTicks NiceTicks(double min, double max, int maxCount);

// Ticks for dates from min to max (EPOCH milliseconds since 0000-01-01), at most about
// maxCount of them, at a calendar step: 1, 2, 5, 10, 15 or 30 seconds or minutes, 1, 3, 6 or
// 12 hours, 1, 2, 7 or 14 days, 1, 2, 3 or 6 months, 1, 2, 5, 10 ... years. The labels show
// what the step needs: "1987", "1987-03", "1987-03-16", "03-16 12:00", "12:00:30". The range
// is the data range itself (dates are not widened).
AxisTicks DateTicks(double min, double max, int maxCount);

// A tick value as text with as many decimals as the step needs ("0.25", "1e+06").
std::string TickLabel(double value, double step);

// EPOCH milliseconds of a calendar time (proleptic Gregorian calendar; the month may run
// past 12 into the following years); the inverse of HvxBreakdownEpoch.
double EpochOf(long year, long month, long day, long hour = 0, long minute = 0, long second = 0);
