// Compiled as code outside the library is: hvx.h alone is reachable, and enough.
#include "hvxlib/hvx.h"

int ProbeElementSize() { return HvxElementSize(REAL8) + HVX_MAX_TRANSFER_BYTES; }
