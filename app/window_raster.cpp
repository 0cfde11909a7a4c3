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
                   int left, int top) {
  const Raster8& source = document.bitmap;
  if (width <= 0 || height <= 0 || source.Empty()) return;
  const int x0 = std::max(left, 0), x1 = std::min(left + width, raster.Width());
  const int y0 = std::max(top, 0), y1 = std::min(top + height, raster.Height());
  if (x1 <= x0 || y1 <= y0) return;
  const OverlayMask& overlay = document.overlay;
  const bool xor_ = document.overlayFlags != 0 && !overlay.Empty();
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

Raster8 ComposeWindowArea(const ImageView& view, const AreaRect& area, const WindowPaint& paint) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return Raster8();
  Raster8 raster(width, height, DEVICE_INDEX_WHITE);
  const int dx = -area.left;
  const int dy = -area.top;
  const ImageLayout& layout = view.CurrentLayout();
  const ImageDocument& document = view.Document();

  // The image.
  if (layout.ImageWidth() > 0 && layout.ImageHeight() > 0) {
    BlitShownPart(raster, document, layout.ImageWidth(), layout.ImageHeight(), view.ViewFlags() & VIEW_FLIP,
                  view.ViewFlags() & VIEW_MIRROR, layout.imageRect.left + dx, layout.imageRect.top + dy);
  }

  // The legend bar: palette index 0 at the top, N rows stretched over the bar's height, and
  // the labels beside it.
  if (layout.legendHeight > 0) {
    const PaletteStrip* strip = paint.strip;
    const int n = strip ? std::min(paint.colorCount, static_cast<int>(strip->pixels.size())) : 0;
    if (n > 0) {
      for (int y = 0; y < layout.legendHeight; ++y) {
        const int row = layout.legendBar.top + y + dy;
        if (row < 0 || row >= height) continue;
        const int i = static_cast<int>(static_cast<long long>(y) * n / layout.legendHeight);
        raster.FillSpan(row, layout.legendBar.left + dx, layout.legendBar.right + dx,
                        strip->pixels[static_cast<std::size_t>(i)]);
      }
    }
    if (paint.legendFont) {
      const ViewSettings& s = document.settings;
      for (const LegendLabel& label :
           LegendLabels(s.scaleMin, s.scaleMax, layout.labelArea, paint.legendFont->LineHeight()))
        StampOverlay(raster, paint.legendFont->RenderText(label.text), label.x + dx, label.y + dy, DEVICE_INDEX_BLACK);
    }
  }

  // The missing-data swatch below the bar, framed in black, with its label beside it.
  const AreaRect& swatch = layout.missingSwatch;
  if (!swatch.IsEmpty()) {
    for (int y = swatch.top; y < swatch.bottom; ++y) {
      const int row = y + dy;
      if (row < 0 || row >= height) continue;
      const bool edge = y == swatch.top || y == swatch.bottom - 1;
      raster.FillSpan(row, swatch.left + dx, swatch.right + dx, DEVICE_INDEX_BLACK);
      if (!edge) raster.FillSpan(row, swatch.left + 1 + dx, swatch.right - 1 + dx, DEVICE_INDEX_MISSING);
    }
    if (paint.legendFont) {
      const int lineHeight = paint.legendFont->LineHeight();
      // Set off from the swatch as the value labels are from the bar by their tick.
      StampOverlay(raster, paint.legendFont->RenderText(LEGEND_MISSING_TEXT),
                   layout.labelArea.left + paint.legendFont->TextWidth("- ") + dx,
                   swatch.top + (swatch.Height() - lineHeight) / 2 + dy, DEVICE_INDEX_BLACK);
    }
  }

  // The annotation from (c, 0), one line after the other, and the separator line across.
  if (paint.font) {
    const int h = paint.font->LineHeight();
    const int c = paint.font->AverageCharWidth();
    int y = 0;
    for (const std::string& line : AnnotationLines(document.annotation)) {
      StampOverlay(raster, paint.font->RenderText(line), c + dx, y + dy, DEVICE_INDEX_BLACK);
      y += h;
    }
  }
  const int separator = layout.separatorY + dy;
  if (separator >= 0 && separator < height) raster.FillSpan(separator, 0, width, DEVICE_INDEX_BLACK);

  // The selection frame, and its size label combined by exclusive-or in its middle.
  const AreaRect& selection = view.Selection();
  if (paint.selectionFrame && !selection.IsEmpty()) {
    InvertFrame(raster, selection, dx, dy);
    if (paint.drawDimensions && paint.font) {
      const OverlayMask label = paint.font->RenderText(view.SelectionLabel());
      const int x = selection.left + (selection.Width() - label.Width()) / 2;
      const int y = selection.top + (selection.Height() - label.Height()) / 2;
      ApplyOverlayXor(raster, label, x + dx, y + dy);
    }
  }
  return raster;
}
