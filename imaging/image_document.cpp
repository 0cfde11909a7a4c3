#include "imaging/image_document.h"

#include <cstring>

ImageDocument::ImageDocument(int width, int height, std::int16_t magnificationCode)
    : bitmap(width > 0 && height > 0 ? Raster8(width, height) : Raster8()),
      magnification(magnificationCode) {}

bool ImageDocument::SetBitmapFromPixels(const std::uint8_t* bytes, int width, int height) {
  if (!bytes || width <= 0 || height <= 0) return false;
  Raster8 next(width, height);
  const std::size_t rowLength = static_cast<std::size_t>(EvenRowLength(width));
  for (int y = 0; y < height; ++y) {
    std::memcpy(next.Row(y), bytes + static_cast<std::size_t>(y) * rowLength, rowLength);
  }
  bitmap = std::move(next);
  return true;
}

int MagnifiedLength(int length, int magnificationCode) {
  if (magnificationCode >= 1) return length * magnificationCode;
  return length / (2 - magnificationCode);
}

Raster8 ComposeDisplayedImage(const ImageDocument& document) {
  const Raster8& source = document.bitmap;
  const int width = MagnifiedLength(source.Width(), document.magnification);
  const int height = MagnifiedLength(source.Height(), document.magnification);
  if (width <= 0 || height <= 0 || source.Empty()) return Raster8();
  Raster8 shown = (width == source.Width() && height == source.Height())
                      ? source
                      : ScaleNearest(source, width, height);
  const OverlayMask& overlay = document.overlay;
  if (document.overlayFlags != 0 && !overlay.Empty()) {
    if (overlay.Width() == width && overlay.Height() == height) {
      ApplyOverlayXor(shown, overlay);
    } else {
      // The overlay is stretched over the same rectangle as the image.
      OverlayMask stretched(width, height);
      for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * overlay.Height() / height);
        for (int x = 0; x < width; ++x) {
          const int sx = static_cast<int>(static_cast<long long>(x) * overlay.Width() / width);
          stretched.Row(y)[x] = overlay.At(sx, sy);
        }
      }
      ApplyOverlayXor(shown, stretched);
    }
  }
  return shown;
}
