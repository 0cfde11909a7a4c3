// Loading the descriptor records of a version-2 file into memory.
#pragma once

#include "private_header.h"

#include "descriptors.h"

namespace hvx {

// Reads the HeadRecord, the GlobalRecord and every variable, index, attribute and entry record
// of the main file open in f.main, following each chain by its count. A file that is damaged
// in any way the reader can see gives CORRUPTED_V2_HVX (or BAD_ENCODING for an encoding that
// is not one of the format's); nothing it reads is used before it has been checked.
HvxStatus LoadFileV2(HvxFile& f);

}  // namespace hvx
