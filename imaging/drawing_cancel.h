// How long drawings (the render and the overlays) learn that the user wants them to stop.
#pragma once

#include <cstdint>

class DrawingCancel {
 public:
  virtual ~DrawingCancel() = default;
  // 1 when the user asked to stop drawing, else 0. An interactive implementation takes the
  // waiting keyboard input, and on a released space bar logs "Drawing canceled by user" and
  // beeps before it returns 1.
  virtual std::int16_t CheckDrawingCancel() = 0;
};

// For drawings nobody can interrupt (the command line renderer, tests).
class NeverCancel final : public DrawingCancel {
 public:
  std::int16_t CheckDrawingCancel() override { return 0; }
};
