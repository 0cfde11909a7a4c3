// The checks every write request makes before it changes anything, and the rules for names,
// data types and shapes that creating and changing descriptors share.
#pragma once

#include "private_header.h"

#include <string>

#include "descriptors.h"
#include "request.h"

namespace hvx {

// The version and read-only checks of a write request, in their order: a version-1 file
// refuses descriptor changes (ILLEGAL_ON_V1_HVX), and nothing is written while the read-only
// mode is on (READ_ONLY_MODE).
HvxStatus CheckWriteState(const HvxFile& f, bool descriptorChange);

// Gains write access for the cursor's current file when it is open for reading only. On
// NO_MORE_ACCESS the descriptor is gone and the cursor has no current file any more.
HvxStatus EnsureWriteAccess(RequestCursor& c);

// A variable or attribute name as creating or renaming keeps it: cut to 64 characters
// (truncWarning then, a warning), refused when empty, blank or holding a character outside
// 32..126 (badName). `kept` receives the name to store.
HvxStatus NormaliseObjectName(const char* name, HvxStatus truncWarning, HvxStatus badName, std::string& kept);

// VAR_EXISTS when an rVariable or zVariable other than `self` has the name.
HvxStatus CheckVarNameFree(const HvxFile& f, const std::string& name, const HvxVariable* self);
// ATTR_EXISTS when an attribute other than `self` has the name.
HvxStatus CheckAttrNameFree(const HvxFile& f, const std::string& name, const HvxAttribute* self);

// BAD_DATA_TYPE for a code that is no data type; BAD_NUM_ELEMS unless numElems >= 1 and, for
// a type other than CHAR and UCHAR, equal to 1; BAD_NUM_ELEMS too when one value would exceed
// the 65535 bytes a single transfer can move.
HvxStatus CheckVarDataSpec(HvxDataType type, HvxLong numElems);

// Dimension counts and sizes of a file or zVariable: BAD_NUM_DIMS, BAD_DIM_SIZE (also when the
// product of the sizes does not fit in the format's 32-bit quantities).
HvxStatus CheckDimensions(HvxLong numDims, const HvxLong* sizes);

// BAD_NUM_ELEMS when a record of the variable shape would not fit the format's 32-bit byte
// counts (a reader could not open the file afterwards).
HvxStatus CheckRecordSize(HvxLong numElems, HvxDataType type, HvxLong numDims, const std::int32_t* sizes);

// The size classes within which a data type may change once values exist.
int DataTypeClass(HvxDataType type);

// Copies a name into a fixed text field of 64 characters plus NUL.
void StoreName(char (&field)[HVX_NAME_MAX + 1], const std::string& name);

}  // namespace hvx
