/*
 * Computes a PlotLayout. LayOutPlot finds the data ranges and chooses the y ticks first, because
 * their widest label fixes the left margin; it then fits the x ticks to the width that remains.
 * XToPixel and YToPixel map values into the frame, and PointAt uses XToPixel to find the point
 * nearest a click.
 */
#include "app/plot_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels between tick labels, as a share of the axis.
constexpr int MIN_X_TICK_SPACING = 90;
constexpr int MIN_Y_TICK_SPACING = 40;

}  // namespace

double PlotLayout::XToPixel(double x) const {
  // A zero span, where all values are equal, puts every value in the middle of the frame.
  const double span = xTicks.high - xTicks.low;
  return frame.left + (span > 0 ? (x - xTicks.low) / span : 0.5) * (frame.right - frame.left);
}

double PlotLayout::YToPixel(double y) const {
  const double span = yTicks.high - yTicks.low;
  // Pixel rows grow downwards, so y is measured up from frame.bottom.
  return frame.bottom - (span > 0 ? (y - yTicks.low) / span : 0.5) * (frame.bottom - frame.top);
}

PlotLayout LayOutPlot(const PlotData& plot, int width, int height, int lineHeight, const TextWidth& textWidth) {
  PlotLayout layout;
  layout.yTitle = plot.yName + (plot.units.empty() ? "" : " (" + plot.units + ")");
  layout.xTitle = plot.xName;

  double xMin = INFINITY, xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;
  for (double x : plot.x)
    if (std::isfinite(x)) xMin = std::min(xMin, x), xMax = std::max(xMax, x);
  for (const PlotLine& line : plot.lines)
    for (double y : line.y)
      if (std::isfinite(y)) yMin = std::min(yMin, y), yMax = std::max(yMax, y);

  // The y ticks first: their labels' width sets the left margin.
  const int plotHeight = std::max(height - 5 * lineHeight, 1);
  // One tick per 40 pixels plus one, with at least 2: a plot height of 300 pixels gives 300 / 40 +
  // 1 = 8.
  layout.yTicks = NiceTicks(yMin, yMax, std::max(2, plotHeight / MIN_Y_TICK_SPACING + 1));
  int labelWidth = 0;
  for (const std::string& label : layout.yTicks.labels) labelWidth = std::max(labelWidth, textWidth(label));
  // The margins are two line heights on the left plus the widest label and 6 pixels, two above,
  // two on the right and three below. The max calls keep the frame at least one pixel wide and
  // high.
  layout.frame.left = lineHeight * 2 + labelWidth + 6;
  layout.frame.top = lineHeight * 2;
  layout.frame.right = std::max(width - lineHeight * 2, layout.frame.left + 1);
  layout.frame.bottom = std::max(height - lineHeight * 3, layout.frame.top + 1);

  const int plotWidth = layout.frame.right - layout.frame.left;
  const int xCount = std::max(2, plotWidth / MIN_X_TICK_SPACING + 1);
  // An x axis of dates gets date ticks; any other axis gets number ticks.
  layout.xTicks = plot.xAxis == PlotAxis::Date ? DateTicks(xMin, xMax, xCount) : NiceTicks(xMin, xMax, xCount);
  return layout;
}

std::optional<std::size_t> PointAt(const PlotData& plot, const PlotLayout& layout, int x, int y, int maxDistance) {
  const AreaRect& f = layout.frame;
  // A click may miss the frame by maxDistance to the side, but it must lie within the frame
  // vertically.
  if (x < f.left - maxDistance || x > f.right + maxDistance || y < f.top || y > f.bottom) return std::nullopt;
  std::optional<std::size_t> best;
  // The extra half pixel lets a point exactly maxDistance away still be chosen.
  double bestDistance = maxDistance + 0.5;
  for (std::size_t i = 0; i < plot.x.size(); ++i) {
    const double distance = std::fabs(layout.XToPixel(plot.x[i]) - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}
