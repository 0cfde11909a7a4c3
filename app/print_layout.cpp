/*
 * Places a printed window on the page for the three fit modes; a size of zero or less on any side
 * gives an all-zero placement.
 */
#include "app/print_layout.h"

#include <algorithm>

PrintPlacement PlacePrint(int imageWidth, int imageHeight, int pageWidth, int pageHeight, double dotsPerPixel,
                          const PrintOptions& options) {
  if (imageWidth <= 0 || imageHeight <= 0 || pageWidth <= 0 || pageHeight <= 0) return {};
  switch (options.fit) {
    case PRINT_STRETCH_TO_PAGE: return {0, 0, pageWidth, pageHeight};
    case PRINT_SCALE:
      return {0, 0, static_cast<int>(imageWidth * dotsPerPixel * options.xFactor),
              static_cast<int>(imageHeight * dotsPerPixel * options.yFactor)};
    default: {
      // Compared in 64 bits: which side of the page limits the image.
      const long long across = static_cast<long long>(pageWidth) * imageHeight;
      const long long down = static_cast<long long>(pageHeight) * imageWidth;
      int width, height;
      if (across <= down) {
        width = pageWidth;
        height = static_cast<int>(static_cast<long long>(pageWidth) * imageHeight / imageWidth);
      } else {
        height = pageHeight;
        width = static_cast<int>(static_cast<long long>(pageHeight) * imageWidth / imageHeight);
      }
      return {(pageWidth - width) / 2, 0, width, height};
    }
  }
}
