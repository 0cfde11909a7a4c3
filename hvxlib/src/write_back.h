// Writing the descriptor records of a changed file back at close.
#pragma once

#include "private_header.h"

#include "descriptors.h"

namespace hvx {

// Writes every descriptor record of a version-2 file open for writing at its offset.
// HVX_OK, or the write error status.
HvxStatus WriteBackDescriptors(HvxFile& f);

}  // namespace hvx
