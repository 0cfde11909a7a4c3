/*
 * Parses field text into numbers and shows one shared out-of-range box on failure. ReadRealField
 * parses through TextToReal, while ReadIntField scans the digits itself.
 */
#include "shell/model/input_fields.h"

#include <charconv>
#include <limits>

#include "shell/model/format_text.h"
#include "shell/model/prompt.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void ShowRangeError(const std::string& text) {
  PromptMessage box;
  box.caption = "Input Error";
  box.text = text;
  box.buttons = PromptButtons::Ok;
  CurrentPrompt().Ask(box);
}

}  // namespace

double TextToReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // from_chars takes no leading plus sign, so the sign is read here and applied at the end.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A second sign is not part of a number.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  double value = 0.0;
  // Characters after the number are ignored, so "  -3.5x" gives -3.5.
  const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  (void)ptr;
  if (ec == std::errc::invalid_argument) return 0.0;
  // Out of range: from_chars leaves value alone; take the limit as the old conversion did.
  if (ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
  return negative ? -value : value;
}

bool ReadRealField(std::string_view text, double low, double high, double& out) {
  // Empty text only beeps. Text of blanks is not empty and reads as 0, which is accepted when 0 is
  // in range.
  text = text.substr(0, REAL_FIELD_LENGTH);
  if (text.empty()) {
    CurrentPrompt().Beep();
    return false;
  }
  const double value = TextToReal(text);
  // A NaN fails both comparisons and gets the range message.
  if (value >= low && value <= high) {
    out = value;
    return true;
  }
  ShowRangeError(FormatText(
      "A number you entered is out of range.\nIt must be between %lg and %lg", low, high));
  return false;
}

bool ReadIntField(std::string_view text, int low, int high, int& out, bool isSigned) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::int64_t value = 0;
  std::size_t digits = 0;
  bool converted = true;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    ++digits;
    // Scanning stops once the value passes the 32-bit unsigned maximum, so the 64-bit accumulator
    // never overflows.
    if (value > std::numeric_limits<std::uint32_t>::max()) converted = false;
    if (!converted) break;
  }
  while (converted && i < text.size() && IsBlank(text[i])) ++i;
  // Only blanks may follow the digits: " 42 " gives 42, while "12a" or a lone "-" fails.
  converted = converted && digits > 0 && i == text.size();
  if (negative) value = -value;
  if (converted && value >= low && value <= high) {
    out = static_cast<int>(value);
    return true;
  }
  // Text that is not a number gets the same range message as a number out of bounds.
  ShowRangeError(FormatText(
      "A number you entered is out of range.\nIt must be between %d and %d", low, high));
  return false;
}
