// The value labels beside an image's legend colour bar: their format, the width of the label
// column, and where each label goes.
#pragma once

#include <string>
#include <vector>

#include "app/window_font.h"
#include "palette/histogram.h"

// The digits a value needs: 3 for 0, otherwise log10(|v|) truncated toward zero, plus 3.
int LegendDigitsEstimate(double value);

// "- % .2lf", or "- % .3lg" when the larger estimate of minimum and maximum exceeds 10. Every
// label begins with the tick "- ".
const char* LegendLabelFormat(double minimum, double maximum);

// value in the legend's format.
std::string LegendLabelText(double value, double minimum, double maximum);

// The label column width: the width of the value with the larger digits estimate (the
// maximum on a tie).
int LegendLabelWidth(const WindowFont& font, double minimum, double maximum);

struct LegendLabel {
  std::string text;
  int x = 0;  // left edge
  int y = 0;  // top of the text line
  bool operator==(const LegendLabel&) const = default;
};

// The labels of a legend bar in area, with labels lineHeight high. Nothing when the area is
// lower than one line or has no room for one interval of 1.5 lines. Otherwise the area is cut
// into t intervals (leftover pixels spread over them, the first ones one pixel larger); the
// minimum is centred on the top edge, the values minimum + k * step (k = 1 ... t - 1) on the
// interval boundaries when the step is not 0, the maximum on the bottom edge.
std::vector<LegendLabel> LegendLabels(double minimum, double maximum, const AreaRect& area, int lineHeight);
