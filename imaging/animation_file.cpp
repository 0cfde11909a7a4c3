/*
 * Writes an animated GIF through giflib. The constructor opens the file and writes a screen
 * descriptor that carries the device palette as the global colour map, followed by a looping
 * application extension. AddFrame writes a graphics control extension with the frame delay, then
 * the image row by row. Close finishes the file, and the destructor closes it if Close was not
 * called. The first error is kept in error_, which makes Ok() false, and AddFrame then refuses
 * further frames.
 */
#include "imaging/animation_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

struct AnimationFile::Gif {
  GifFileType* file = nullptr;
};

namespace {

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unknown GIF error";
}

}  // namespace

// The delay is rounded to the nearest centisecond and clamped to GIF's 16-bit field. For example,
// 125 ms gives (125 + 5) / 10 = 13.
AnimationFile::AnimationFile(const std::string& path, int width, int height, const DevicePalette& palette,
                             int delayMilliseconds)
    : gif_(std::make_unique<Gif>()),
      width_(width),
      height_(height),
      delayCentiseconds_(std::clamp((delayMilliseconds + 5) / 10, 0, 65535)) {
  // GIF stores the screen width and height in 16-bit fields.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    error_ = "the frames are empty or too large for a GIF file";
    return;
  }
  int code = 0;
  // The false argument lets an existing file be overwritten.
  gif_->file = EGifOpenFileName(path.c_str(), false, &code);
  if (!gif_->file) {
    error_ = GifError(code);
    return;
  }
  std::vector<GifColorType> colors(DEVICE_PALETTE_SIZE);
  for (int i = 0; i < DEVICE_PALETTE_SIZE; ++i)
    colors[static_cast<std::size_t>(i)] = {palette[static_cast<std::size_t>(i)].red,
                                           palette[static_cast<std::size_t>(i)].green,
                                           palette[static_cast<std::size_t>(i)].blue};
  ColorMapObject* map = GifMakeMapObject(DEVICE_PALETTE_SIZE, colors.data());
  // Turns on GIF89, which the extensions below need.
  EGifSetGifVersion(gif_->file, true);
  // Loop for ever: the NETSCAPE2.0 application extension with a loop count of 0.
  static const GifByteType LOOP[3] = {1, 0, 0};
  // Each step runs only if the previous one succeeded. The screen uses 8 bits of colour resolution
  // and background index 0.
  const bool ok = map && EGifPutScreenDesc(gif_->file, width, height, 8, 0, map) == GIF_OK &&
                  EGifPutExtensionLeader(gif_->file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                  EGifPutExtensionBlock(gif_->file, 11, "NETSCAPE2.0") == GIF_OK &&
                  EGifPutExtensionBlock(gif_->file, 3, LOOP) == GIF_OK && EGifPutExtensionTrailer(gif_->file) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) error_ = GifError(gif_->file->Error);
}

AnimationFile::~AnimationFile() {
  if (gif_->file) EGifCloseFile(gif_->file, nullptr);
}

bool AnimationFile::AddFrame(const Raster8& frame) {
  if (!Ok()) return false;
  if (frame.Width() != width_ || frame.Height() != height_) {
    error_ = "a frame differs in size from the first";
    return false;
  }
  // Every frame gets its own control block: no disposal, no user input, the delay, and no
  // transparent colour.
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, delayCentiseconds_, NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  bool ok = EGifPutExtension(gif_->file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
            EGifPutImageDesc(gif_->file, 0, 0, width_, height_, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height_; ++y) {
    // The library takes the row as writable memory but does not change it.
    ok = EGifPutLine(gif_->file, const_cast<GifPixelType*>(frame.Row(y)), width_) == GIF_OK;
  }
  if (!ok) error_ = GifError(gif_->file->Error);
  return ok;
}

bool AnimationFile::Close() {
  if (!gif_->file) return false;
  int code = 0;
  const int result = EGifCloseFile(gif_->file, &code);
  // The handle is cleared whatever the result, so the destructor does not close it again.
  gif_->file = nullptr;
  if (result != GIF_OK && error_.empty()) error_ = GifError(code);
  // An earlier error makes the result false even when closing succeeded.
  return result == GIF_OK && error_.empty();
}
