/*
 * Writes an 8-bit indexed image with the device palette as an uncompressed BMP or as a
 * zlib-compressed PNG. Each writer builds the whole file in memory, using PutLittle and PutBig for
 * integer fields and PutChunk for PNG chunks. WriteAll then writes it in one call. An empty image,
 * a BMP too large for its size field, a failed compression, open, write or close all give false.
 */
#include "imaging/image_files.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Least significant byte first, as BMP fields are stored: 0x0102 in two bytes gives 02 01.
void PutLittle(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Four bytes, most significant first, as PNG stores its lengths, sizes and CRCs.
void PutBig(Bytes& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool WriteAll(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes and can fail, so the file counts as written only when both the
  // write and the close succeed.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

// The length counts the data only, and the CRC-32 covers the type and data but not the length,
// which is why start is taken after the length is written.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBig(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBig(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WriteBmpFile(const std::string& path, const Raster8& image, const DevicePalette& palette) {
  if (image.Empty()) return false;
  const std::uint32_t width = static_cast<std::uint32_t>(image.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(image.Height());
  // BMP rows are padded to a multiple of 4 bytes: a width of 10 gives a stride of 12.
  const std::uint32_t stride = (width + 3) & ~3u;
  // 14-byte file header, 40-byte info header and 256 four-byte colour entries make 1078 bytes
  // before the pixels.
  const std::uint32_t headers = 14 + 40 + 256 * 4;
  const std::uint64_t imageBytes = static_cast<std::uint64_t>(stride) * height;
  // The file size field holds only 32 bits, so larger images are refused.
  if (imageBytes + headers > 0xFFFFFFFFull) return false;
  Bytes out;
  out.reserve(headers + imageBytes);
  // File header.
  out.push_back('B');
  out.push_back('M');
  PutLittle(out, static_cast<std::uint32_t>(headers + imageBytes), 4);
  PutLittle(out, 0, 4);
  PutLittle(out, headers, 4);
  // Info header: positive height, so rows are stored bottom-up.
  PutLittle(out, 40, 4);
  PutLittle(out, width, 4);
  PutLittle(out, height, 4);
  PutLittle(out, 1, 2);  // planes
  PutLittle(out, 8, 2);  // bits per pixel
  PutLittle(out, 0, 4);  // BI_RGB
  PutLittle(out, static_cast<std::uint32_t>(imageBytes), 4);
  PutLittle(out, 2835, 4);  // 72 dpi
  PutLittle(out, 2835, 4);
  PutLittle(out, 256, 4);  // colours used
  PutLittle(out, 0, 4);    // colours important: all
  for (const RgbColor& c : palette) {
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
  // Rows are written bottom-up: y runs from height - 1 down to 0, and testing y-- > 0 keeps the
  // unsigned count from wrapping.
  for (std::uint32_t y = height; y-- > 0;) {
    const std::uint8_t* row = image.Row(static_cast<int>(y));
    out.insert(out.end(), row, row + width);
    out.insert(out.end(), stride - width, 0);
  }
  return WriteAll(path, out);
}

bool WritePngFile(const std::string& path, const Raster8& image, const DevicePalette& palette) {
  if (image.Empty()) return false;
  const std::uint32_t width = static_cast<std::uint32_t>(image.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(image.Height());
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  Bytes header;
  PutBig(header, width);
  PutBig(header, height);
  header.push_back(8);  // bit depth
  header.push_back(3);  // colour type: indexed
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering
  header.push_back(0);  // no interlace
  PutChunk(out, "IHDR", header);

  Bytes colors;
  for (const RgbColor& c : palette) {
    colors.push_back(c.red);
    colors.push_back(c.green);
    colors.push_back(c.blue);
  }
  PutChunk(out, "PLTE", colors);

  // Every row starts with filter type 0 (none).
  Bytes raw;
  // Each row is one filter byte followed by width indices.
  raw.reserve(static_cast<std::size_t>(width + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    const std::uint8_t* row = image.Row(static_cast<int>(y));
    raw.insert(raw.end(), row, row + width);
  }
  // compressBound sizes the buffer for the worst case; compress2 then sets packedSize to the bytes
  // actually produced.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return WriteAll(path, out);
}
