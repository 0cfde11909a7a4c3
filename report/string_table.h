// The program's string table: the texts of messages and questions, by number.
#pragma once

#include <cstddef>

// Numbers of the string-table texts.
enum TextId : int {
  TEXT_MATH_DOMAIN = 0,
  TEXT_MATH_SINGULARITY = 1,
  TEXT_MATH_OVERFLOW = 2,
  TEXT_MATH_UNDERFLOW = 3,
  TEXT_MATH_TOTAL_LOSS = 4,
  TEXT_MATH_PARTIAL_LOSS = 5,
  TEXT_EQUALIZE_FIT_TO_WINDOW = 6,
  TEXT_EQUALIZE_FLIP_MIRROR = 7,
  TEXT_CROP_OUTSIDE_IMAGE = 8,
  TEXT_INVALID_LAT_LON = 9,       // %s: rendering style
  TEXT_VARIABLE_DIMENSIONS = 10,  // %s: role, %ld: dimensions
  TEXT_ONLY_TWO_DIMENSIONS = 11,  // %ld: dimensions
  TEXT_MIN_ABOVE_MAX = 12,        // %s: variable
  TEXT_INVALID_PSEUDOCOLOR = 13,
  TEXT_NO_SCALE_MIN = 14,      // %s: variable
  TEXT_NO_SCALE_MAX = 15,      // %s: variable
  TEXT_ALLOCATION_ERROR = 16,  // %lu: bytes, %s: what
  TEXT_FILE_EXISTS = 17,
  TEXT_PALETTE_CREATE_ERROR = 18,
  TEXT_PALETTE_WRITE_ERROR = 19,
  TEXT_PALETTE_READ_ERROR = 20,
  TEXT_PALETTE_OPEN_ERROR = 21,
};

inline constexpr int TEXT_COUNT = 22;

// The table's text of id, or null for an id the table does not hold. The texts never change.
const char* LoadText(int id);
