// What an image window shows, as device indices: the image at its display size in its view,
// and any part of the window's content (annotation, separator, legend bar and labels, image,
// selection frame) on the white background. The window maps these indices through the device
// palette at each paint; copying, cropping and saving take the same pixels.
#pragma once

#include "app/image_view.h"
#include "app/window_font.h"
#include "imaging/image_document.h"
#include "imaging/view_settings.h"
#include "palette/image_palette.h"
#include "palette/raster.h"

// What paints the window besides the view: its fonts, the palette strip with N colours in
// use, and the options of the selection frame.
struct WindowPaint {
  const WindowFont* font = nullptr;        // annotation and selection label
  const WindowFont* legendFont = nullptr;  // legend labels
  const PaletteStrip* strip = nullptr;
  int colorCount = 0;          // N
  bool drawDimensions = true;  // the "%dx%d" label in the selection
  bool selectionFrame = true;  // false: as copied or cropped (frame erased)
  // Device pixels per window pixel, a whole number: above 1 the area is composed that many
  // times larger, shapes and the image enlarged block by block, texts drawn at that size.
  int deviceScale = 1;
};

// The paint of a window in these fonts with the palette's strip and colours and the options'
// selection label.
WindowPaint MakeWindowPaint(const WindowFont& font, const WindowFont& legendFont, const ImagePalette& palette,
                            const ProgramOptions& options, bool selectionFrame);

// The content rectangle area (content coordinates) of the window as it is painted with the
// view's current layout: white background, black text and lines, the legend bar as the strip
// of palette indices, the image, and the selection frame inverted (its label by exclusive-or).
// With a device scale above 1 the result is that many times wider and higher.
Raster8 ComposeWindowArea(const ImageView& view, const AreaRect& area, const WindowPaint& paint);
