// Text for what hvxdump prints: names of data types, encodings and scopes, and values of every
// data type as delivered in the host decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hvxlib/hvx.h"

const char* DataTypeName(HvxLong type);      // "REAL4", or "type 99" for an unknown code
bool IsTextType(HvxLong type);               // CHAR and UCHAR
std::string EncodingName(HvxLong encoding);  // "VAX (3)"
std::string ScopeName(HvxLong scope);        // "global", "variable (assumed)", ...

// An EPOCH value (milliseconds since 0000-01-01 00:00:00.000) as "1982-01-16 00:00:00.000".
std::string EpochText(double ms);

// One element of a numeric type at `p` (host decoding).
std::string NumberText(HvxLong type, const void* p);

// n characters as a quoted text: trailing NULs dropped, other unprintable bytes escaped.
std::string QuotedText(const char* p, std::size_t n);

// A whole value of numElems elements: a text type as one quoted text, otherwise the elements
// separated by blanks.
std::string ValueText(HvxLong type, HvxLong numElems, const void* p);
