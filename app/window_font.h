// What the image window's arithmetic needs to know about a font, and how text is drawn into a
// bitmap of device indices. The window system implements it; tests use fixed metrics.
#pragma once

#include <string_view>

#include "palette/raster.h"

class WindowFont {
 public:
  virtual ~WindowFont() = default;
  // Height plus external leading: the distance from one text line to the next.
  virtual int LineHeight() const = 0;
  // The average character width.
  virtual int AverageCharWidth() const = 0;
  // The width of text drawn on one line.
  virtual int TextWidth(std::string_view text) const = 0;
  // The text drawn on one line into a mask of TextWidth x LineHeight pixels: set (white)
  // where the glyphs put ink, clear elsewhere.
  virtual OverlayMask RenderText(std::string_view text) const = 0;
  // The text as RenderText draws it, at scale times the size (scale >= 1), for screens with
  // several device pixels to a window pixel: (TextWidth x LineHeight) * scale pixels. This one
  // enlarges the RenderText mask; a font that can draw its glyphs larger draws them sharp.
  virtual OverlayMask RenderScaledText(std::string_view text, int scale) const {
    return scale <= 1 ? RenderText(text) : Enlarge(RenderText(text), scale);
  }
};
