// Names and value texts; see value_text.h.
#include "value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace hvxdump {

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

int DataTypeSize(HvxLong type) {
  switch (type) {
    case INT1: case UINT1: case BYTE: case CHAR: case UCHAR: return 1;
    case INT2: case UINT2: return 2;
    case INT4: case UINT4: case REAL4: case FLOAT: return 4;
    case REAL8: case EPOCH: case DOUBLE: return 8;
    default: return 0;
  }
}

bool IsTextType(HvxLong type) { return type == CHAR || type == UCHAR; }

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
    default: return "scope " + std::to_string(scope);
  }
}

std::string EpochText(double ms) {
  if (!std::isfinite(ms)) return "(not a time)";
  const double kLast = 315569519999999.0;  // the last millisecond of 9999-12-31
  const bool negative = ms < 0;
  double m = std::fabs(ms);
  if (m > kLast) m = kLast;
  const auto total = static_cast<long long>(m);
  const long long millis = total % 1000;
  const long long seconds = total / 1000;
  const long long days = seconds / 86400;
  const long long inDay = seconds % 86400;
  // Julian day number to a proleptic Gregorian date.
  long long l = days + 1721060 + 68569;
  const long long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long long j = 80 * l / 2447;
  const long long day = l - 2447 * j / 80;
  l = j / 11;
  const long long month = j + 2 - 12 * l;
  const long long year = 100 * (n - 49) + i + l;
  char text[64];
  std::snprintf(text, sizeof text, "%s%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%03lld", negative ? "-" : "",
                year, month, day, inDay / 3600, inDay / 60 % 60, inDay % 60, millis);
  return text;
}

namespace {

template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::string Real(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

}  // namespace

std::string NumberText(HvxLong type, const void* p) {
  switch (type) {
    case INT1: case BYTE: return std::to_string(Load<std::int8_t>(p));
    case UINT1: return std::to_string(Load<std::uint8_t>(p));
    case INT2: return std::to_string(Load<std::int16_t>(p));
    case UINT2: return std::to_string(Load<std::uint16_t>(p));
    case INT4: return std::to_string(Load<std::int32_t>(p));
    case UINT4: return std::to_string(Load<std::uint32_t>(p));
    case REAL4: case FLOAT: return Real(Load<float>(p), 7);
    case REAL8: case DOUBLE: return Real(Load<double>(p), 15);
    case EPOCH: return EpochText(Load<double>(p));
    case CHAR: case UCHAR: return QuotedText(static_cast<const char*>(p), 1);
    default: return "?";
  }
}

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
  if (IsTextType(type)) return QuotedText(static_cast<const char*>(p), static_cast<std::size_t>(numElems));
  const int size = DataTypeSize(type);
  std::string out;
  for (HvxLong i = 0; i < numElems; ++i) {
    if (i > 0) out += ' ';
    out += NumberText(type, static_cast<const char*>(p) + static_cast<std::ptrdiff_t>(i) * size);
  }
  return out;
}

}  // namespace hvxdump
