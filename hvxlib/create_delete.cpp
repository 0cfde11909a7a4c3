/*
 * Both handlers return NOT_MY_ITEM without reading their request cursor.
 */
#include "hvxlib/request.h"

namespace hvx {

HvxStatus HandleCreate(RequestCursor&) { return NOT_MY_ITEM; }
HvxStatus HandleDelete(RequestCursor&) { return NOT_MY_ITEM; }

}  // namespace hvx
