// Animated GIF files of bitmaps of device indices: every frame an 8-bit indexed image with the
// device palette as its colour table, so nothing is quantised; the frames loop for ever.
#pragma once

#include <memory>
#include <string>

#include "palette/device_palette.h"
#include "palette/raster.h"

class AnimationFile {
 public:
  // Opens the file; Ok() tells whether that worked, Error() why not.
  AnimationFile(const std::string& path, int width, int height, const DevicePalette& palette, int delayMilliseconds);
  ~AnimationFile();
  AnimationFile(const AnimationFile&) = delete;
  AnimationFile& operator=(const AnimationFile&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // Appends a frame of the file's size. False (with Error() set) when it could not be written
  // or has another size.
  bool AddFrame(const Raster8& frame);
  // Finishes the file. False (with Error() set) when the file is not complete on disk.
  bool Close();

 private:
  struct Gif;
  std::unique_ptr<Gif> gif_;
  int width_;
  int height_;
  int delayCentiseconds_;
  std::string error_;
};
