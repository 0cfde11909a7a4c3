// Names and value texts; see value_text.h.
#include "value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char* DataTypeName(HvxLong type) {
  switch (type) {
    case INT1: return "INT1";
    case INT2: return "INT2";
    case INT4: return "INT4";
    case UINT1: return "UINT1";
    case UINT2: return "UINT2";
    case UINT4: return "UINT4";
    case REAL4: return "REAL4";
    case REAL8: return "REAL8";
    case EPOCH: return "EPOCH";
    case BYTE: return "BYTE";
    case FLOAT: return "FLOAT";
    case DOUBLE: return "DOUBLE";
    case CHAR: return "CHAR";
    case UCHAR: return "UCHAR";
    default: return "unknown";
  }
}

bool IsTextType(HvxLong type) { return type == CHAR || type == UCHAR; }

// Every result ends with the code in parentheses, whether or not it is named, so an unlisted code
// such as 99 reads "unknown (99)".
std::string EncodingName(HvxLong encoding) {
  const char* name = "unknown";
  switch (encoding) {
    case NETWORK_ENCODING: name = "network"; break;
    case SUN_ENCODING: name = "SUN"; break;
    case VAX_ENCODING: name = "VAX"; break;
    case DECSTATION_ENCODING: name = "DECSTATION"; break;
    case SGi_ENCODING: name = "SGi"; break;
    case IBMPC_ENCODING: name = "IBMPC"; break;
    case IBMRS_ENCODING: name = "IBMRS"; break;
    case HOST_ENCODING: name = "host"; break;
    case HP_ENCODING: name = "HP"; break;
    case ENCODING12: name = "unnamed big-endian"; break;
    case DECALPHA_ENCODING: name = "DECALPHA"; break;
    default: break;
  }
  return std::string(name) + " (" + std::to_string(encoding) + ")";
}

std::string ScopeName(HvxLong scope) {
  switch (scope) {
    case GLOBAL_SCOPE: return "global";
    case VARIABLE_SCOPE: return "variable";
    case GLOBAL_SCOPE_ASSUMED: return "global (assumed)";
    case VARIABLE_SCOPE_ASSUMED: return "variable (assumed)";
    // An unlisted scope code is shown as its number, e.g. 7 gives "scope 7".
    default: return "scope " + std::to_string(scope);
  }
}

std::string EpochText(double ms) {
  // NaN and the infinities are caught here and never reach HvxBreakdownEpoch.
  if (!std::isfinite(ms)) return "(not a time)";
  const HvxEpochParts t = HvxBreakdownEpoch(ms);
  char text[64];
  // A negative time gets a leading "-" before the fields HvxBreakdownEpoch gives back; the widths
  // are minimums, so a five-digit year still prints in full.
  std::snprintf(text, sizeof text, "%s%04ld-%02ld-%02ld %02ld:%02ld:%02ld.%03ld", ms < 0 ? "-" : "", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.millisecond);
  return text;
}

namespace {

// Copying the bytes with memcpy lets p point anywhere in a value buffer, with no alignment needed
// for T.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Formats with `digits` significant digits: 7 for 4-byte reals and 15 for 8-byte ones, so a float
// 0.1 prints as "0.1" and not with its binary tail.
std::string Real(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

}  // namespace

std::string NumberText(HvxLong type, const void* p) {
  switch (type) {
    case INT1:
    // INT1 and BYTE are both read as signed, so the byte 0xFF gives "-1" here but "255" as UINT1.
    case BYTE: return std::to_string(Load<std::int8_t>(p));
    case UINT1: return std::to_string(Load<std::uint8_t>(p));
    case INT2: return std::to_string(Load<std::int16_t>(p));
    case UINT2: return std::to_string(Load<std::uint16_t>(p));
    case INT4: return std::to_string(Load<std::int32_t>(p));
    case UINT4: return std::to_string(Load<std::uint32_t>(p));
    case REAL4:
    case FLOAT: return Real(Load<float>(p), 7);
    case REAL8:
    case DOUBLE: return Real(Load<double>(p), 15);
    case EPOCH: return EpochText(Load<double>(p));
    case CHAR:
    // A text element is one character; a NUL character gives "\"\"" because QuotedText drops
    // trailing NULs.
    case UCHAR: return QuotedText(static_cast<const char*>(p), 1);
    default: return "?";
  }
}

// Only trailing NULs are dropped, so an inner NUL stays and prints escaped: the bytes A, NUL, B,
// NUL, NUL with n = 5 shrink to n = 3 and give "A\x00B" in quotes.
std::string QuotedText(const char* p, std::size_t n) {
  while (n > 0 && p[n - 1] == '\0') --n;
  std::string out = "\"";
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c > 126) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string ValueText(HvxLong type, HvxLong numElems, const void* p) {
  // For text types numElems counts characters, and the whole value becomes a single quoted string.
  if (IsTextType(type)) return QuotedText(static_cast<const char*>(p), static_cast<std::size_t>(numElems));
  const int size = HvxElementSize(type);
  std::string out;
  for (HvxLong i = 0; i < numElems; ++i) {
    if (i > 0) out += ' ';
    // Element i starts i * size bytes in: with an element size of 2, element 3 starts at byte 6.
    out += NumberText(type, static_cast<const char*>(p) + static_cast<std::ptrdiff_t>(i) * size);
  }
  // A value of zero elements gives an empty string; otherwise there is exactly one blank between
  // neighbours and none at either end.
  return out;
}
