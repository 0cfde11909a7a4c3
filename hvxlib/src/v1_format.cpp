// Type names and file names of version-1 file sets; see v1_format.h.
#include "v1_format.h"

#include <cstdio>
#include <cstring>

namespace hvx {

HvxDataType V1DataType(const char* typeName) {
  struct TypeName {
    const char* name;
    HvxDataType type;
  };
  static constexpr TypeName TYPES[] = {
      {"INT*4   ", INT4}, {"REAL*8  ", REAL8}, {"REAL*4  ", REAL4},
      {"STRING  ", CHAR}, {"INT*2   ", INT2},  {"BYTE    ", BYTE},
  };
  for (const TypeName& t : TYPES) {
    // memcmp compares exactly V1_NAME_WIDTH bytes, so typeName needs no NUL but must have eight
    // readable bytes. An unpadded "INT*4" does not match.
    if (std::memcmp(typeName, t.name, V1_NAME_WIDTH) == 0) return t.type;
  }
  return 0;
}

std::string V1ValueFileName(const std::string& keptName, std::int32_t varNumber) {
  char suffix[24];
  // The number is widened before adding one. %02ld pads to two digits but does not cap: variable 0
  // gives ".V01", 8 gives ".V09", 99 gives ".V100".
  std::snprintf(suffix, sizeof suffix, ".V%02ld", static_cast<long>(varNumber) + 1);
  return keptName + suffix;
}

std::string V1HeaderFileName(const std::string& keptName) { return keptName + ".VQB"; }

}  // namespace hvx
