// Window placement arithmetic.
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, CenteredHorizontallyAndAThirdDown) {
  EXPECT_EQ(CenteredPosition(1024, 768, 640, 480), (WindowPosition{192, 96}));
  EXPECT_EQ(CenteredPosition(1025, 770, 640, 480), (WindowPosition{192, 96}));  // truncated
  EXPECT_EQ(CenteredPosition(800, 600, 900, 700), (WindowPosition{-50, -33}));  // too large
}

TEST(WindowPlacement, StatusLogAtTheBottomLeft) {
  EXPECT_EQ(StatusLogPlacement(768, 500, 640), (WindowPlacement{0, 602, 640, 166}));
  EXPECT_EQ(StatusLogPlacement(768, 2, 640), (WindowPlacement{0, 768, 640, 0}));
}

// A 1280 x 1024 screen; the frame 800 x 600 at various places, its menu bar ending 50 pixels
// below its top; the tool window 300 x 400.
TEST(WindowPlacement, ToolWindowsOpenBesideTheFrame) {
  const ScreenRect screen{0, 0, 1280, 1024};
  const struct {
    ScreenRect frame;
    WindowPosition expected;
    const char* what;
  } cases[] = {
      {{100, 80, 800, 600}, {900, 80}, "room on the right"},
      {{400, 80, 800, 600}, {100, 80}, "room only on the left"},
      {{200, 80, 1000, 600}, {980, 130}, "no room beside: right edge, below the menu bar"},
      {{100, 800, 800, 600}, {900, 624}, "beside, but raised to stay on the screen"},
      {{-50, -20, 1400, 1100}, {980, 30}, "frame larger than the screen"},
      {{200, 700, 1000, 300}, {980, 750}, "below the menu bar even off the bottom"},
  };
  for (const auto& c : cases) {
    const int menuBottom = c.frame.y + 50;
    EXPECT_EQ(BesideFramePosition(screen, c.frame, menuBottom, 300, 400), c.expected) << c.what;
  }
  // A second screen to the right of the first: positions are in its coordinates.
  EXPECT_EQ(BesideFramePosition({1280, 0, 1920, 1080}, {1400, 100, 800, 600}, 150, 300, 400),
            (WindowPosition{2200, 100}));
}

}  // namespace
