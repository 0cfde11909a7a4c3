// The bilinear patch of one quadrilateral cell: map position and value as bilinear functions of
// the cell's own parameters (s along the upper edge, t along the left edge), and the value at a
// map position found by inverting the position part.
#pragma once

// Coefficients of f(s, t) = a + b s + c t + d s t for one component of a quadrilateral with
// corners 0 (upper left), 1 (upper right), 2 (lower right), 3 (lower left).
struct PatchComponent {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

struct BilinearPatch {
  PatchComponent u, v, value;
  // 1: the component does not depend on s; 2: not on t; else 0. The u mark becomes 3 for a
  // parallelogram, which only keeps the u shortcut from being taken.
  int uMark = 0;
  int vMark = 0;
};

BilinearPatch MakeBilinearPatch(const double u[4], const double v[4], const double w[4]);

// The value of the patch at the map position (u, v), found by inverting the position part.
double InvertBilinear(const BilinearPatch& patch, double u, double v);
