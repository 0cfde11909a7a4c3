// Pictures painted without a display by the program's own window code, for zeph-render: the
// whole image window's content (annotation, separator, legend bar with its labels, and the
// image) and the plot of a point through the records.
#pragma once

#include <memory>
#include <string>

#include "imaging/image_document.h"
#include "palette/raster.h"

struct PlotData;
struct ProgramState;

class WindowPictures {
 public:
  // Starts the window system offscreen when it is not running (text needs its fonts; no
  // display is needed).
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

// Writes the plot as a PNG picture at the plot window's starting size, starting the window
// system offscreen when it is not running. False when the file cannot be written.
bool WriteSeriesPicture(const PlotData& plot, const std::string& path);
