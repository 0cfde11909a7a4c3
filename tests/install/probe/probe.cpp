// A program of someone else's, built against the installed HVX library: opens an HVX file
// (named without ".hvx") and prints a record of its MONTH variable.
#include <hvx.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HvxId id = nullptr;
  HvxLong number = -1;
  short month = 0;
  HvxStatus s = HvxCall(OP_OPEN, ITEM_HVX, argv[1], &id, OP_END);
  if (!HvxIsError(s)) s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ZVAR_NUMBER, "MONTH", &number, OP_END);
  // The variable's number is packed by value, so it is selected in a call of its own.
  if (!HvxIsError(s))
    s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, number, ITEM_ZVAR_RECNUMBER, std::atoi(argv[2]), OP_GET,
                ITEM_ZVAR_DATA, &month, OP_CLOSE, ITEM_HVX, OP_END);
  if (HvxIsError(s)) {
    std::fprintf(stderr, "probe: status %d\n", static_cast<int>(s));
    return 1;
  }
  std::printf("MONTH %d\n", month);
  return 0;
}
