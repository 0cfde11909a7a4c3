// The whole image window's content for zeph-render --window: annotation, separator, legend bar
// with its labels, and the image, painted by the image window's own code offscreen.
#pragma once

#include <memory>

#include "imaging/image_document.h"
#include "palette/raster.h"

struct ProgramState;

class WindowPictures {
 public:
  // Starts the window system offscreen (text needs its fonts; no display is needed).
  WindowPictures();
  ~WindowPictures();
  WindowPictures(const WindowPictures&) = delete;
  WindowPictures& operator=(const WindowPictures&) = delete;

  // The window content of the document as the image window paints it (device indices);
  // empty when it has no size.
  Raster8 Paint(const std::shared_ptr<ImageDocument>& document, const ProgramState& state) const;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};
