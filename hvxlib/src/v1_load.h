// Loading the descriptors of a version-1 file set.
#pragma once

#include "private_header.h"

#include "descriptors.h"

namespace hvx {

// Builds the in-memory descriptors of a version-1 file set whose main file is open in
// f.main (state FILE_STATE_READ). Returns a status merged into the open's result.
HvxStatus LoadFileV1(HvxFile& f);

}  // namespace hvx
