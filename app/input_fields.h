// Numbers typed into dialog fields, with their range limits and the range message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/prompt.h"

// At most this many characters of a real field are read.
inline constexpr std::size_t REAL_FIELD_LENGTH = 9;

// The field's text converted as a decimal real: leading blanks and a sign are allowed, the
// longest number at the start counts, and text that is not a number gives 0. A number too
// large for a double gives infinity of its sign; one too small gives zero of its sign (a
// smaller one than the smallest normal double keeps its denormal value).
double TextToReal(std::string_view text);

// The value of text when all of it is one decimal real (blanks around it allowed, a sign, digits
// with an optional point and exponent); nothing for anything else, "12xyz" and "" included.
// Magnitudes beyond a double convert as TextToReal does.
std::optional<double> WholeReal(std::string_view text);

// The message for a field whose text is not a number: "\"%s\" is not a number.", or "Please
// enter a number." for an empty field (caption "Input Error", OK).
void ShowNotANumber(Prompt& prompt, std::string_view text);

// Reads a real from the first 9 characters of text. Text that is not wholly one number (empty
// text included) shows ShowNotANumber's message and fails. A value within [low, high] is
// stored in out; otherwise "A number you entered is out of range.\nIt must be between %lg and
// %lg" (caption "Input Error", OK) is shown and it fails.
bool ReadRealField(Prompt& prompt, std::string_view text, double low, double high, double& out);

// Reads text as a decimal integer: leading and trailing blanks, a sign ('-' in range only when
// isSigned), digits, nothing else; anything else shows ShowNotANumber's message and fails. A value that
// lies within [low, high] is stored in out; otherwise "A number you entered is out of
// range.\nIt must be between %d and %d" (caption "Input Error", OK) is shown and it fails.
bool ReadIntField(Prompt& prompt, std::string_view text, int low, int high, int& out, bool isSigned);
