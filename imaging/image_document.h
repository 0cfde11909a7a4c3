// One made image, as the image window shows it: the bitmap of device indices, the overlay
// mask, the magnification, the annotation and title, a copy of the settings the image was
// made with and its own map projection. The image request and the renderer fill it; the
// window is a view over it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "imaging/projections.h"
#include "imaging/view_settings.h"
#include "palette/device_palette.h"
#include "palette/raster.h"

struct ImageDocument {
  Raster8 bitmap;       // device indices, rows from the top, rows padded to even length
  OverlayMask overlay;  // coastlines and fiducial lines; empty when none was drawn
  // The same overlays drawn a whole number of times finer than the bitmap, for a screen with
  // that many device pixels to a window pixel; empty when not drawn (the window then shows
  // `overlay` enlarged).
  OverlayMask fineOverlay;
  std::int16_t magnification = 1;   // code: 0 = "0.5", 1, 2, 3
  std::uint16_t overlayFlags = 0;   // OVERLAY_* bits of this image
  bool overlaysAllowed = true;      // cleared for as-is images and by a crop
  std::int16_t resamplingMode = 0;  // Globe styles: 0 point, 1 warp, 3 bilinear
  int mapWidth = 0;                 // drawing size of the map area (Globe styles)
  int mapHeight = 0;
  std::string annotation;   // three lines: title, pseudocolour variable, record
  std::string title;        // window caption, e.g. "SST-1-asis"
  std::string datasetName;  // the file the image came from
  // N, the data colours the image was painted with (device indices DATA_PIXEL_OFFSET ...
  // DATA_PIXEL_OFFSET + N - 1)
  int dataColorCount = DEVICE_AVAILABLE_ENTRIES;
  bool missingMasked = false;  // missing values were painted DEVICE_INDEX_MISSING, so the
                               // legend explains that colour
  ViewSettings settings;       // the choices at the moment the image was made (scale range ...
                               // for the legend)
  MapProjection projection;    // Globe styles: the projection the map and its overlays are
                               // drawn with
  std::vector<std::int32_t>
      cellIndex;  // Globe maps: the grid cell (row * columns + column) that painted each pixel, -1 none

  // A new document of the given bitmap size (filled with index 0) and magnification code.
  ImageDocument() = default;
  ImageDocument(int width, int height, std::int16_t magnificationCode);

  // Replaces the annotation text as a whole.
  void SetAnnotation(std::string text) { annotation = std::move(text); }
};

// The size the image is shown at: the bitmap size times m for m >= 1, divided by 2 - m
// (integer division) for m < 1.
int MagnifiedLength(int length, int magnificationCode);

// The image stretched (nearest neighbour) to width x height, with its overlay stretched over
// it by exclusive-or when the image's overlay flags are set, then turned upside down (flip)
// and left to right (mirror). Empty for a size that is not positive.
Raster8 ShownImage(const ImageDocument& document, int width, int height, bool flip, bool mirror);

// The image as the window shows it in its image rectangle in the normal view: the bitmap
// stretched to its display size (nearest neighbour) and, when the image's overlay flags are set
// and an overlay exists, the overlay stretched over it with exclusive-or.
Raster8 ComposeDisplayedImage(const ImageDocument& document);
