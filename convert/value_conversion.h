// Turning a block of stored netCDF values into the values written to HVX: unpacking, missing
// cells to the fill value, and the running minimum and maximum of the values that are not
// missing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "convert/conversion_plan.h"

struct Extremes {
  double min = 0, max = 0;
  bool any = false;         // some value was not missing
  std::size_t missing = 0;  // values that became the fill value
  // The first 64-bit integer seen that an 8-byte real does not hold exactly (beyond 2^53).
  std::optional<std::string> inexact;
};

// Converts `count` values of the variable's stored type at `in` into values of its HVX type at
// `out` (a separate buffer: the loop is vectorised on that assumption). Returns where the
// converted values are: `in` itself when they are the stored values unchanged (reals kept as
// they are, none of them missing; `out` is then not written), else `out`.
const void* ConvertValues(const DataVariable& variable, const void* in, void* out, std::size_t count,
                          Extremes& extremes);
