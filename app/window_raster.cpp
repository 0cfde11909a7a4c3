#include "app/window_raster.h"

#include <algorithm>
#include <cstring>

#include "app/legend_labels.h"

namespace {

// Copies source with its top-left pixel at (left, top), clipped.
void Blit(Raster8& raster, const Raster8& source, int left, int top) {
  const int x0 = std::max(left, 0);
  const int x1 = std::min(left + source.Width(), raster.Width());
  if (x1 <= x0) return;
  for (int sy = 0; sy < source.Height(); ++sy) {
    const int y = sy + top;
    if (y < 0 || y >= raster.Height()) continue;
    std::memcpy(raster.Row(y) + x0, source.Row(sy) + (x0 - left), static_cast<std::size_t>(x1 - x0));
  }
}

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

}  // namespace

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
    const Raster8 shown = ShownImage(document, layout.ImageWidth(), layout.ImageHeight(),
                                     view.ViewFlags() & VIEW_FLIP, view.ViewFlags() & VIEW_MIRROR);
    Blit(raster, shown, layout.imageRect.left + dx, layout.imageRect.top + dy);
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
        StampOverlay(raster, paint.legendFont->RenderText(label.text), label.x + dx, label.y + dy,
                  DEVICE_INDEX_BLACK);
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
