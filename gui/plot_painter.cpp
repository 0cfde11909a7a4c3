/*
 * Paints a plot with QPainter in a fixed order: white background, grid at the ticks, tick marks
 * and labels, frame, axis titles, the optional dashed marker, the lines and dots clipped near the
 * frame, and the legend above it. PlotLayoutFor measures text with the given font so that
 * LayOutPlot can place the frame. PaintPlot recomputes that layout on every call, so hit tests
 * that call PlotLayoutFor with the same size and font agree with what is drawn. PlotImage and
 * WritePlotPicture reuse PaintPlot for raster and SVG output.
 */
#include "gui/plot_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cmath>

namespace {

// Line colours, one per cell in the order they were added.
const QColor LINE_COLORS[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),   QColor(148, 103, 189),
                              QColor(255, 127, 14), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207)};

// Wraps round the palette of eight: line index 8 gets the first colour again, index 9 the second.
QColor LineColor(std::size_t i) { return LINE_COLORS[i % (sizeof LINE_COLORS / sizeof LINE_COLORS[0])]; }

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

PlotLayout PlotLayoutFor(const PlotData& plot, QSize size, const QFont& font) {
  const QFontMetrics metrics(font);
  return LayOutPlot(plot, size.width(), size.height(), metrics.height(),
                    [&metrics](const std::string& text) { return metrics.horizontalAdvance(Q(text)); });
}

void PaintPlot(QPainter& painter, const PlotData& plot, QSize size, const QFont& font) {
  const PlotLayout layout = PlotLayoutFor(plot, size, font);
  const QFontMetrics metrics(font);
  const int line = metrics.height();
  const AreaRect& f = layout.frame;
  // AreaRect holds four edges while QRect takes a width and height; for example left 50 and right
  // 600 give a width of 550.
  const QRect frame(f.left, f.top, f.right - f.left, f.bottom - f.top);

  painter.save();
  painter.setFont(font);
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);

  // Grid and tick labels.
  painter.setPen(QPen(QColor(225, 225, 225), 0));
  // Grid lines use the light grey width-0 pen set just above, which Qt draws as a one-pixel
  // cosmetic line on any device.
  for (double x : layout.xTicks.values) {
    // lround snaps the mapped value to a whole pixel, so grid, tick and marker lines land on pixel
    // columns.
    const int px = static_cast<int>(std::lround(layout.XToPixel(x)));
    painter.drawLine(px, frame.top(), px, frame.bottom());
  }
  for (double y : layout.yTicks.values) {
    const int py = static_cast<int>(std::lround(layout.YToPixel(y)));
    painter.drawLine(frame.left(), py, frame.right(), py);
  }
  painter.setPen(Qt::black);
  for (std::size_t i = 0; i < layout.xTicks.values.size(); ++i) {
    const int px = static_cast<int>(std::lround(layout.XToPixel(layout.xTicks.values[i])));
    painter.drawLine(px, frame.bottom(), px, frame.bottom() + 4);
    const QString label = Q(layout.xTicks.labels[i]);
    const int w = metrics.horizontalAdvance(label);
    // Centres the label under its tick: a 30-pixel label at px 100 starts at 85, with its baseline
    // one ascent below the 4-pixel tick.
    painter.drawText(px - w / 2, frame.bottom() + 4 + metrics.ascent(), label);
  }
  for (std::size_t i = 0; i < layout.yTicks.values.size(); ++i) {
    const int py = static_cast<int>(std::lround(layout.YToPixel(layout.yTicks.values[i])));
    painter.drawLine(frame.left() - 4, py, frame.left(), py);
    const QString label = Q(layout.yTicks.labels[i]);
    const int w = metrics.horizontalAdvance(label);
    // Right-aligns the label 6 pixels left of the frame and drops the baseline half an ascent
    // below the tick, which roughly centres the text on it.
    painter.drawText(frame.left() - 6 - w, py + metrics.ascent() / 2 - 1, label);
  }
  painter.drawRect(frame);

  // Axis titles: x below its labels, y turned along the left edge.
  const QString xTitle = Q(layout.xTitle);
  painter.drawText(QRect(frame.left(), frame.bottom() + 4 + line, frame.width(), line), Qt::AlignHCenter | Qt::AlignTop,
                   xTitle);
  // The nested save and restore limit the translate and rotate to the y title only.
  painter.save();
  // The origin moves a quarter line in from the left edge, at the frame's vertical middle; after
  // the -90 degree turn the text reads bottom to top, and the rect centred on the origin, one
  // frame-height long, centres the title along the frame.
  painter.translate(line / 4, frame.top() + frame.height() / 2);
  painter.rotate(-90);
  painter.drawText(QRect(-frame.height() / 2, 0, frame.height(), line), Qt::AlignHCenter | Qt::AlignTop,
                   Q(layout.yTitle));
  painter.restore();

  // The image's own record.
  if (plot.marker) {
    const int px = static_cast<int>(std::lround(layout.XToPixel(*plot.marker)));
    painter.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    painter.drawLine(px, frame.top(), px, frame.bottom());
  }

  // The lines: segments between neighbouring values, a dot at every value.
  painter.setClipRect(frame.adjusted(-3, -3, 4, 4));
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t n = 0; n < plot.lines.size(); ++n) {
    const PlotLine& l = plot.lines[n];
    const QColor color = LineColor(n);
    painter.setPen(QPen(color, 1.5));
    QPainterPath path;
    bool open = false;
    // Stops at the shorter of the values and the x positions, so any values beyond the last x are
    // not drawn.
    for (std::size_t i = 0; i < l.y.size() && i < plot.x.size(); ++i) {
      // A NaN ends the current segment, and the next real value starts a new one with moveTo;
      // values 1, NaN, 3 give two separate dots with no segment between them.
      if (std::isnan(l.y[i])) {
        open = false;
        continue;
      }
      const QPointF p(layout.XToPixel(plot.x[i]), layout.YToPixel(l.y[i]));
      if (open)
        path.lineTo(p);
      else
        path.moveTo(p);
      open = true;
    }
    painter.drawPath(path);
    // Dots are filled with the line colour; the brush is cleared afterwards so that the next
    // line's drawPath is not filled as a shape.
    painter.setBrush(color);
    for (std::size_t i = 0; i < l.y.size() && i < plot.x.size(); ++i)
      if (!std::isnan(l.y[i]))
        painter.drawEllipse(QPointF(layout.XToPixel(plot.x[i]), layout.YToPixel(l.y[i])), 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
  }
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // The legend above the frame: a swatch and the name of each line, left to right.
  int x = frame.left();
  // The legend row sits one text line plus 2 pixels above the frame's top.
  const int y = frame.top() - line - 2;
  for (std::size_t n = 0; n < plot.lines.size(); ++n) {
    const QString name = Q(plot.lines[n].name);
    painter.fillRect(QRect(x, y + line / 2 - 2, 16, 4), LineColor(n));
    painter.setPen(Qt::black);
    painter.drawText(x + 20, y + metrics.ascent(), name);
    // Each entry moves right by the swatch and its gap (20), the name's width and two average
    // characters of spacing.
    x += 20 + metrics.horizontalAdvance(name) + 2 * metrics.averageCharWidth();
  }
  painter.restore();
}

QImage PlotImage(const PlotData& plot, QSize size, const QFont& font) {
  // An empty size cannot hold a picture, so a null image is returned without painting.
  if (size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPlot(painter, plot, size, font);
  painter.end();
  return image;
}

bool WritePlotPicture(const PlotData& plot, QSize size, const QFont& font, const QString& path) {
  // Only a .svg ending selects SVG; every other path is written as PNG, whatever its ending.
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(Q(plot.title));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    PaintPlot(painter, plot, size, font);
    // The result of end() decides success, so a painter that cannot finish on the generator
    // reports false.
    return painter.end();
  }
  const QImage image = PlotImage(plot, size, font);
  return !image.isNull() && image.save(path, "PNG");
}
