// What lies under the mouse in an image window: the grid cell a position of the image shows,
// its value with the variable's units, and its latitude and longitude when those variables
// were chosen for the image. Values are read from the open file through the library.
#pragma once

#include <optional>
#include <string>

#include "app/image_view.h"
#include "imaging/dataset.h"

struct ValueReadout {
  int row = 0;        // grid row (first dimension), zero-based
  int column = 0;     // grid column (second dimension), zero-based
  std::string value;  // the value as text
  std::string units;  // the variable's "UNITS" entry; empty when it has none
  bool hasPosition = false;
  double latitude = 0.0;
  double longitude = 0.0;

  // "Row %d, column %d: VALUE UNITS", then "  (latitude %g, longitude %g)" when known.
  std::string Text() const;
};

// The grid cell shown at a content position of the view: for an image as stored in the file
// the bitmap pixel is the cell; for a map the document's cell index says which cell painted
// the pixel. Nothing outside the image, over an unpainted map pixel, or once the image was
// cropped.
std::optional<PixelPoint> GridCellAt(const ImageView& view, int columns, int x, int y);

// The read-out at a content position, read from dataset when it is the file the image was
// made from and still open. Nothing where GridCellAt gives nothing or the value cannot be
// read.
std::optional<ValueReadout> ReadValueAt(const ImageView& view, const Dataset& dataset, int x, int y);
