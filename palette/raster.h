// Qt-free bitmaps and drawing primitives: the 8-bit map and image bitmaps of device indices
// and the monochrome overlay mask, with the few drawing operations the pipeline uses.
#pragma once

#include <cstdint>
#include <vector>

// The row length of a bitmap of the given width: the width rounded up to an even number (0 for
// a width that is not positive).
inline int EvenRowLength(int width) { return width <= 0 ? 0 : width + (width & 1); }

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// One byte per pixel, rows from the top, each row RowLength() bytes long.
class ByteRaster {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowLength() const { return rowLength_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::uint8_t* Row(int y) { return bytes_.data() + static_cast<std::size_t>(y) * rowLength_; }
  const std::uint8_t* Row(int y) const { return bytes_.data() + static_cast<std::size_t>(y) * rowLength_; }
  std::uint8_t At(int x, int y) const { return Row(y)[x]; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // Fills every pixel (padding bytes stay 0).
  void Fill(std::uint8_t value);
  // Sets one pixel; pixels outside the raster are ignored.
  void SetPixel(int x, int y, std::uint8_t value) {
    if (Contains(x, y)) Row(y)[x] = value;
  }
  // Sets pixels x0 <= x < x1 of row y, clipped to the raster.
  void FillSpan(int y, int x0, int x1, std::uint8_t value);

 protected:
  ByteRaster() = default;
  ByteRaster(int width, int height, int rowLength, std::uint8_t fill);

 private:
  int width_ = 0;
  int height_ = 0;
  int rowLength_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// 8-bit bitmap of device indices; each row is padded to an even number of bytes.
class Raster8 : public ByteRaster {
 public:
  Raster8() = default;
  Raster8(int width, int height, std::uint8_t fill = 0);
};

// Monochrome overlay mask: 1 where a line is drawn (white), 0 elsewhere (black).
class OverlayMask : public ByteRaster {
 public:
  static constexpr std::uint8_t WHITE = 1;
  static constexpr std::uint8_t BLACK = 0;
  OverlayMask() = default;
  OverlayMask(int width, int height) : ByteRaster(width, height, width, BLACK) {}
};

// Fills left <= x < right, top <= y < bottom, clipped.
void FillRect(ByteRaster& raster, int left, int top, int right, int bottom, std::uint8_t value);

// Fills the polygon's interior by the even-odd rule: a pixel is filled when its centre
// (x + 0.5, y + 0.5) lies inside. A centre exactly on a left or top edge counts as inside,
// on a right or bottom edge as outside. No outline is drawn.
void FillPolygon(ByteRaster& raster, const PixelPoint* points, int count, std::uint8_t value);

// Draws a connected line through the points; each segment is drawn without its last pixel,
// so the polyline's final point stays unpainted.
void DrawPolyline(ByteRaster& raster, const PixelPoint* points, int count, std::uint8_t value);

// Nearest-neighbour stretch to width x height: destination pixel (x, y) takes source pixel
// (x * sourceWidth / width, y * sourceHeight / height).
Raster8 ScaleNearest(const Raster8& source, int width, int height);
// Every pixel as a factor x factor block (factor >= 1): a whole-factor enlargement.
Raster8 Enlarge(const Raster8& source, int factor);
OverlayMask Enlarge(const OverlayMask& source, int factor);

// Exclusive-or of the overlay: where the mask is set, index i becomes 255 - i. The mask's
// top-left pixel lies over (left, top) of the raster.
void ApplyOverlayXor(Raster8& raster, const OverlayMask& mask, int left = 0, int top = 0);
// Sets value where the mask is set; the mask's top-left pixel lies over (left, top).
void StampOverlay(Raster8& raster, const OverlayMask& mask, int left, int top, std::uint8_t value);
