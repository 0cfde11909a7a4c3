// The image window's fonts as the window model measures and draws them: Qt metrics, and text
// drawn without smoothing into masks that the model puts into the window's device indices.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <string>
#include <unordered_map>

#include "app/window_font.h"

class QtWindowFont : public WindowFont {
 public:
  explicit QtWindowFont(const QFont& font);

  int LineHeight() const override { return metrics_.lineSpacing(); }
  int AverageCharWidth() const override { return metrics_.averageCharWidth(); }
  int TextWidth(std::string_view text) const override;
  OverlayMask RenderText(std::string_view text) const override { return RenderScaledText(text, 1); }
  // Draws the glyphs themselves scale times larger, sharp on a high-density screen.
  OverlayMask RenderScaledText(std::string_view text, int scale) const override;

  const QFont& Font() const { return font_; }

 private:
  QFont font_;
  QFontMetrics metrics_;
  // The same few texts are drawn at every paint (annotation, legend labels), by scale.
  mutable std::unordered_map<std::string, OverlayMask> rendered_;
};

// The legend labels' font: the window font's face ("Courier New" for "System"), three quarters
// of its height, bold.
QFont LegendFontFor(const QFont& windowFont);
