#include "app/window_placement.h"

WindowPosition CenteredPosition(int screenWidth, int screenHeight, int width, int height) {
  return {(screenWidth - width) / 2, (screenHeight - height) / 3};
}

WindowPlacement StatusLogPlacement(int screenHeight, int frameClientHeight, int frameOuterWidth) {
  const int height = frameClientHeight / 3;
  return {0, screenHeight - height, frameOuterWidth, height};
}
