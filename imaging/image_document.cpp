/*
 * Turns a magnification code into a display size and builds the picture the window shows.
 * ShownImage scales the bitmap to the asked size by nearest neighbour and exclusive-ors the
 * overlay over it, stretched when its size differs. It then flips and mirrors the result.
 * ComposeDisplayedImage chains the two at the magnified size, with no flip or mirror.
 */
#include "imaging/image_document.h"

#include <algorithm>

ImageDocument::ImageDocument(int width, int height, std::int16_t magnificationCode)
    : bitmap(width > 0 && height > 0 ? Raster8(width, height) : Raster8()), magnification(magnificationCode) {}

int MagnifiedLength(int length, int magnificationCode) {
  if (magnificationCode >= 1) return length * magnificationCode;
  // Codes below 1 divide by 2 - code: code 0 halves, so a side of 101 shows at 50, and code -1
  // divides by 3.
  return length / (2 - magnificationCode);
}

Raster8 ShownImage(const ImageDocument& document, int width, int height, bool flip, bool mirror) {
  const Raster8& source = document.bitmap;
  if (width <= 0 || height <= 0 || source.Empty()) return Raster8();
  Raster8 shown = (width == source.Width() && height == source.Height()) ? source : ScaleNearest(source, width, height);
  const OverlayMask& overlay = document.overlay;
  if (document.overlayFlags != 0 && !overlay.Empty()) {
    if (overlay.Width() == width && overlay.Height() == height) {
      ApplyOverlayXor(shown, overlay);
    } else {
      OverlayMask stretched(width, height);
      for (int y = 0; y < height; ++y) {
        // The product is widened to 64 bits so it cannot overflow int. An overlay of 100 rows
        // stretched to 200 gives source rows 0, 0, 1, 1 and so on.
        const int sy = static_cast<int>(static_cast<long long>(y) * overlay.Height() / height);
        for (int x = 0; x < width; ++x) {
          const int sx = static_cast<int>(static_cast<long long>(x) * overlay.Width() / width);
          stretched.Row(y)[x] = overlay.At(sx, sy);
        }
      }
      ApplyOverlayXor(shown, stretched);
    }
  }
  if (flip) {
    // Rows are swapped in pairs from both ends inward; with an odd height the middle row stays in
    // place.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(shown.Row(top), shown.Row(top) + width, shown.Row(bottom));
  }
  if (mirror) {
    for (int y = 0; y < height; ++y) std::reverse(shown.Row(y), shown.Row(y) + width);
  }
  return shown;
}

Raster8 ComposeDisplayedImage(const ImageDocument& document) {
  return ShownImage(document, MagnifiedLength(document.bitmap.Width(), document.magnification),
                    MagnifiedLength(document.bitmap.Height(), document.magnification), false, false);
}
