#include "imaging/bilinear_patch.h"

#include <cmath>

namespace {

// A patch coefficient smaller than this counts as zero when deciding whether a component
// depends on s or t at all (map positions are unscaled, so this is far below a pixel).
constexpr double SMALL = 0.00001;
// The parameter window in which an inverted bilinear solution is accepted: the cell's own
// 0 ... 1 widened by half a cell on each side, the upper end by a hair more so that a
// solution that lands on 1.5 through rounding still counts.
constexpr double WINDOW_LOW = -0.5;
constexpr double WINDOW_HIGH = 1.50001;

int DegeneracyMark(const PatchComponent& p) {
  if (std::fabs(p.b) < SMALL && std::fabs(p.d) < SMALL) return 1;
  if (std::fabs(p.c) < SMALL && std::fabs(p.d) < SMALL) return 2;
  return 0;
}

PatchComponent Component(const double q[4]) { return {q[0], q[1] - q[0], q[3] - q[0], q[0] - q[1] + q[2] - q[3]}; }

double Evaluate(const PatchComponent& p, double s, double t) { return p.a + p.b * s + p.c * t + p.d * s * t; }

bool InWindow(double x) { return x >= WINDOW_LOW && x <= WINDOW_HIGH; }

}  // namespace

BilinearPatch MakeBilinearPatch(const double u[4], const double v[4], const double w[4]) {
  BilinearPatch patch;
  patch.u = Component(u);
  patch.v = Component(v);
  patch.value = Component(w);
  patch.uMark = DegeneracyMark(patch.u);
  patch.vMark = DegeneracyMark(patch.v);
  if (std::fabs(patch.u.d) < SMALL && std::fabs(patch.v.d) < SMALL) patch.uMark = 3;
  return patch;
}

double InvertBilinear(const BilinearPatch& patch, double u, double v) {
  const PatchComponent& pu = patch.u;
  const PatchComponent& pv = patch.v;
  const double au = pu.a - u;
  const double av = pv.a - v;
  double s = 0.5, t = 0.5;
  if (patch.uMark == 1) {
    t = -au / pu.c;
    s = -(av + pv.c * t) / (pv.b + pv.d * t);
  } else if (patch.uMark == 2) {
    s = -au / pu.b;
    t = -(av + pv.b * s) / (pv.c + pv.d * s);
  } else if (patch.vMark == 1) {
    t = -av / pv.c;
    s = -(au + pu.c * t) / (pu.b + pu.d * t);
  } else if (patch.vMark == 2) {
    s = -av / pv.b;
    t = -(au + pu.b * s) / (pu.c + pu.d * s);
  } else {
    const double a = pu.c * pv.d - pv.c * pu.d;
    const double b = au * pv.d + pu.c * pv.b - av * pu.d - pv.c * pu.b;
    const double c = au * pv.b - av * pu.b;
    double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) disc = 0.0;
    double t1 = 0.0, t2 = 0.0;
    if (std::fabs(a) > SMALL) {
      t1 = (std::sqrt(disc) - b) / (2.0 * a);
      t2 = (-b - std::sqrt(disc)) / (2.0 * a);
    } else {
      t1 = t2 = -c / b;
    }
    auto solveS = [&](double tj) {
      if (tj * pu.d + pu.b >= SMALL) return -(au + pu.c * tj) / (pu.b + pu.d * tj);
      return -(av + pv.c * tj) / (pv.b + pv.d * tj);
    };
    const double s1 = solveS(t1);
    const double s2 = solveS(t2);
    if (InWindow(s1) && InWindow(t1)) {
      s = s1;
      t = t1;
    } else if (InWindow(s2) && InWindow(t2)) {
      s = s2;
      t = t2;
    }
  }
  // Where corners meet (a cell's outer corners closed at a pole), the point itself leaves one
  // parameter free and the solution divides by zero: take the middle of the free parameter,
  // which gives the value of that point, not a number that is none.
  if (!std::isfinite(s)) s = 0.5;
  if (!std::isfinite(t)) t = 0.5;
  return Evaluate(patch.value, s, t);
}
