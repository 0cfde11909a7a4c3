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

}  // namespace
