// Status texts and the library's copyright banner.
#pragma once

#include "private_header.h"

#include "hvxlib/hvx.h"

namespace hvx {

inline constexpr int STATUS_TEXT_LEN = 76;  // longest status text; buffers hold 77 bytes
inline constexpr int LIB_BANNER_LEN = 251;  // buffers hold 252 bytes

// Copies the code's text into buffer (77 bytes) and returns HVX_OK; for a code without a text,
// copies the unknown-status text and returns BAD_HVXSTATUS.
HvxStatus StatusText(HvxStatus code, char* buffer);

// The banner returned by ITEM_LIB_COPYRIGHT and stored in every HeadRecord the library writes.
const char* LibraryBanner();

}  // namespace hvx
