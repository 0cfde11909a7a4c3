// printf-style formatting into a std::string, for the program's C-style message formats.
#pragma once

#include <string>

#if defined(__GNUC__)
#define ZEPH_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define ZEPH_PRINTF_FORMAT(f, a)
#endif

std::string FormatText(const char* format, ...) ZEPH_PRINTF_FORMAT(1, 2);
