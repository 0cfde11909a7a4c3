#include "app/window_raster.h"

#include <algorithm>
#include <cstring>

#include "app/legend_labels.h"

namespace {

// Inverts (index i becomes 255 - i) left <= x < right, top <= y < bottom, clipped.
void InvertRect(Raster8& raster, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, raster.Width());
  bottom = std::min(bottom, raster.Height());
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* row = raster.Row(y);
    for (int x = left; x < right; ++x) row[x] = static_cast<std::uint8_t>(255 - row[x]);
  }
}

// The four 1-pixel edges of r inverted, each pixel once; r is offset by (dx, dy).
void InvertFrame(Raster8& raster, const AreaRect& r, int dx, int dy) {
  const int l = r.left + dx, t = r.top + dy, rt = r.right + dx, b = r.bottom + dy;
  InvertRect(raster, l, t, rt, t + 1);
  if (b - 1 > t) InvertRect(raster, l, b - 1, rt, b);
  InvertRect(raster, l, t + 1, l + 1, b - 1);
  if (rt - 1 > l) InvertRect(raster, rt - 1, t + 1, rt, b - 1);
}

// The part of the shown image (the bitmap stretched nearest-neighbour to width x height, its
// overlay by exclusive-or, flipped and mirrored, exactly as ShownImage makes it) that lies in
// the window area, copied to its place there. Only the pixels in the area are worked out, so a
// deeply zoomed image costs no more than the window shows.
void BlitShownPart(Raster8& raster, const ImageDocument& document, int width, int height, bool flip, bool mirror,
                   int left, int top, bool withOverlay) {
  const Raster8& source = document.bitmap;
  if (width <= 0 || height <= 0 || source.Empty()) return;
  const int x0 = std::max(left, 0), x1 = std::min(left + width, raster.Width());
  const int y0 = std::max(top, 0), y1 = std::min(top + height, raster.Height());
  if (x1 <= x0 || y1 <= y0) return;
  const OverlayMask& overlay = document.overlay;
  const bool xor_ = withOverlay && document.overlayFlags != 0 && !overlay.Empty();
  const int columns = x1 - x0;
  std::vector<int> sourceColumn(static_cast<std::size_t>(columns));
  std::vector<int> overlayColumn(xor_ ? static_cast<std::size_t>(columns) : 0);
  for (int i = 0; i < columns; ++i) {
    int x = x0 + i - left;
    if (mirror) x = width - 1 - x;
    sourceColumn[i] = static_cast<int>(static_cast<long long>(x) * source.Width() / width);
    if (xor_) overlayColumn[i] = static_cast<int>(static_cast<long long>(x) * overlay.Width() / width);
  }
  for (int wy = y0; wy < y1; ++wy) {
    int y = wy - top;
    if (flip) y = height - 1 - y;
    const std::uint8_t* from = source.Row(static_cast<int>(static_cast<long long>(y) * source.Height() / height));
    std::uint8_t* to = raster.Row(wy) + x0;
    for (int i = 0; i < columns; ++i) to[i] = from[sourceColumn[i]];
    if (xor_) {
      const std::uint8_t* bits = overlay.Row(static_cast<int>(static_cast<long long>(y) * overlay.Height() / height));
      for (int i = 0; i < columns; ++i)
        if (bits[overlayColumn[i]]) to[i] = static_cast<std::uint8_t>(255 - to[i]);
    }
  }
}

// Whether the document has overlays drawn scale times finer than its bitmap.
bool HasFineOverlay(const ImageDocument& document, int scale) {
  const OverlayMask& fine = document.fineOverlay;
  return scale > 1 && document.overlayFlags != 0 && !fine.Empty() && fine.Width() == document.bitmap.Width() * scale &&
         fine.Height() == document.bitmap.Height() * scale;
}

// The fine overlay over the shown image (width x height window pixels at (left, top), flipped
// and mirrored as shown) of an area composed scale times larger, by exclusive-or, each device
// pixel from the mask's nearest pixel.
void XorFineOverlay(Raster8& raster, const ImageDocument& document, int width, int height, bool flip, bool mirror,
                    int left, int top, int scale) {
  const OverlayMask& fine = document.fineOverlay;
  width *= scale;
  height *= scale;
  left *= scale;
  top *= scale;
  const int x0 = std::max(left, 0), x1 = std::min(left + width, raster.Width());
  const int y0 = std::max(top, 0), y1 = std::min(top + height, raster.Height());
  if (width <= 0 || height <= 0 || x1 <= x0 || y1 <= y0) return;
  std::vector<int> fineColumn(static_cast<std::size_t>(x1 - x0));
  for (int i = 0; i < x1 - x0; ++i) {
    int x = x0 + i - left;
    if (mirror) x = width - 1 - x;
    fineColumn[i] = static_cast<int>(static_cast<long long>(x) * fine.Width() / width);
  }
  for (int wy = y0; wy < y1; ++wy) {
    int y = wy - top;
    if (flip) y = height - 1 - y;
    const std::uint8_t* bits = fine.Row(static_cast<int>(static_cast<long long>(y) * fine.Height() / height));
    std::uint8_t* to = raster.Row(wy) + x0;
    for (int i = 0; i < x1 - x0; ++i)
      if (bits[fineColumn[i]]) to[i] = static_cast<std::uint8_t>(255 - to[i]);
  }
}

}  // namespace

WindowPaint MakeWindowPaint(const WindowFont& font, const WindowFont& legendFont, const ImagePalette& palette,
                            const ProgramOptions& options, bool selectionFrame) {
  WindowPaint paint;
  paint.font = &font;
  paint.legendFont = &legendFont;
  paint.strip = &palette.Strip();
  paint.colorCount = palette.ColorCount();
  paint.drawDimensions = options.drawDimensions;
  paint.selectionFrame = selectionFrame;
  return paint;
}

namespace {

// A text of the window: its top-left corner in the area (window pixels) and its font.
void StampText(Raster8& raster, const WindowFont& font, std::string_view text, int x, int y, int scale) {
  StampOverlay(raster, font.RenderScaledText(text, scale), x * scale, y * scale, DEVICE_INDEX_BLACK);
}

// The image (its overlay too, unless withOverlay is false), the legend bar and the
// missing-data swatch (without their texts).
void PaintImageAndLegend(Raster8& raster, const ImageView& view, const WindowPaint& paint, int dx, int dy,
                         bool withOverlay) {
  const ImageLayout& layout = view.CurrentLayout();
  const ImageDocument& document = view.Document();
  if (layout.ImageWidth() > 0 && layout.ImageHeight() > 0) {
    BlitShownPart(raster, document, layout.ImageWidth(), layout.ImageHeight(), view.ViewFlags() & VIEW_FLIP,
                  view.ViewFlags() & VIEW_MIRROR, layout.imageRect.left + dx, layout.imageRect.top + dy, withOverlay);
  }
  // The legend bar: palette index 0 at the top, N rows stretched over the bar's height.
  const PaletteStrip* strip = paint.strip;
  const int n = strip ? std::min(paint.colorCount, static_cast<int>(strip->pixels.size())) : 0;
  if (layout.legendHeight > 0 && n > 0) {
    for (int y = 0; y < layout.legendHeight; ++y) {
      const int row = layout.legendBar.top + y + dy;
      if (row < 0 || row >= raster.Height()) continue;
      const int i = static_cast<int>(static_cast<long long>(y) * n / layout.legendHeight);
      raster.FillSpan(row, layout.legendBar.left + dx, layout.legendBar.right + dx,
                      strip->pixels[static_cast<std::size_t>(i)]);
    }
  }
  // The missing-data swatch below the bar, framed in black.
  const AreaRect& swatch = layout.missingSwatch;
  for (int y = swatch.top; !swatch.IsEmpty() && y < swatch.bottom; ++y) {
    const int row = y + dy;
    if (row < 0 || row >= raster.Height()) continue;
    const bool edge = y == swatch.top || y == swatch.bottom - 1;
    raster.FillSpan(row, swatch.left + dx, swatch.right + dx, DEVICE_INDEX_BLACK);
    if (!edge) raster.FillSpan(row, swatch.left + 1 + dx, swatch.right - 1 + dx, DEVICE_INDEX_MISSING);
  }
}

// The legend's value labels beside the bar, the swatch's label, and the annotation from
// (c, 0), one line after the other; positions in window pixels, drawn scale times larger.
void StampTexts(Raster8& raster, const ImageView& view, const WindowPaint& paint, int dx, int dy, int scale) {
  const ImageLayout& layout = view.CurrentLayout();
  if (const WindowFont* legend = paint.legendFont) {
    const ViewSettings& s = view.Document().settings;
    if (layout.legendHeight > 0) {
      for (const LegendLabel& label : LegendLabels(s.scaleMin, s.scaleMax, layout.labelArea, legend->LineHeight()))
        StampText(raster, *legend, label.text, label.x + dx, label.y + dy, scale);
    }
    const AreaRect& swatch = layout.missingSwatch;
    // Set off from the swatch as the value labels are from the bar by their tick.
    if (!swatch.IsEmpty())
      StampText(raster, *legend, LEGEND_MISSING_TEXT, layout.labelArea.left + legend->TextWidth("- ") + dx,
                swatch.top + (swatch.Height() - legend->LineHeight()) / 2 + dy, scale);
  }
  if (const WindowFont* font = paint.font) {
    int y = 0;
    for (const std::string& line : AnnotationLines(view.Document().annotation)) {
      StampText(raster, *font, line, font->AverageCharWidth() + dx, y + dy, scale);
      y += font->LineHeight();
    }
  }
}

// The separator line across, and the selection frame inverted.
void PaintSeparatorAndSelection(Raster8& raster, const ImageView& view, const WindowPaint& paint, int dx, int dy) {
  const int separator = view.CurrentLayout().separatorY + dy;
  if (separator >= 0 && separator < raster.Height()) raster.FillSpan(separator, 0, raster.Width(), DEVICE_INDEX_BLACK);
  const AreaRect& selection = view.Selection();
  if (paint.selectionFrame && !selection.IsEmpty()) InvertFrame(raster, selection, dx, dy);
}

// The selection's size label, combined by exclusive-or in the selection's middle.
void XorSelectionLabel(Raster8& raster, const ImageView& view, const WindowPaint& paint, int dx, int dy, int scale) {
  const AreaRect& selection = view.Selection();
  if (!paint.selectionFrame || selection.IsEmpty() || !paint.drawDimensions || !paint.font) return;
  const std::string text = view.SelectionLabel();
  const OverlayMask label = paint.font->RenderScaledText(text, scale);
  const int x = selection.left + (selection.Width() - paint.font->TextWidth(text)) / 2;
  const int y = selection.top + (selection.Height() - paint.font->LineHeight()) / 2;
  ApplyOverlayXor(raster, label, (x + dx) * scale, (y + dy) * scale);
}

}  // namespace

Raster8 ComposeWindowArea(const ImageView& view, const AreaRect& area, const WindowPaint& paint) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return Raster8();
  Raster8 raster(width, height, DEVICE_INDEX_WHITE);
  const int dx = -area.left;
  const int dy = -area.top;
  const int scale = std::max(paint.deviceScale, 1);
  const bool fineOverlay = HasFineOverlay(view.Document(), scale);
  PaintImageAndLegend(raster, view, paint, dx, dy, !fineOverlay);
  if (scale == 1) {
    StampTexts(raster, view, paint, dx, dy, 1);
    PaintSeparatorAndSelection(raster, view, paint, dx, dy);
  } else {
    // Shapes and the image block by block, overlays and texts drawn at the device's size.
    PaintSeparatorAndSelection(raster, view, paint, dx, dy);
    raster = Enlarge(raster, scale);
    if (fineOverlay) {
      const ImageLayout& layout = view.CurrentLayout();
      XorFineOverlay(raster, view.Document(), layout.ImageWidth(), layout.ImageHeight(), view.ViewFlags() & VIEW_FLIP,
                     view.ViewFlags() & VIEW_MIRROR, layout.imageRect.left + dx, layout.imageRect.top + dy, scale);
    }
    StampTexts(raster, view, paint, dx, dy, scale);
  }
  XorSelectionLabel(raster, view, paint, dx, dy, scale);
  return raster;
}
