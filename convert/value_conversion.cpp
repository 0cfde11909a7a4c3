#include "convert/value_conversion.h"

#include <netcdf.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace {

template <class T>
bool IsNan(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    return v != v;
  } else {
    (void)v;
    return false;
  }
}

// The value as a T, when a T can hold it. The largest 64-bit integers round up to the next
// power of two as doubles, so an integer type's bound is the exact power of two above its
// maximum, and values from it on do not fit.
template <class T>
bool Fits(double v, T& out) {
  if constexpr (std::is_integral_v<T>) {
    const double above = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    if (!(v >= static_cast<double>(std::numeric_limits<T>::lowest()) && v < above)) return false;
  } else if (!(v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
               v <= static_cast<double>(std::numeric_limits<T>::max()))) {
    return false;
  }
  out = static_cast<T>(v);
  return true;
}

// The conversion loop, without branches on the data (the compiler vectorises it for integer
// types): `PACKED` unpacks, `MARKED` compares with up to four marker values (fill, default
// fill, missing values; unused slots repeat the first).
template <bool PACKED, bool MARKED, class T, class U>
void Loop(const T* __restrict in, U* __restrict out, std::size_t n, const T (&marks)[4], U outFill, double scale,
          double offset, U& lo, U& hi, std::size_t& missed) {
  U l = lo, h = hi;
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const T v = in[i];
    bool m = IsNan(v);
    if constexpr (MARKED) m = m | (v == marks[0]) | (v == marks[1]) | (v == marks[2]) | (v == marks[3]);
    U o;
    if constexpr (PACKED) {
      o = static_cast<U>(static_cast<double>(v) * scale + offset);
    } else {
      o = static_cast<U>(v);
    }
    out[i] = m ? outFill : o;
    count += m;
    // Non-short-circuit operators: no branch in the loop.
    l = (!m & (o < l)) ? o : l;
    h = (!m & (o > h)) ? o : h;
  }
  lo = l;
  hi = h;
  missed += count;
}

// Adds a block's extremes and missing count to the running ones.
template <class U>
void Record(U lo, U hi, std::size_t missed, std::size_t n, Extremes& e) {
  e.missing += missed;
  if (missed < n) {
    const double dlo = static_cast<double>(lo), dhi = static_cast<double>(hi);
    e.min = e.any ? std::fmin(e.min, dlo) : dlo;
    e.max = e.any ? std::fmax(e.max, dhi) : dhi;
    e.any = true;
  }
}

// 16-byte vectors of reals, and of the integers their comparisons give.
template <class F>
struct VectorOf;
template <>
struct VectorOf<float> {
  typedef float Vec __attribute__((vector_size(16)));
  typedef std::int32_t Mask __attribute__((vector_size(16)));
};
template <>
struct VectorOf<double> {
  typedef double Vec __attribute__((vector_size(16)));
  typedef std::int64_t Mask __attribute__((vector_size(16)));
};

// The same for reals kept as they are (the common case, and the one large grids take), written
// with the compiler's vector types: the compiler does not turn the minimum and maximum of reals
// into vector code by itself. Unused marker slots hold NaN, which equals nothing.
template <class F>
void RealLoop(const F* in, F* out, std::size_t n, const F (&marks)[4], F outFill, F& lo, F& hi, std::size_t& missed) {
  using Vec = typename VectorOf<F>::Vec;
  using Mask = typename VectorOf<F>::Mask;
  constexpr std::size_t LANES = sizeof(Vec) / sizeof(F);
  const Vec m0 = Vec{} + marks[0], m1 = Vec{} + marks[1], m2 = Vec{} + marks[2], m3 = Vec{} + marks[3];
  const Vec fill = Vec{} + outFill;
  Vec vlo = Vec{} + lo, vhi = Vec{} + hi;
  Mask counts = Mask{};
  std::size_t i = 0;
  for (; i + LANES <= n; i += LANES) {
    Vec v;
    std::memcpy(&v, in + i, sizeof v);
    const Mask m = (v != v) | (v == m0) | (v == m1) | (v == m2) | (v == m3);
    const Vec o = m ? fill : v;
    std::memcpy(out + i, &o, sizeof o);
    counts -= m;
    const Vec forLo = m ? vlo : v, forHi = m ? vhi : v;
    vlo = forLo < vlo ? forLo : vlo;
    vhi = forHi > vhi ? forHi : vhi;
  }
  F l = lo, h = hi;
  std::size_t count = 0;
  for (std::size_t k = 0; k < LANES; ++k) {
    l = vlo[k] < l ? vlo[k] : l;
    h = vhi[k] > h ? vhi[k] : h;
    count += static_cast<std::size_t>(counts[k]);
  }
  for (; i < n; ++i) {
    const F v = in[i];
    const bool m = v != v || v == marks[0] || v == marks[1] || v == marks[2] || v == marks[3];
    out[i] = m ? outFill : v;
    count += m;
    if (!m && v < l) l = v;
    if (!m && v > h) h = v;
  }
  lo = l;
  hi = h;
  missed += count;
}

// The extremes of a block of reals none of which is missing: lo and hi end as RealLoop leaves
// them, and nothing is stored. False, with lo and hi unchanged, when some value is NaN or may
// be a marker. Markers are told apart by the range alone: a marker outside the extremes (the
// usual fill values lie far outside the data) cannot be among the values, one inside them sends
// the block to RealLoop. Most blocks of most grids have no missing value; for them this pass is
// all the work, as their values are written as they are.
//
// The vectors are taken in four consecutive quarters, each with its own running extremes, so
// that four comparisons are under way at once. Keeping the earlier of equal values (0 and -0)
// makes the extremes of the quarters, taken in order, those of a single pass in each lane; the
// quarters after the first start from infinities, which no value is beyond.
template <class F>
bool RealScan(const F* in, std::size_t n, const F (&marks)[4], int nMarks, F& lo, F& hi) {
  using Vec = typename VectorOf<F>::Vec;
  using Mask = typename VectorOf<F>::Mask;
  constexpr std::size_t LANES = sizeof(Vec) / sizeof(F);
  constexpr int QUARTERS = 4;
  constexpr F inf = std::numeric_limits<F>::infinity();
  Vec vlo[QUARTERS], vhi[QUARTERS];
  Mask nan[QUARTERS] = {};
  for (int q = 0; q < QUARTERS; ++q) {
    vlo[q] = Vec{} + (q == 0 ? lo : inf);
    vhi[q] = Vec{} + (q == 0 ? hi : -inf);
  }
  auto take = [&](int q, std::size_t vector) {
    Vec v;
    std::memcpy(&v, in + vector * LANES, sizeof v);
    nan[q] |= v != v;
    vlo[q] = v < vlo[q] ? v : vlo[q];
    vhi[q] = v > vhi[q] ? v : vhi[q];
  };
  const std::size_t vectors = n / LANES, quarter = vectors / QUARTERS;
  for (std::size_t j = 0; j < quarter; ++j) {
    for (int q = 0; q < QUARTERS; ++q) take(q, q * quarter + j);
  }
  // The vectors left over continue the last quarter.
  for (std::size_t j = QUARTERS * quarter; j < vectors; ++j) take(QUARTERS - 1, j);
  for (int q = 1; q < QUARTERS; ++q) {
    nan[0] |= nan[q];
    vlo[0] = vlo[q] < vlo[0] ? vlo[q] : vlo[0];
    vhi[0] = vhi[q] > vhi[0] ? vhi[q] : vhi[0];
  }
  F l = lo, h = hi;
  for (std::size_t k = 0; k < LANES; ++k) {
    if (nan[0][k] != 0) return false;
    l = vlo[0][k] < l ? vlo[0][k] : l;
    h = vhi[0][k] > h ? vhi[0][k] : h;
  }
  for (std::size_t i = vectors * LANES; i < n; ++i) {
    const F v = in[i];
    if (v != v) return false;
    if (v < l) l = v;
    if (v > h) h = v;
  }
  for (int k = 0; k < nMarks; ++k) {
    if (!(marks[k] < l || marks[k] > h)) return false;
  }
  lo = l;
  hi = h;
  return true;
}

// Converts n values into out and returns where the result is: `in` itself when the values are
// written as they are (reals none of which is missing), else out.
template <class T, class U>
const void* Kernel(const T* in, U* out, std::size_t n, const ValueRule& rule, Extremes& e) {
  T marks[4] = {};
  int nMarks = 0;
  auto mark = [&](double v) {
    if (nMarks < 4 && Fits(v, marks[nMarks])) ++nMarks;
  };
  if (rule.fill) mark(*rule.fill);
  if (rule.defaultFill) mark(*rule.defaultFill);
  for (const double v : rule.missing) mark(v);
  U outFill{};
  Fits(rule.outputFill, outFill);

  U lo = std::numeric_limits<U>::max(), hi = std::numeric_limits<U>::lowest();
  std::size_t missed = 0;
  const double scale = rule.scale, offset = rule.offset;
  if constexpr (std::is_floating_point_v<T> && std::is_same_v<T, U>) {
    if (!rule.packed) {
      if (RealScan(in, n, marks, nMarks, lo, hi)) {
        Record(lo, hi, missed, n, e);
        return in;
      }
      for (int k = nMarks; k < 4; ++k) marks[k] = std::numeric_limits<T>::quiet_NaN();
      RealLoop(in, out, n, marks, outFill, lo, hi, missed);
      Record(lo, hi, missed, n, e);
      return out;
    }
  }
  for (int k = nMarks; k < 4; ++k) marks[k] = marks[0];
  if (rule.packed) {
    if (nMarks > 0) {
      Loop<true, true>(in, out, n, marks, outFill, scale, offset, lo, hi, missed);
    } else {
      Loop<true, false>(in, out, n, marks, outFill, scale, offset, lo, hi, missed);
    }
  } else if (nMarks > 0) {
    Loop<false, true>(in, out, n, marks, outFill, scale, offset, lo, hi, missed);
  } else {
    Loop<false, false>(in, out, n, marks, outFill, scale, offset, lo, hi, missed);
  }
  Record(lo, hi, missed, n, e);
  return out;
}

// The first of n 64-bit integers that a double does not hold exactly.
template <class T>
std::optional<std::string> FirstInexact(const T* in, std::size_t n) {
  // 2^63 or 2^64: the first double beyond the type, which cannot be converted back.
  constexpr double BEYOND = std::numeric_limits<T>::is_signed ? 9223372036854775808.0 : 18446744073709551616.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = static_cast<double>(in[i]);
    if (d >= BEYOND || static_cast<T>(d) != in[i]) return std::to_string(in[i]);
  }
  return std::nullopt;
}

template <class T>
const void* FromType(const DataVariable& v, const void* in, void* out, std::size_t n, Extremes& e) {
  const T* source = static_cast<const T*>(in);
  if constexpr (sizeof(T) == 8 && std::is_integral_v<T>) {
    if (!e.inexact) e.inexact = FirstInexact(source, n);
  }
  if (v.rule.packed) return Kernel(source, static_cast<float*>(out), n, v.rule, e);
  if constexpr (sizeof(T) == 8 && std::is_integral_v<T>) {
    return Kernel(source, static_cast<double*>(out), n, v.rule, e);
  } else {
    return Kernel(source, static_cast<T*>(out), n, v.rule, e);
  }
}

}  // namespace

const void* ConvertValues(const DataVariable& variable, const void* in, void* out, std::size_t count,
                          Extremes& extremes) {
  switch (variable.sourceType) {
    case NC_BYTE: return FromType<std::int8_t>(variable, in, out, count, extremes);
    case NC_UBYTE: return FromType<std::uint8_t>(variable, in, out, count, extremes);
    case NC_SHORT: return FromType<std::int16_t>(variable, in, out, count, extremes);
    case NC_USHORT: return FromType<std::uint16_t>(variable, in, out, count, extremes);
    case NC_INT: return FromType<std::int32_t>(variable, in, out, count, extremes);
    case NC_UINT: return FromType<std::uint32_t>(variable, in, out, count, extremes);
    case NC_FLOAT: return FromType<float>(variable, in, out, count, extremes);
    case NC_DOUBLE: return FromType<double>(variable, in, out, count, extremes);
    case NC_INT64: return FromType<long long>(variable, in, out, count, extremes);
    case NC_UINT64: return FromType<unsigned long long>(variable, in, out, count, extremes);
    default: return out;
  }
}
