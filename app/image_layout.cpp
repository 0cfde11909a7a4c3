/*
 * Turns font metrics, bitmap size and the view options into pixel rectangles for an image window,
 * then derives scroll ranges and resize decisions from that layout. ComputeImageLayout runs first;
 * ComputeScrollRanges and NeedsResizeToContent read its content size, and ActionForSizeChange
 * chooses between resizing to that content and refitting.
 */
#include "app/image_layout.h"

#include <algorithm>

#include "imaging/image_document.h"

ImageLayout ComputeImageLayout(const ImageLayoutInput& in) {
  const int h = in.lineHeight;
  const int c = in.charWidth;
  ImageLayout out;
  const int top = 4 * h;
  out.separatorY = top - h / 2;
  const int labelWidth = in.missingSwatch ? std::max(in.labelWidth, in.missingLabelWidth) : in.labelWidth;
  // For c = 8 and w = 40 the image starts at 8 + 64 + 40 + 8 = 120.
  const int left = c + LEGEND_BAR_WIDTH + labelWidth + c;

  int width;
  int height;
  if (in.fitToWindow) {
    width = in.client.width - left - c;
    height = in.client.height - top - c;
    // The image keeps its shape: the side that would stretch more is shortened.
    if (width > 0 && height > 0 && in.bitmapWidth > 0 && in.bitmapHeight > 0) {
      // Cross-multiplying in 64-bit compares the aspect ratios without division; for a 200x100
      // bitmap in 300x300, 30000 is not above 60000, so the height becomes 300 * 100 / 200 = 150.
      const long long bw = in.bitmapWidth, bh = in.bitmapHeight;
      if (width * bh > height * bw)
        width = static_cast<int>(std::max<long long>(1, height * bw / bh));
      else
        height = static_cast<int>(std::max<long long>(1, width * bh / bw));
    }
    out.legendHeight = height;
  } else {
    // A zoom of 0 or less counts as 1.
    const int zoom = std::max(in.zoom, 1);
    width = MagnifiedLength(in.bitmapWidth, in.magnification) * zoom;
    height = MagnifiedLength(in.bitmapHeight, in.magnification) * zoom;
    out.legendHeight = std::max(height, LEGEND_MIN_HEIGHT);
  }
  out.imageRect = {left, top, left + width, top + height};
  out.legendBar = {c, top, c + LEGEND_BAR_WIDTH, top + out.legendHeight};
  out.labelArea = {c + LEGEND_BAR_WIDTH, top, c + LEGEND_BAR_WIDTH + labelWidth, top + out.legendHeight};
  // The last label is centred on the bar's bottom edge: half a line reaches below it.
  int bottom = top + out.legendHeight + std::max(c, (in.legendLineHeight + 1) / 2);
  if (in.missingSwatch) {
    // A negative legend height from Fit To Window counts as 0, keeping the swatch below the top.
    const int swatchTop = top + std::max(out.legendHeight, 0) + h;
    out.missingSwatch = {c, swatchTop, c + LEGEND_BAR_WIDTH, swatchTop + h};
    bottom = std::max(bottom, out.missingSwatch.bottom + c);
  }
  out.content.width = std::max(c + in.annotationWidth, out.imageRect.right + 2 * c) + in.frameWidth;
  out.content.height = bottom + in.frameHeight;
  return out;
}

ScrollRanges ComputeScrollRanges(const ImageLayout& layout, const ProgramOptions& options, WindowSize outer,
                                 WindowSize client) {
  if (options.fitToWindow) return {};
  ScrollRanges r;
  if (options.autoResize) {
    r.horizontal = layout.content.width - outer.width;
    r.vertical = layout.content.height - outer.height;
  } else {
    r.horizontal = layout.content.width - client.width;
    // For content height 500 and client height 400 the range is 500 - 400 - 26 = 74.
    r.vertical = layout.content.height - client.height - FRAME_HEIGHT_BEFORE_PAINT;
  }
  r.horizontal = std::max(r.horizontal, 0);
  r.vertical = std::max(r.vertical, 0);
  return r;
}

bool TrackingSizeFixed(const ProgramOptions& options, bool resizeAllowed) {
  return options.autoResize && !options.fitToWindow && resizeAllowed;
}

bool NeedsResizeToContent(bool forced, WindowSize outer, const ImageLayout& layout) {
  return forced || outer != layout.content;
}

SizeChangeAction ActionForSizeChange(SizeChange change, const ProgramOptions& options, bool resizeAllowed) {
  switch (change) {
    case SizeChange::Minimized: return SizeChangeAction::None;
    case SizeChange::Restored:
      if (TrackingSizeFixed(options, resizeAllowed)) return SizeChangeAction::ResizeToContent;
      return SizeChangeAction::Refit;
    // Every other change refits, whatever the options.
    case SizeChange::Other: break;
  }
  return SizeChangeAction::Refit;
}
