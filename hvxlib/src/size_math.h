// Products of sizes read from a file. A damaged file may declare sizes whose product fits no
// integer; such products saturate at SIZE_CAP, which every caller treats as too large.
#pragma once

#include "private_header.h"

#include <cstdint>

namespace hvx {

inline constexpr std::int64_t SIZE_CAP = std::int64_t{1} << 62;

// a x b for sizes; 0 when either is not positive, SIZE_CAP when the product would exceed it.
inline std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
  if (a <= 0 || b <= 0) return 0;
  if (a > SIZE_CAP / b) return SIZE_CAP;
  return a * b;
}

}  // namespace hvx
