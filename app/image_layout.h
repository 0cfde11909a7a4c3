// Where an image window puts its parts: annotation, separator line, legend colour bar with its
// labels, and the image; the size the window needs to show them; its scroll ranges and the
// rules by which it follows its content when resized.
#pragma once

#include "imaging/view_settings.h"
#include "palette/histogram.h"

inline constexpr int LEGEND_BAR_WIDTH = 64;
// The legend bar is at least this high unless the image is fitted to the window.
inline constexpr int LEGEND_MIN_HEIGHT = 64;
// The height of a window's caption and borders before the window was first painted.
inline constexpr int FRAME_HEIGHT_BEFORE_PAINT = 26;
// The width of a window's left and right borders before the window was first painted.
inline constexpr int FRAME_WIDTH_BEFORE_PAINT = 8;
// The legend's explanation of the missing-data colour.
inline constexpr const char* LEGEND_MISSING_TEXT = "missing";

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct ImageLayoutInput {
  int lineHeight = 0;       // h: the window font's height plus external leading
  int charWidth = 0;        // c: its average character width
  int annotationWidth = 0;  // the widest annotation line, drawn from (c, 0)
  int labelWidth = 0;       // w: the legend label column (LegendLabelWidth)
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  int magnification = 1;  // code: 0 = "0.5", 1, 2, 3
  int zoom = 1;           // the window's display zoom, a whole factor on the magnified size
  bool fitToWindow = false;
  WindowSize client;                            // the window's client area (used by Fit To Window)
  int frameHeight = FRAME_HEIGHT_BEFORE_PAINT;  // caption and borders
  int frameWidth = 0;                           // left and right borders
  int legendLineHeight = 0;                     // the legend labels' line height
  bool missingSwatch = false;                   // the legend explains the missing-data colour
  int missingLabelWidth = 0;                    // the width of LEGEND_MISSING_TEXT in the legend font
};

struct ImageLayout {
  int separatorY = 0;      // the line across the window between annotation and image
  AreaRect legendBar;      // c, 4h, 64 wide, legendHeight high
  AreaRect labelArea;      // right of the bar, w wide, as high as the bar
  AreaRect missingSwatch;  // below the bar, as wide, h high; empty when not shown
  int legendHeight = 0;    // may be 0 or less with Fit To Window in a small window
  AreaRect imageRect;      // left, top, left + width, top + height (width, height may be <= 0)
  WindowSize content;      // what the window needs to show everything

  int ImageWidth() const { return imageRect.right - imageRect.left; }
  int ImageHeight() const { return imageRect.bottom - imageRect.top; }
};

// The layout: image and legend start at y = 4h, the separator at 4h - h/2; the legend bar at
// x = c, its labels at c + 64, the image at c + 64 + w + c. The image is the bitmap scaled by
// the magnification and the display zoom, or with Fit To Window as large as the client area
// less c on the right and at the bottom holds it at the bitmap's aspect ratio (the bar then as
// high as the image; otherwise at least 64). With a missing-data swatch, it stands h below
// the bar, h high, its label beside it (w is then at least the label's width). The content
// holds all of it with the window's borders: width is the larger of the annotation's right
// edge and the image's right edge + 2c, plus frameWidth; height is the lower of the image and
// the bar + the larger of c and the part of the bar's last label below it (half a legend
// line), or the swatch's bottom + c when it is lower, + frameHeight.
ImageLayout ComputeImageLayout(const ImageLayoutInput& in);

struct ScrollRanges {
  int horizontal = 0;
  int vertical = 0;
  bool operator==(const ScrollRanges&) const = default;
};

// No scrolling with Fit To Window. Otherwise content width less the outer width (Auto-resize
// on) or the client width (off), and content height less the outer height (on) or the client
// height and 26 more (off); never below 0.
ScrollRanges ComputeScrollRanges(const ImageLayout& layout, const ProgramOptions& options, WindowSize outer,
                                 WindowSize client);

// While Auto-resize is on, Fit To Window is off and resizing is allowed (the window is not
// being maximised), the window's smallest and largest size are both the content size.
bool TrackingSizeFixed(const ProgramOptions& options, bool resizeAllowed);

// Resizing to the content happens when forced or when the outer size differs from it.
bool NeedsResizeToContent(bool forced, WindowSize outer, const ImageLayout& layout);

enum class SizeChange { Minimized, Restored, Other };
enum class SizeChangeAction { None, ResizeToContent, Refit };

// A minimise does nothing; a restore while the tracking size is fixed resizes to the content;
// anything else refits.
SizeChangeAction ActionForSizeChange(SizeChange change, const ProgramOptions& options, bool resizeAllowed);
