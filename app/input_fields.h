// Numbers typed into dialog fields, with their range limits and the range message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/prompt.h"

// At most this many characters of a real field are read.
inline constexpr std::size_t REAL_FIELD_LENGTH = 9;

// The field's text converted as a decimal real: leading blanks and a sign are allowed, the
// longest number at the start counts, and text that is not a number gives 0. A number too
// large for a double gives infinity of its sign; one too small gives zero of its sign (a
// smaller one than the smallest normal double keeps its denormal value).
double TextToReal(std::string_view text);

// Reads a real from the first 9 characters of text. Empty text beeps and fails. A value
// within [low, high] is stored in out; otherwise "A number you entered is out of range.\nIt
// must be between %lg and %lg" (caption "Input Error", OK) is shown and it fails.
bool ReadRealField(Prompt& prompt, std::string_view text, double low, double high, double& out);

// Reads text as a decimal integer: leading and trailing blanks, a '-' only when isSigned,
// nothing else. A value that converts and lies within [low, high] is stored in out;
// otherwise "A number you entered is out of range.\nIt must be between %d and %d" (caption
// "Input Error", OK) is shown and it fails.
bool ReadIntField(Prompt& prompt, std::string_view text, int low, int high, int& out,
                  bool isSigned);
