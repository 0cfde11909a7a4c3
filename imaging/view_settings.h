// The display choices an image is made with (the program keeps one set, each image a copy)
// and the options of the View and Setup menus.
#pragma once

#include <cstdint>

#include "imaging/projections.h"

// Fields in their order, with their start values.
struct ViewSettings {
  std::int32_t pseudocolorVariable = -1;  // index in the pseudocolour list; -1 = "none"
  std::int32_t latitudeVariable = -1;     // -1 = "none"
  std::int32_t longitudeVariable = -1;    // -1 = "none"
  std::int32_t recordLabelVariable = -1;  // record-label entry, "none" not counted; -1 = number
  std::int16_t magnification = 1;         // 0 = "0.5", 1 = "1", 2 = "2", 3 = "3"
  float scaleMax = 0.0f;                  // user scale range
  float scaleMin = 0.0f;
  std::int32_t currentRecord = 0;                         // zero-based
  bool useDefaultRange = true;                            // scale range from the variable's attributes
  double centerLatitude = 38.0;                           // degrees, -90..90
  double centerLongitude = -78.0;                         // degrees, -180..180
  double scale = 1.0;                                     // 1..10
  std::int16_t projectionType = PROJECTION_ORTHOGRAPHIC;  // PROJECTION_*
  std::int16_t mapWidth = 340;                            // pixels, 100..800
  std::int16_t mapHeight = 340;                           // pixels, 100..800
  std::int16_t renderingStyle = 0;                        // 0 as is, 1 point, 2 warp, 3 smoothed, 4 bilinear
};

inline constexpr std::int16_t STYLE_AS_IS = 0;
inline constexpr std::int16_t STYLE_GLOBE_POINT = 1;
inline constexpr std::int16_t STYLE_GLOBE_WARP = 2;
inline constexpr std::int16_t STYLE_GLOBE_SMOOTHED = 3;
inline constexpr std::int16_t STYLE_GLOBE_BILINEAR = 4;

// Overlay word bits.
inline constexpr std::uint16_t OVERLAY_COASTLINES = 0x1;
inline constexpr std::uint16_t OVERLAY_FIDUCIAL_LINES = 0x2;

// The options beside the record, each on or off, toggled from the View menu, and the overlay
// word.
struct ProgramOptions {
  bool drawDimensions = true;  // size label in the selection; "View"/"DrawDims"
  bool autoResize = true;
  bool fitToWindow = false;
  std::uint16_t overlays = 0;  // OVERLAY_* bits
  bool maskFill = true;        // show missing values as missing; "View"/"MaskFill"
};
