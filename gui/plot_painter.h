// Draws a plot with QPainter: frame, grid and tick labels of both axes, axis titles, one
// coloured line per cell with a dot at every value (gaps break the line), the image's record
// as a dashed line, and the legend. The plot window, its files and zeph-render draw with it.
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include "app/plot_layout.h"
#include "app/plot_model.h"

class QPainter;

// The layout of the plot in size pixels for the font.
PlotLayout PlotLayoutFor(const PlotData& plot, QSize size, const QFont& font);

// Paints the plot into the painter's device, size pixels from its origin.
void PaintPlot(QPainter& painter, const PlotData& plot, QSize size, const QFont& font);

// The plot as a picture of size pixels (white background); null when it has no size.
QImage PlotImage(const PlotData& plot, QSize size, const QFont& font);

// Writes the plot as a PNG or SVG file, by the name's ending. False when it cannot be written.
bool WritePlotPicture(const PlotData& plot, QSize size, const QFont& font, const QString& path);

// The size a plot is made at when nothing else decides it.
inline constexpr int PLOT_WIDTH = 640;
inline constexpr int PLOT_HEIGHT = 400;
