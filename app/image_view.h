// An image window without its drawing: the state and arithmetic behind one shown image. It
// lays the window out, keeps the view flags (flip, mirror) and the selection, and carries out
// the image commands that are not drawing: the views, crop, copy's area, the information text,
// this image's overlay switches and the histogram's areas. The window is a view over it and
// over the image document it shares with the image request and the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/busy_cursor.h"
#include "app/image_layout.h"
#include "app/image_zoom.h"
#include "app/window_font.h"
#include "imaging/image_document.h"
#include "imaging/overlays.h"
#include "imaging/view_settings.h"
#include "palette/histogram.h"
#include "report/prompt.h"

// View flag bits.
inline constexpr std::uint16_t VIEW_FLIP = 0x1;    // upside down
inline constexpr std::uint16_t VIEW_MIRROR = 0x2;  // left-right

// The lines of an annotation text (lines end with '\n'; a last line may end without).
std::vector<std::string> AnnotationLines(const std::string& annotation);

enum class CropOutcome {
  Cropped,    // the bitmap is the selected part now; lay out and resize
  Unchanged,  // the selection covers the whole image
  Refused,    // the selection misses the image (TEXT_CROP_OUTSIDE_IMAGE shown)
  Failed,     // no memory for the new bitmap ("Unable to crop image" shown)
};

class ImageView {
 public:
  explicit ImageView(std::shared_ptr<ImageDocument> document);

  ImageDocument& Document() { return *document_; }
  const ImageDocument& Document() const { return *document_; }
  const std::shared_ptr<ImageDocument>& DocumentPtr() const { return document_; }

  // Lays the window out for the fonts, the View options and the client size; frameHeight is
  // the height of the window's caption and borders (FRAME_HEIGHT_BEFORE_PAINT before the
  // first paint), frameWidth the width of its left and right borders.
  void Layout(const WindowFont& font, const WindowFont& legendFont, const ProgramOptions& options, WindowSize client,
              int frameHeight, int frameWidth = 0);
  const ImageLayout& CurrentLayout() const { return layout_; }
  // (0, 0, bitmap width, bitmap height) at creation; the image rectangle of the last paint
  // once Painted was called.
  const AreaRect& ViewRect() const { return viewRect_; }
  void Painted() { viewRect_ = layout_.imageRect; }

  // The display zoom on top of the magnification (not with Fit To Window); a crop resets it.
  DisplayZoom& Zoom() { return zoom_; }
  const DisplayZoom& Zoom() const { return zoom_; }

  // Views. Normal clears both flags and logs "Set Normal image view" when one was set, and
  // returns whether it did; flip and mirror toggle their flag and log their line.
  std::uint16_t ViewFlags() const { return viewFlags_; }
  bool SetNormalView(Reporter& reporter);
  void ToggleFlip(Reporter& reporter);
  void ToggleMirror(Reporter& reporter);

  // Selection, in window content coordinates (client point plus scroll position). A click
  // starts an empty selection; each mouse position then spans it from the click point,
  // normalised and kept within the client area as it is scrolled.
  const AreaRect& Selection() const { return selection_; }
  void SetSelection(const AreaRect& selection) { selection_ = selection; }
  void StartSelection(PixelPoint client, PixelPoint scroll);
  void TrackSelection(PixelPoint client, PixelPoint scroll, WindowSize clientSize);
  // "%dx%d": the selection's width and height.
  std::string SelectionLabel() const;

  // Copy: the selection when it is at least 1 x 1, else the whole client area, in content
  // coordinates.
  AreaRect CopyArea(PixelPoint scroll, WindowSize client) const;
  // Logs "Copied %dx%d bitmap to clipboard", or shows "Unable to copy image to clipboard".
  static void ReportCopy(Reporter& reporter, bool copied, const AreaRect& area);

  // Crop to the selection clipped to the image rectangle of the current layout: the image as
  // shown (magnified, flipped, mirrored, with its overlay) becomes the bitmap, at
  // magnification 1, in the normal view, without overlays. Logs "Crop %dx%d image bitmap to
  // %dx%d" (old height, old width, new width, new height). The busy cursor, when given, is on
  // while the new bitmap is made.
  CropOutcome Crop(Reporter& reporter, BusyCursor* busy = nullptr);
  // Whether the bitmap is a crop (its pixels no longer stand for the grid's cells).
  bool Cropped() const { return cropped_; }

  // "Image information": 15 lines; colorCount is the palette's N.
  std::string InformationText(int colorCount) const;
  // Shows it in a box captioned "Image Infomation".
  void ShowInformation(Prompt& prompt, int colorCount) const;

  // This image's overlay switch (OVERLAY_COASTLINES or OVERLAY_FIDUCIAL_LINES): flips it and
  // redraws the overlay masks (the fine one fineScale times finer). Nothing (false) when
  // overlays are not allowed.
  bool ToggleOverlay(std::uint16_t bit, const OverlayServices& services, int fineScale = 1);

  // Histogram. The window's side of an area request.
  AreaRequest AreaRequestFor(const ProgramOptions& options) const;
  // Counts the pixel values of the histogram's area and keeps the number of values in use.
  HistogramParams CountPixelValues(const ProgramOptions& options);
  // -1 until the histogram was counted.
  int ColorsUsed() const { return colorsUsed_; }
  // The pixel values of the image's data colours, which contrast functions keep to.
  DataColors ImageDataColors() const;
  // Applies params.function to the contrast area of a copy of the bitmap, within the image's
  // data colours; a refusal (TEXT_EQUALIZE_*) is shown and nothing changes; when applied, the copy
  // becomes the bitmap.
  ContrastOutcome ApplyContrast(const ProgramOptions& options, const HistogramParams& params, Reporter& reporter);

  // The bitmap pixel shown at a content position, or nothing outside the image.
  std::optional<PixelPoint> BitmapPixelAt(int x, int y) const;
  // The continuous bitmap position (pixel (i, j) spans i ... i + 1, j ... j + 1) shown at a
  // content position, also beyond the image's edges; nothing while no image is shown.
  std::optional<std::pair<double, double>> BitmapPositionAt(double x, double y) const;

  // Another drawing of the same image (a Globe window's new view): the view flags, the
  // selection and the layout stay.
  void ShowDocument(std::shared_ptr<ImageDocument> document);

 private:
  std::shared_ptr<ImageDocument> document_;
  ImageLayout layout_;
  AreaRect viewRect_;
  std::uint16_t viewFlags_ = 0;
  DisplayZoom zoom_;
  AreaRect selection_;
  PixelPoint anchor_;
  int colorsUsed_ = -1;
  bool cropped_ = false;
};
