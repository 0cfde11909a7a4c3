// Where the shared window helpers put windows (the arithmetic; the windows move themselves).
#pragma once

struct WindowPosition {
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// CenterWindow: left edge at (screen width - width) / 2, top at (screen height - height) / 3,
// integer division; the size is kept.
WindowPosition CenteredPosition(int screenWidth, int screenHeight, int width, int height);

// The status log before it is first shown: one third of the main frame's client height, the
// main frame's outer width, at the left edge with its bottom on the bottom of the screen.
WindowPlacement StatusLogPlacement(int screenHeight, int frameClientHeight, int frameOuterWidth);
