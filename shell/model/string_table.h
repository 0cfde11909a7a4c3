// The program's string table and the shared text buffer it is loaded into.
#pragma once

#include <cstddef>

inline constexpr std::size_t TEXT_BUFFER_SIZE = 256;  // characters, terminator included

// Numbers of the string-table texts.
enum TextId : int {
  TEXT_SCRATCH = -1,  // LoadText(-1): the buffer itself, nothing loaded
  TEXT_MATH_DOMAIN = 0,
  TEXT_MATH_SINGULARITY = 1,
  TEXT_MATH_OVERFLOW = 2,
  TEXT_MATH_UNDERFLOW = 3,
  TEXT_MATH_TOTAL_LOSS = 4,
  TEXT_MATH_PARTIAL_LOSS = 5,
  TEXT_EQUALIZE_FIT_TO_WINDOW = 6,
  TEXT_EQUALIZE_FLIP_MIRROR = 7,
  TEXT_CROP_OUTSIDE_IMAGE = 8,
  TEXT_INVALID_LAT_LON = 9,          // %s: rendering style
  TEXT_VARIABLE_DIMENSIONS = 10,     // %s: role, %ld: dimensions
  TEXT_ONLY_TWO_DIMENSIONS = 11,     // %ld: dimensions
  TEXT_MIN_ABOVE_MAX = 12,           // %s: variable
  TEXT_INVALID_PSEUDOCOLOR = 13,
  TEXT_NO_SCALE_MIN = 14,            // %s: variable
  TEXT_NO_SCALE_MAX = 15,            // %s: variable
  TEXT_ALLOCATION_ERROR = 16,        // %lu: bytes, %s: what
  TEXT_FILE_EXISTS = 17,
  TEXT_PALETTE_CREATE_ERROR = 18,
  TEXT_PALETTE_WRITE_ERROR = 19,
  TEXT_PALETTE_READ_ERROR = 20,
  TEXT_PALETTE_OPEN_ERROR = 21,
};

inline constexpr int TEXT_COUNT = 22;

// Loads text id into the shared text buffer and returns the buffer; returns null for an id
// the table does not hold. LoadText(TEXT_SCRATCH) returns the buffer untouched, as scratch
// space. The contents stay valid only until the next use of the buffer (any LoadText, message
// box or status report).
char* LoadText(int id);

// The table's text itself (null for an unknown id); never changes.
const char* StringTableText(int id);
