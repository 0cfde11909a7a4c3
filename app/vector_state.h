// Clearing the upper halves of the CPU's 256-bit vector registers before long numeric work.
//
// Our code is compiled for the baseline instruction set (128-bit SSE). When a library the
// program loads (the window system's drawing code, for one) leaves the upper halves of the
// 256/512-bit registers in use, every later SSE instruction of this thread carries a
// dependency on them: a Globe render on the GUI thread after the window had painted ran four
// times slower (ETOPO5 Globe Bilinear, 340 x 340: 0.85 s of CPU in a fresh process, 3.5 s
// after a paint) until the state was cleared. vzeroupper clears it and costs a few cycles.
#pragma once

inline void ClearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool HAS_AVX = __builtin_cpu_supports("avx");
  if (HAS_AVX) __asm__ volatile("vzeroupper");
#endif
}
