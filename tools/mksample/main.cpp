// mksample: writes a sample global grid HVX file (LAT, LON and a data zVariable with the
// attributes the program reads) through the HVX library.
//
//   mksample [options] NAME [ROWS COLS RECORDS]
//   --single     single-file form (default multi-file)
//   --column     column majority (default row)
//   --network    network encoding (default host)
//   --fill       store FILLVAL and put fill values into some cells
//   --type=T     data type of the data variable: INT1 INT2 INT4 UINT1 UINT2 UINT4 REAL4 REAL8
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hvxlib/hvx.h"
#include "tools/mksample/sample_grid.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: mksample [--single] [--column] [--network] [--fill] [--type=T] NAME [ROWS COLS RECORDS]\n");
  return 2;
}

bool ParseType(const char* name, HvxDataType& type) {
  static const struct {
    const char* name;
    HvxDataType type;
  } TYPES[] = {{"INT1", INT1},   {"INT2", INT2},   {"INT4", INT4},   {"UINT1", UINT1},
               {"UINT2", UINT2}, {"UINT4", UINT4}, {"REAL4", REAL4}, {"REAL8", REAL8}};
  for (const auto& t : TYPES) {
    if (std::strcmp(t.name, name) == 0) {
      type = t.type;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  GridOptions options;
  std::string name;
  int sizes[3] = {180, 360, 4};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--single") == 0) {
      options.singleFile = true;
    } else if (std::strcmp(a, "--column") == 0) {
      options.rowMajor = false;
    } else if (std::strcmp(a, "--network") == 0) {
      options.encoding = NETWORK_ENCODING;
    } else if (std::strcmp(a, "--fill") == 0) {
      options.fillValues = true;
    } else if (std::strncmp(a, "--type=", 7) == 0) {
      if (!ParseType(a + 7, options.dataType)) return Usage();
    } else if (a[0] == '-') {
      return Usage();
    } else if (name.empty()) {
      name = a;
    } else if (count < 3) {
      sizes[count++] = std::atoi(a);
      if (sizes[count - 1] <= 0) return Usage();
    } else {
      return Usage();
    }
  }
  if (name.empty() || (count != 0 && count != 3)) return Usage();
  const HvxStatus s = WriteGlobalGrid(name, sizes[0], sizes[1], sizes[2], options);
  if (HvxIsError(s)) {
    char text[256] = {};
    HvxCall(OP_SELECT, ITEM_STATUS, s, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
    std::fprintf(stderr, "mksample: %s\n", text);
    return 1;
  }
  return 0;
}
