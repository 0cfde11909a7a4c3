#include "app/window_placement.h"

#include <algorithm>

WindowPosition CenteredPosition(int screenWidth, int screenHeight, int width, int height) {
  return {(screenWidth - width) / 2, (screenHeight - height) / 3};
}

WindowPlacement StatusLogPlacement(int screenHeight, int frameClientHeight, int frameOuterWidth) {
  const int height = frameClientHeight / 3;
  return {0, screenHeight - height, frameOuterWidth, height};
}

WindowPosition BesideFramePosition(const ScreenRect& screen, const ScreenRect& frame, int menuBottom, int width,
                                   int height) {
  const int screenRight = screen.x + screen.width;
  const int screenBottom = screen.y + screen.height;
  const bool right = frame.x + frame.width + width <= screenRight;
  if (right || frame.x - width >= screen.x) {
    // Beside the frame it covers nothing of it, and may be raised to stay on the screen.
    return {right ? frame.x + frame.width : frame.x - width,
            std::max(screen.y, std::min(frame.y, screenBottom - height))};
  }
  // Over the frame: never above the end of its menu bar, even if its bottom leaves the screen.
  return {std::max(screen.x, screenRight - width), std::max(screen.y, menuBottom)};
}
