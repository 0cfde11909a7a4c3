// Storing attribute entry values: a new entry is appended to its chain, an existing one is
// replaced, moving its record when the value's size changes.
#pragma once

#include "private_header.h"

#include "descriptors.h"
#include "lookup.h"

namespace hvx {

// Creates or replaces the entry that `place` (from LocateEntry) names with numElems host
// values of the data type, held in the file's encoding. The caller has checked the type, the
// count and the scope and gained write access. HVX_WRITE_ERROR when the old record of a moved
// entry cannot be abandoned (nothing changed then).
HvxStatus StoreEntryValue(HvxFile& f, HvxAttribute& a, const EntryPlace& place, HvxDataType type, HvxLong numElems,
                          const void* host);

}  // namespace hvx
