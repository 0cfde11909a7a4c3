/*
 * Formats the legend's value labels and spaces them down the colour bar. The digit estimate of the
 * minimum and maximum chooses between fixed and general notation and which value sets the column
 * width. The placement cuts the bar into equal intervals of at least 1.5 lines.
 */
#include "app/legend_labels.h"

#include <cmath>

#include "report/format_text.h"

int LegendDigitsEstimate(double value) {
  if (value == 0.0) return 3;
  return static_cast<int>(std::log10(std::fabs(value))) + 3;
}

const char* LegendLabelFormat(double minimum, double maximum) {
  const int digits = std::max(LegendDigitsEstimate(minimum), LegendDigitsEstimate(maximum));
  // For example, a maximum of 1e9 estimates 9 + 3 = 12 digits, so it takes "%lg".
  return digits > 10 ? "- % .3lg" : "- % .2lf";
}

std::string LegendLabelText(double value, double minimum, double maximum) {
  const char* format = LegendLabelFormat(minimum, maximum);
  // The format is one of the two above; both take one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return FormatText(format, value);
#pragma GCC diagnostic pop
}

int LegendLabelWidth(const WindowFont& font, double minimum, double maximum) {
  const double widest = LegendDigitsEstimate(minimum) > LegendDigitsEstimate(maximum) ? minimum : maximum;
  return font.TextWidth(LegendLabelText(widest, minimum, maximum));
}

std::vector<LegendLabel> LegendLabels(double minimum, double maximum, const AreaRect& area, int lineHeight) {
  std::vector<LegendLabel> labels;
  const int d = lineHeight;
  const int height = area.bottom - area.top;
  if (d <= 0 || height < d) return labels;
  // For example, height 100 and d 12 give an interval of 18 and t = 5. The leftover of 10 adds 2
  // to each interval, so the inner labels sit at 20, 40, 60 and 80, with y at edge - 6.
  const int interval = d + d / 2;
  const int t = height / interval;
  if (t == 0) return labels;
  const int leftover = height - t * interval;
  const int extra = leftover / t;
  const int longer = leftover % t;

  auto add = [&](double value, int edge) {
    labels.push_back({LegendLabelText(value, minimum, maximum), area.left, edge - d / 2});
  };
  add(minimum, area.top);
  const double step = (maximum - minimum) / t;
  // When minimum equals maximum, only the two end labels are made, both with the same text.
  if (step != 0.0) {
    int edge = area.top;
    for (int k = 1; k < t; ++k) {
      edge += interval + extra + (k - 1 < longer ? 1 : 0);
      add(minimum + k * step, edge);
    }
  }
  add(maximum, area.top + height);
  return labels;
}
