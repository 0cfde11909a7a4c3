// Fixed-metric fonts for the image window model's tests: every character is as wide as the
// average, and text leaves no ink unless a test asks for it.
#pragma once

#include <string_view>

#include "app/window_font.h"

class FixedFont : public WindowFont {
 public:
  FixedFont(int lineHeight, int charWidth, bool ink = false)
      : lineHeight_(lineHeight), charWidth_(charWidth), ink_(ink) {}
  int LineHeight() const override { return lineHeight_; }
  int AverageCharWidth() const override { return charWidth_; }
  int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()) * charWidth_; }
  // With ink, each character sets the top-left pixel of its cell.
  OverlayMask RenderText(std::string_view text) const override {
    OverlayMask mask(TextWidth(text), lineHeight_);
    if (ink_)
      for (std::size_t i = 0; i < text.size(); ++i)
        mask.SetPixel(static_cast<int>(i) * charWidth_, 0, OverlayMask::WHITE);
    return mask;
  }

 private:
  int lineHeight_;
  int charWidth_;
  bool ink_;
};
