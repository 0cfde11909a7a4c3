/*
 * Declines every put request, returning NOT_MY_ITEM without reading the cursor.
 */
#include "hvxlib/request.h"

namespace hvx {

HvxStatus HandlePut(RequestCursor&) { return NOT_MY_ITEM; }

}  // namespace hvx
