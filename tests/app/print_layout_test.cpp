// Where Print puts a window on the page for each fit option.
#include "app/print_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintLayout, FitOptions) {
  PrintOptions best;
  // A wide image is limited by the page width, a tall one by its height (then centred).
  EXPECT_EQ(PlacePrint(400, 100, 4000, 6000, 10.0, best), (PrintPlacement{0, 0, 4000, 1000}));
  EXPECT_EQ(PlacePrint(100, 400, 4000, 6000, 10.0, best), (PrintPlacement{1250, 0, 1500, 6000}));
  PrintOptions stretch{PRINT_CLIENT_AREA, PRINT_STRETCH_TO_PAGE, 1, 1};
  EXPECT_EQ(PlacePrint(100, 400, 4000, 6000, 10.0, stretch), (PrintPlacement{0, 0, 4000, 6000}));
  PrintOptions scale{PRINT_WHOLE_WINDOW, PRINT_SCALE, 2, 3};
  EXPECT_EQ(PlacePrint(100, 40, 4000, 6000, 12.5, scale), (PrintPlacement{0, 0, 2500, 1500}));
  EXPECT_EQ(PlacePrint(0, 40, 4000, 6000, 12.5, best), PrintPlacement{});
}

}  // namespace
