// Checks shared by the write requests; see write_checks.h.
#include "write_checks.h"

#include <cstring>
#include <limits>

#include "conversion.h"
#include "file_access.h"

namespace hvx {
namespace {

constexpr std::int64_t MAX_INT32 = std::numeric_limits<std::int32_t>::max();

}  // namespace

HvxStatus CheckWriteState(const HvxFile& f, bool descriptorChange) {
  // The version-1 check comes first, so a descriptor change on a version-1 file reports
  // ILLEGAL_ON_V1_HVX even when read-only mode is also set.
  if (descriptorChange && f.fileVersion == 1) return ILLEGAL_ON_V1_HVX;
  if (f.readOnlyMode != 0) return READ_ONLY_MODE;
  return HVX_OK;
}

HvxStatus EnsureWriteAccess(RequestCursor& c) {
  if (c.file->state == FILE_STATE_READWRITE) return HVX_OK;
  return GainWriteAccess(c.file);
}

HvxStatus NormaliseObjectName(const char* name, HvxStatus truncWarning, HvxStatus badName, std::string& kept) {
  // strnlen reads at most HVX_NAME_MAX + 1 bytes, which is enough to detect an over-long name
  // without scanning the rest of it. Only the kept prefix is checked for printable ASCII (32 to
  // 126). An empty or all-blank name returns badName. kept is assigned only on success or
  // truncation, and in the truncated case the truncWarning status is returned.
  const std::size_t length = strnlen(name, HVX_NAME_MAX + 1);
  std::string s(name, length > HVX_NAME_MAX ? HVX_NAME_MAX : length);
  bool blank = true;
  for (const char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u > 126) return badName;
    if (ch != ' ') blank = false;
  }
  if (blank) return badName;
  kept = std::move(s);
  return length > HVX_NAME_MAX ? truncWarning : HVX_OK;
}

// self is skipped, so renaming an object to its own current name succeeds. The name is checked
// against both the rVariable and the zVariable lists.
HvxStatus CheckVarNameFree(const HvxFile& f, const std::string& name, const HvxVariable* self) {
  for (const auto* vars : {&f.rVars, &f.zVars}) {
    for (const auto& v : *vars) {
      if (v.get() != self && NamesEqual(v->rec.name, name.c_str())) return VAR_EXISTS;
    }
  }
  return HVX_OK;
}

HvxStatus CheckAttrNameFree(const HvxFile& f, const std::string& name, const HvxAttribute* self) {
  for (const auto& a : f.attrs) {
    if (a.get() != self && NamesEqual(a->rec.name, name.c_str())) return ATTR_EXISTS;
  }
  return HVX_OK;
}

HvxStatus CheckVarDataSpec(HvxDataType type, HvxLong numElems) {
  if (!IsDataType(type)) return BAD_DATA_TYPE;
  if (numElems < 1) return BAD_NUM_ELEMS;
  // Only CHAR and UCHAR may have more than one element. The byte size is computed in 64 bits
  // before being compared against the single-transfer limit.
  if (numElems != 1 && type != CHAR && type != UCHAR) return BAD_NUM_ELEMS;
  if (std::int64_t{numElems} * ElementSize(type) > HVX_MAX_TRANSFER_BYTES) return BAD_NUM_ELEMS;
  return HVX_OK;
}

// Zero dimensions pass, with a product of 1. The product is checked after each multiplication, so
// the first size that pushes it past MAX_INT32 fails. For example, sizes 50000 and 50000 give
// 2.5e9, which returns BAD_DIM_SIZE.
HvxStatus CheckDimensions(HvxLong numDims, const HvxLong* sizes) {
  if (numDims < 0 || numDims > HVX_MAX_DIMS) return BAD_NUM_DIMS;
  std::int64_t product = 1;
  for (HvxLong i = 0; i < numDims; ++i) {
    if (sizes[i] <= 0) return BAD_DIM_SIZE;
    product *= sizes[i];
    if (product > MAX_INT32) return BAD_DIM_SIZE;
  }
  return HVX_OK;
}

// Both the element count and the byte count (numElems times element size times every dimension
// size) must stay at or below MAX_INT32 after each factor is applied. Either overflow is reported
// as BAD_NUM_ELEMS.
HvxStatus CheckRecordSize(HvxLong numElems, HvxDataType type, HvxLong numDims, const std::int32_t* sizes) {
  std::int64_t elements = numElems;
  std::int64_t bytes = std::int64_t{numElems} * ElementSize(type);
  for (HvxLong i = 0; i < numDims; ++i) {
    elements *= sizes[i];
    bytes *= sizes[i];
    if (elements > MAX_INT32 || bytes > MAX_INT32) return BAD_NUM_ELEMS;
  }
  return HVX_OK;
}

// Types in one group share a class number. REAL4 and FLOAT get 5, kept apart from INT4 and UINT4's
// 4. Any other value, including an unknown type, gives 0.
int DataTypeClass(HvxDataType type) {
  switch (type) {
    case INT1:
    case UINT1:
    case BYTE:
    case CHAR:
    case UCHAR: return 1;
    case INT2:
    case UINT2: return 2;
    case INT4:
    case UINT4: return 4;
    case REAL4:
    case FLOAT: return 5;
    case REAL8:
    case EPOCH:
    case DOUBLE: return 8;
    default: return 0;
  }
}

// The field is zeroed first and at most HVX_NAME_MAX bytes are copied, so its last byte and any
// bytes after the name are always NUL.
void StoreName(char (&field)[HVX_NAME_MAX + 1], const std::string& name) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), name.size() < HVX_NAME_MAX ? name.size() : HVX_NAME_MAX);
}

}  // namespace hvx
