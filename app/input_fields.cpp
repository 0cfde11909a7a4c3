#include "app/input_fields.h"

#include <charconv>
#include <limits>

#include "report/format_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void ShowInputError(Prompt& prompt, const std::string& text) {
  PromptMessage box;
  box.caption = "Input Error";
  box.text = text;
  box.buttons = PromptButtons::Ok;
  prompt.Ask(box);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a decimal number (digits, an optional point and fraction, an optional exponent)
// that a double cannot hold is too small rather than too large: its first non-zero digit
// stands at a negative power of ten.
bool TooSmallForADouble(std::string_view number) {
  std::size_t i = 0;
  long long power = 0;  // power of ten of the first non-zero digit, before the exponent
  bool found = false;
  long long integerDigits = 0;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    if (found)
      ++integerDigits;
    else if (number[i] != '0')
      found = true;
  }
  if (found) power = integerDigits;
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (found) continue;
      --power;
      if (number[i] != '0') found = true;
    }
  }
  long long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    for (; i < number.size() && IsDigit(number[i]); ++i)
      if (exponent < 1000000) exponent = exponent * 10 + (number[i] - '0');
    if (negative) exponent = -exponent;
  }
  return power + exponent < 0;
}

}  // namespace

double TextToReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A second sign is not part of a number.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  double value = 0.0;
  const char* start = text.data() + i;
  const auto [end, ec] = std::from_chars(start, text.data() + text.size(), value);
  if (ec == std::errc::invalid_argument) return 0.0;
  // Out of range: from_chars leaves value alone. A decimal conversion gives infinity for a
  // number too large and zero for one too small (denormal values are in range already).
  if (ec == std::errc::result_out_of_range) {
    value = TooSmallForADouble(std::string_view(start, static_cast<std::size_t>(end - start)))
                ? 0.0
                : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

std::optional<double> WholeReal(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  const std::string_view number = text.substr(first, last - first);
  // A sign, then digits with an optional point and fraction (a digit on one side at least),
  // then an optional exponent with digits: nothing else ("nan", "inf" and hex included).
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < number.size() && IsDigit(number[i]); ++i) ++digits;
  if (i < number.size() && number[i] == '.')
    for (++i; i < number.size() && IsDigit(number[i]); ++i) ++digits;
  if (digits == 0) return std::nullopt;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != number.size()) return std::nullopt;
  return TextToReal(number);
}

void ShowNotANumber(Prompt& prompt, std::string_view text) {
  ShowInputError(
      prompt, text.empty() ? std::string("Please enter a number.") : "\"" + std::string(text) + "\" is not a number.");
}

bool ReadRealField(Prompt& prompt, std::string_view text, double low, double high, double& out) {
  text = text.substr(0, REAL_FIELD_LENGTH);
  const std::optional<double> number = WholeReal(text);
  if (!number) {
    ShowNotANumber(prompt, text);
    return false;
  }
  const double value = *number;
  if (value >= low && value <= high) {
    out = value;
    return true;
  }
  ShowInputError(prompt, FormatText("A number you entered is out of range.\nIt must be "
                                    "between %lg and %lg",
                                    low, high));
  return false;
}

bool ReadIntField(Prompt& prompt, std::string_view text, int low, int high, int& out, bool isSigned) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  std::size_t digits = 0;
  // A negative number in a field without a sign is a number out of its range.
  bool converted = !(negative && !isSigned);
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    ++digits;
    if (value > std::numeric_limits<std::uint32_t>::max()) converted = false;
    if (!converted) break;
  }
  // A number too large to convert runs on in digits: it is a number, out of range.
  while (i < text.size() && IsDigit(text[i])) ++i;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (digits == 0 || i != text.size()) {
    ShowNotANumber(prompt, text);
    return false;
  }
  if (negative) value = -value;
  if (converted && value >= low && value <= high) {
    out = static_cast<int>(value);
    return true;
  }
  ShowInputError(prompt, FormatText("A number you entered is out of range.\nIt must be "
                                    "between %d and %d",
                                    low, high));
  return false;
}
