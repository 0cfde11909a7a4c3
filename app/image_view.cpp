/*
 * ImageView pairs a shared ImageDocument with the view state of one window: layout, flip and
 * mirror flags, a selection in content coordinates, zoom and a colours-used count. Layout must run
 * before Crop, the area requests, the hit tests and InformationText, since they all read layout_.
 * The selection is started and tracked in content coordinates and feeds CopyArea, Crop and the
 * histogram and contrast requests. Crop replaces the document's bitmap with the pixels as shown
 * and resets flags, selection and zoom to match.
 */
#include "app/image_view.h"

#include <algorithm>
#include <new>

#include "app/legend_labels.h"
#include "app/window_raster.h"
#include "imaging/image_request.h"
#include "report/format_text.h"
#include "report/messages.h"
#include "report/string_table.h"

namespace {

// Errors here are shown with the stop icon.
constexpr MessageLevel ERROR_STOP = MSG_ERROR | MSG_STOP_ICON;
// Each piece of the information text is at most this long.
constexpr std::size_t INFORMATION_PIECE_MAX = 80;

AreaRect Intersect(const AreaRect& a, const AreaRect& b) {
  return AreaRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

// Clips each piece to 80 characters so one long dataset name cannot stretch the information box.
void AppendPiece(std::string& text, const std::string& piece) {
  text.append(piece, 0, std::min(piece.size(), INFORMATION_PIECE_MAX));
}

// Left-justifies the label in 30 columns and ends it with a tab, matching the %-30s\t lines below.
std::string Label(const char* name) { return FormatText("%-30s\t", name); }

}  // namespace

// Splits on \n and strips a trailing \r, so CRLF text measures the same; a final newline adds no
// empty line, but "a\n\nb" yields an empty middle line.
std::vector<std::string> AnnotationLines(const std::string& annotation) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < annotation.size()) {
    std::size_t end = annotation.find('\n', start);
    if (end == std::string::npos) end = annotation.size();
    std::string line = annotation.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A null document is replaced by an empty one, so later calls can dereference document_ without
// checks; the view rectangle starts as the whole bitmap.
ImageView::ImageView(std::shared_ptr<ImageDocument> document) : document_(std::move(document)) {
  if (!document_) document_ = std::make_shared<ImageDocument>();
  viewRect_ = {0, 0, document_->bitmap.Width(), document_->bitmap.Height()};
}

void ImageView::Layout(const WindowFont& font, const WindowFont& legendFont, const ProgramOptions& options,
                       WindowSize client, int frameHeight, int frameWidth) {
  // Gathers every input of ComputeImageLayout from the fonts, document and options; Crop, the area
  // requests, the hit tests and the information text read the result, so Layout must run again
  // when any of these inputs change.
  ImageLayoutInput in;
  in.lineHeight = font.LineHeight();
  in.charWidth = font.AverageCharWidth();
  for (const std::string& line : AnnotationLines(document_->annotation))
    in.annotationWidth = std::max(in.annotationWidth, font.TextWidth(line));
  in.labelWidth = LegendLabelWidth(legendFont, document_->settings.scaleMin, document_->settings.scaleMax);
  in.bitmapWidth = document_->bitmap.Width();
  in.bitmapHeight = document_->bitmap.Height();
  in.magnification = document_->magnification;
  in.zoom = zoom_.Factor();
  in.fitToWindow = options.fitToWindow;
  in.client = client;
  in.frameHeight = frameHeight;
  in.frameWidth = frameWidth;
  in.legendLineHeight = legendFont.LineHeight();
  in.missingSwatch = document_->missingMasked;
  // Measures "- missing" so the label column widens to hold the swatch's label when missing values
  // are masked.
  in.missingLabelWidth = legendFont.TextWidth(std::string("- ") + LEGEND_MISSING_TEXT);
  layout_ = ComputeImageLayout(in);
}

bool ImageView::SetNormalView(Reporter& reporter) {
  // Returns false when neither flip nor mirror is set, so nothing is logged.
  if (viewFlags_ == 0) return false;
  viewFlags_ = 0;
  reporter.LogLine("Set Normal image view");
  return true;
}

void ImageView::ToggleFlip(Reporter& reporter) {
  // XOR makes a second flip undo the first.
  viewFlags_ ^= VIEW_FLIP;
  reporter.LogLine("Set Flip image view");
}

void ImageView::ToggleMirror(Reporter& reporter) {
  viewFlags_ ^= VIEW_MIRROR;
  reporter.LogLine("Set Mirror image view");
}

void ImageView::StartSelection(PixelPoint client, PixelPoint scroll) {
  // Stored in content coordinates (client point plus scroll offset), so the selection stays on the
  // image while the window scrolls.
  anchor_ = {client.x + scroll.x, client.y + scroll.y};
  selection_ = {anchor_.x, anchor_.y, anchor_.x, anchor_.y};
}

void ImageView::TrackSelection(PixelPoint client, PixelPoint scroll, WindowSize clientSize) {
  const int x = client.x + scroll.x;
  const int y = client.y + scroll.y;
  // Normalising against the anchor lets the drag go in any direction: anchor (50, 50) and pointer
  // (20, 80) give (20, 50)-(50, 80).
  AreaRect r{std::min(anchor_.x, x), std::min(anchor_.y, y), std::max(anchor_.x, x), std::max(anchor_.y, y)};
  // Kept within what the client area shows at this scroll position.
  const int right = scroll.x + clientSize.width;
  const int bottom = scroll.y + clientSize.height;
  // Each edge is clamped to the visible part; with scroll (0, 0) and a 300x200 client, a drag to
  // (350, -10) ends at x 300 and y 0.
  r.left = std::clamp(r.left, scroll.x, right);
  r.right = std::clamp(r.right, scroll.x, right);
  r.top = std::clamp(r.top, scroll.y, bottom);
  r.bottom = std::clamp(r.bottom, scroll.y, bottom);
  selection_ = r;
}

std::string ImageView::SelectionLabel() const {
  return FormatText("%dx%d", selection_.right - selection_.left, selection_.bottom - selection_.top);
}

AreaRect ImageView::CopyArea(PixelPoint scroll, WindowSize client) const {
  // A selection at least one pixel wide and high is copied; otherwise the whole visible client
  // area is.
  if (selection_.right - selection_.left >= 1 && selection_.bottom - selection_.top >= 1) return selection_;
  return {scroll.x, scroll.y, scroll.x + client.width, scroll.y + client.height};
}

void ImageView::ReportCopy(Reporter& reporter, bool copied, const AreaRect& area) {
  if (copied) {
    reporter.LogLine(FormatText("Copied %dx%d bitmap to clipboard", area.right - area.left, area.bottom - area.top));
  } else {
    ShowMessage(reporter, "Unable to copy image to clipboard", ERROR_STOP);
  }
}

CropOutcome ImageView::Crop(Reporter& reporter, BusyCursor* busy) {
  const AreaRect& image = layout_.imageRect;
  // The selection is cut to the image rectangle first, so dragging past its edges still crops.
  const AreaRect clipped = Intersect(selection_, image);
  if (clipped.IsEmpty()) {
    ShowRefusal(reporter, {TEXT_CROP_OUTSIDE_IMAGE, LoadText(TEXT_CROP_OUTSIDE_IMAGE), ERROR_STOP});
    return CropOutcome::Refused;
  }
  // A selection covering the whole image changes nothing and returns before any work or logging.
  if (clipped.Width() == layout_.ImageWidth() && clipped.Height() == layout_.ImageHeight())
    return CropOutcome::Unchanged;

  ImageDocument& d = *document_;
  // Without a program busy cursor a local count-only one stands in, so the scope always has a
  // cursor; the busy cursor lasts until any return below.
  BusyCursor idle;
  BusyCursorScope waiting(busy ? *busy : idle);
  Raster8 cropped;
  try {
    // Pixels come from ShownImage at the layout's image size with the current flip and mirror
    // flags, so the crop matches what is on screen.
    const Raster8 shown =
        ShownImage(d, layout_.ImageWidth(), layout_.ImageHeight(), viewFlags_ & VIEW_FLIP, viewFlags_ & VIEW_MIRROR);
    cropped = Raster8(clipped.Width(), clipped.Height());
    for (int y = 0; y < clipped.Height(); ++y) {
      // Offsets are relative to the image rectangle: a clip starting at (130, 60) over an image at
      // (120, 40) reads row 20 + y from column 10.
      const std::uint8_t* from = shown.Row(clipped.top - image.top + y) + (clipped.left - image.left);
      std::copy(from, from + clipped.Width(), cropped.Row(y));
    }
  } catch (const std::bad_alloc&) {
    // An allocation failure leaves the document untouched, since it is changed only after the
    // copy.
    ShowMessage(reporter, "Unable to crop image", ERROR_STOP);
    return CropOutcome::Failed;
  }
  reporter.LogLine(FormatText("Crop %dx%d image bitmap to %dx%d", d.bitmap.Height(), d.bitmap.Width(), clipped.Width(),
                              clipped.Height()));
  d.bitmap = std::move(cropped);
  // Magnification resets to 1 and the overlays, their masks and the cell index are dropped;
  // overlaysAllowed false makes ToggleOverlay refuse afterwards.
  d.magnification = 1;
  d.overlayFlags = 0;
  d.overlaysAllowed = false;
  d.overlay = OverlayMask();
  d.fineOverlay = OverlayMask();
  d.cellIndex.clear();
  // The new bitmap holds the image as it was shown, so it is shown as it is now.
  viewFlags_ = 0;
  selection_ = {};
  cropped_ = true;
  zoom_.Reset();  // the crop holds the pixels as they were shown, zoom included
  return CropOutcome::Cropped;
}

std::string ImageView::InformationText(int colorCount) const {
  const ImageDocument& d = *document_;
  std::string text;
  AppendPiece(text, Label("HVX dataset:"));
  AppendPiece(text, d.datasetName.empty() ? std::string("none") : d.datasetName);
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t%d %d", "Window dimensions:", layout_.content.height, layout_.content.width));
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t%d %d", "Image dimensions:", d.bitmap.Width(), d.bitmap.Height()));
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t%d", "Magnification:", static_cast<int>(d.magnification)));
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t(%d,%d)-(%d,%d)", "View rectangle:", viewRect_.left, viewRect_.top,
                               viewRect_.right, viewRect_.bottom));
  text += '\n';
  const AreaRect& r = layout_.imageRect;
  AppendPiece(text, FormatText("%-30s\t(%d %d)-(%d %d)", "Image rectangle:", r.left, r.top, r.right, r.bottom));
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t(%d,%d)-(%d,%d)", "Clip rectangle:", selection_.left, selection_.top,
                               selection_.right, selection_.bottom));
  text += '\n';
  AppendPiece(text,
              FormatText("latitude/longitude:    \t%lg %lg", d.settings.centerLatitude, d.settings.centerLongitude));
  text += '\n';
  AppendPiece(text, FormatText("projected scale:       \t%lg", d.settings.scale));
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t%s", "coast lines:", (d.overlayFlags & OVERLAY_COASTLINES) ? "YES" : "NO"));
  text += '\n';
  AppendPiece(text,
              FormatText("%-30s\t%s", "fiducial lines:", (d.overlayFlags & OVERLAY_FIDUCIAL_LINES) ? "YES" : "NO"));
  text += '\n';
  // The legend value is the height of the legend colour bar in pixels.
  AppendPiece(text, FormatText("legend: %d  min: %g  max: %g", layout_.legendHeight,
                               static_cast<double>(d.settings.scaleMin), static_cast<double>(d.settings.scaleMax)));
  text += '\n';
  AppendPiece(text, FormatText("%-30s\t%d", "palette size:", colorCount));
  text += '\n';
  AppendPiece(text, Label("colors used:"));
  // A negative colorsUsed_ is shown as not computed; CountPixelValues sets it.
  AppendPiece(text, colorsUsed_ < 0 ? std::string("not computed") : FormatText("%d", colorsUsed_));
  text += '\n';
  AppendPiece(text, Label("Rotation:"));
  std::string rotation;
  if (viewFlags_ & VIEW_FLIP) rotation += "FLIP ";
  if (viewFlags_ & VIEW_MIRROR) rotation += "MIRROR";
  AppendPiece(text, rotation.empty() ? std::string("none") : rotation);
  return text;
}

void ImageView::ShowInformation(Prompt& prompt, int colorCount) const {
  PromptMessage box;
  box.caption = "Image Infomation";
  box.text = InformationText(colorCount);
  box.buttons = PromptButtons::Ok;
  prompt.Ask(box);
}

bool ImageView::ToggleOverlay(std::uint16_t bit, const OverlayServices& services, int fineScale) {
  ImageDocument& d = *document_;
  // Returns false without flipping anything when overlays are not allowed, as after a crop;
  // otherwise the masks are redrawn for the new flags.
  if (!d.overlaysAllowed) return false;
  d.overlayFlags ^= bit;
  DrawDocumentOverlayMasks(d, fineScale, services);
  return true;
}

AreaRequest ImageView::AreaRequestFor(const ProgramOptions& options) const {
  AreaRequest request;
  request.selection = selection_;
  request.imageRect = layout_.imageRect;
  // A zoomed image: the selection and the image rectangle measured as if unzoomed, so that
  // the magnification alone turns them into bitmap pixels.
  const int z = options.fitToWindow ? 1 : zoom_.Factor();
  // With z = 2 and an image from x 100 to 500, the right edge becomes 100 + 400 / 2 = 300; Fit To
  // Window ignores the zoom.
  if (z > 1) {
    const AreaRect& r = layout_.imageRect;
    const auto unzoom = [z](int at, int origin) { return origin + (at - origin) / z; };
    request.imageRect = {r.left, r.top, unzoom(r.right, r.left), unzoom(r.bottom, r.top)};
    if (!selection_.IsEmpty())
      request.selection = {unzoom(selection_.left, r.left), unzoom(selection_.top, r.top),
                           unzoom(selection_.right, r.left), unzoom(selection_.bottom, r.top)};
  }
  request.magnification = document_->magnification;
  request.fitToWindow = options.fitToWindow;
  request.flippedOrMirrored = viewFlags_ != 0;
  return request;
}

HistogramParams ImageView::CountPixelValues(const ProgramOptions& options) {
  HistogramParams params;
  const Raster8& bitmap = document_->bitmap;
  // Counts over the area derived from the selection and image rectangle, and keeps the colour
  // count for InformationText.
  const AreaRect area = HistogramArea(AreaRequestFor(options), bitmap.Width(), bitmap.Height());
  colorsUsed_ = CountHistogram(bitmap, area, params);
  return params;
}

DataColors ImageView::ImageDataColors() const { return DataColorsOf(document_->dataColorCount); }

ContrastOutcome ImageView::ApplyContrast(const ProgramOptions& options, const HistogramParams& params,
                                         Reporter& reporter) {
  // The contrast works on a copy, and the bitmap is replaced only when it was applied, so a
  // refusal or failure leaves it as it was.
  Raster8 pixels = document_->bitmap;
  std::optional<Refusal> refusal;
  const ContrastOutcome outcome =
      ApplyContrastFunction(AreaRequestFor(options), params, pixels, refusal, ImageDataColors());
  if (outcome == ContrastOutcome::Refused && refusal) ShowRefusal(reporter, *refusal);
  if (outcome == ContrastOutcome::Applied) document_->bitmap = std::move(pixels);
  return outcome;
}

std::optional<PixelPoint> ImageView::BitmapPixelAt(int x, int y) const {
  const AreaRect& r = layout_.imageRect;
  const int width = layout_.ImageWidth();
  const int height = layout_.ImageHeight();
  const Raster8& bitmap = document_->bitmap;
  if (width <= 0 || height <= 0 || bitmap.Empty()) return std::nullopt;
  // Only points inside the image rectangle map to a pixel; the right and bottom edges are outside.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return std::nullopt;
  // For a 400-wide image of a 200-wide bitmap, x offset 399 maps to 399 * 200 / 400 = 199.
  int dx = x - r.left;
  int dy = y - r.top;
  // Mirror and flip are undone first, so a point on screen maps back to the stored pixel.
  if (viewFlags_ & VIEW_MIRROR) dx = width - 1 - dx;
  if (viewFlags_ & VIEW_FLIP) dy = height - 1 - dy;
  // The nearest-neighbour stretch's own mapping.
  return PixelPoint{static_cast<int>(static_cast<long long>(dx) * bitmap.Width() / width),
                    static_cast<int>(static_cast<long long>(dy) * bitmap.Height() / height)};
}

std::optional<std::pair<double, double>> ImageView::BitmapPositionAt(double x, double y) const {
  const AreaRect& r = layout_.imageRect;
  const int width = layout_.ImageWidth();
  const int height = layout_.ImageHeight();
  const Raster8& bitmap = document_->bitmap;
  // Unlike BitmapPixelAt, points outside the image are not rejected and the result is fractional,
  // in bitmap pixel units.
  if (width <= 0 || height <= 0 || bitmap.Empty()) return std::nullopt;
  double dx = (x - r.left) / width;
  double dy = (y - r.top) / height;
  if (viewFlags_ & VIEW_MIRROR) dx = 1.0 - dx;
  if (viewFlags_ & VIEW_FLIP) dy = 1.0 - dy;
  return std::pair{dx * bitmap.Width(), dy * bitmap.Height()};
}

void ImageView::ShowDocument(std::shared_ptr<ImageDocument> document) {
  // A null document is ignored, keeping the view's document non-null.
  if (document) document_ = std::move(document);
}
