/*
 * Wraps a Qt font with antialiasing off for measuring and for drawing text into overlay masks:
 * text is painted white on a black grey image at the asked scale, thresholded into the mask, and
 * cached by text and scale.
 */
#include "gui/window_fonts.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>

namespace {

constexpr std::size_t RENDERED_TEXTS = 64;

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont Unsmoothed(QFont font) {
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

QtWindowFont::QtWindowFont(const QFont& font) : font_(Unsmoothed(font)), metrics_(font_) {}

int QtWindowFont::TextWidth(std::string_view text) const { return metrics_.horizontalAdvance(ToQString(text)); }

OverlayMask QtWindowFont::RenderScaledText(std::string_view text, int scale) const {
  scale = std::max(scale, 1);
  std::string key(text);
  // A NUL then the scale digits end the key, so the same text at scales 1 and 2 gets two entries.
  key += '\0' + std::to_string(scale);
  if (auto found = rendered_.find(key); found != rendered_.end()) return found->second;
  const int width = TextWidth(text) * scale;
  const int height = LineHeight() * scale;
  OverlayMask mask(std::max(width, 0), std::max(height, 0));
  if (width > 0 && height > 0) {
    QImage ink(width, height, QImage::Format_Grayscale8);
    ink.fill(0);
    {
      // The painter lives in its own block so it ends before the image's pixels are read.
      QPainter painter(&ink);
      painter.setRenderHint(QPainter::TextAntialiasing, false);
      painter.scale(scale, scale);
      painter.setFont(font_);
      painter.setPen(Qt::white);
      painter.drawText(0, metrics_.ascent(), ToQString(text));
    }
    // Grey levels of 128 or more become white mask pixels; the rest stay as the mask was made.
    for (int y = 0; y < height; ++y) {
      const uchar* row = ink.constScanLine(y);
      for (int x = 0; x < width; ++x)
        if (row[x] >= 128) mask.Row(y)[x] = OverlayMask::WHITE;
    }
  }
  // Once 64 texts are cached the whole cache is dropped before the new one is added.
  if (rendered_.size() >= RENDERED_TEXTS) rendered_.clear();
  rendered_.emplace(std::move(key), mask);
  return mask;
}

QFont LegendFontFor(const QFont& windowFont) {
  QFont font = windowFont;
  if (font.family() == QStringLiteral("System")) font.setFamily(QStringLiteral("Courier New"));
  // Three quarters of the window font's pixel height, at least 1: a 16-pixel font gives 12.
  font.setPixelSize(std::max(QFontMetrics(windowFont).height() * 3 / 4, 1));
  font.setWeight(QFont::Bold);
  return font;
}
