// The plot of zeph-render --series as a PNG picture, painted as the plot window paints it,
// offscreen.
#pragma once

#include <string>

struct PlotData;

// Starts the window system offscreen when it is not running, and writes the plot at the plot
// window's starting size. False when the file cannot be written.
bool WriteSeriesPicture(const PlotData& plot, const std::string& path);
