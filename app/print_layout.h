// The print options of the Print command and where a printed window goes on the page.
#pragma once

#include <cstdint>

inline constexpr std::int16_t PRINT_WHOLE_WINDOW = 1;
inline constexpr std::int16_t PRINT_CLIENT_AREA = 2;
inline constexpr std::int16_t PRINT_BEST_FIT = 1;
inline constexpr std::int16_t PRINT_STRETCH_TO_PAGE = 2;
inline constexpr std::int16_t PRINT_SCALE = 3;

// Program-wide; the print dialog edits them.
struct PrintOptions {
  std::int16_t area = PRINT_CLIENT_AREA;
  std::int16_t fit = PRINT_BEST_FIT;
  std::int16_t xFactor = 1;  // 1..10, used with PRINT_SCALE
  std::int16_t yFactor = 1;
  bool operator==(const PrintOptions&) const = default;
};

struct PrintPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PrintPlacement&) const = default;
};

// Where an image of imageWidth x imageHeight screen pixels goes on a page of pageWidth x
// pageHeight printer dots, dotsPerPixel printer dots standing for one screen pixel:
// best fit - as large as the page allows with the image's proportions, centred across the
// page at its top; stretch to page - the whole page; scale - the image's screen size times the
// x and y factors, from the top-left corner.
PrintPlacement PlacePrint(int imageWidth, int imageHeight, int pageWidth, int pageHeight, double dotsPerPixel,
                          const PrintOptions& options);
