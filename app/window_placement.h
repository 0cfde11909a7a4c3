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

// A rectangle of the screen, in screen coordinates.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where a tool window of outer size width x height first opens: beside the main frame, its top
// level with the frame's, on the right when it fits on the screen there, else on the left; when
// neither side has room, at the screen's right edge with its top below the frame's menu bar
// (menuBottom, a screen y), so that the menus stay in reach, even if its bottom then leaves the
// screen. Beside the frame it is raised as far as needed to stay on the screen.
WindowPosition BesideFramePosition(const ScreenRect& screen, const ScreenRect& frame, int menuBottom, int width,
                                   int height);
