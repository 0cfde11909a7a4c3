// Where a plot's parts go in a picture of a given size: the frame of the data area, the ticks
// of both axes, and the mapping from values to pixels and back (to find the point a click
// chose). The window and the file writers draw from it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/image_layout.h"
#include "app/plot_model.h"
#include "app/plot_ticks.h"

struct PlotLayout {
  AreaRect frame;  // the data area, in pixels
  AxisTicks xTicks;
  AxisTicks yTicks;
  std::string yTitle;  // "Sea Surface Temperature (Deg C)"
  std::string xTitle;

  double XToPixel(double x) const;
  double YToPixel(double y) const;
};

// Measures a text's width in pixels with the font the plot is drawn with.
using TextWidth = std::function<int(const std::string&)>;

// Lays the plot out in width x height pixels for a font of lineHeight pixels.
PlotLayout LayOutPlot(const PlotData& plot, int width, int height, int lineHeight, const TextWidth& textWidth);

// The point (index into plot.x) nearest to the pixel's column, when the pixel lies in the data
// area and that point's column is at most maxDistance pixels away.
std::optional<std::size_t> PointAt(const PlotData& plot, const PlotLayout& layout, int x, int y, int maxDistance);
