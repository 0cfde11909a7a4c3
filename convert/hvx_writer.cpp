/*
 * Holds the low-level writing of a new HVX file. EncodeValue turns a double into the bytes of one
 * value of a numeric HVX type. HvxWriter sends every request through Call, which aims it at the
 * writer's file and stops sending once any request has failed. The Write methods split values into
 * boxes small enough for one transfer and pass each box to WriteBox. The text and number entries
 * find or create their attribute through Attribute, which keeps each attribute's number by name.
 */
#include "convert/hvx_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Integer targets get NaN as 0, and other values rounded half away from zero and then held to the
// type's range: 300.6 into uint8 rounds to 301 and is held at 255, and -2.5 into int8 becomes -3.
// Floating targets are only cast.
template <class T>
int Store(double v, unsigned char out[8]) {
  T t;
  if constexpr (std::is_integral_v<T>) {
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    t = static_cast<T>(std::isnan(v) ? 0.0 : std::clamp(std::round(v), lo, hi));
  } else {
    t = static_cast<T>(v);
  }
  std::memcpy(out, &t, sizeof t);
  return sizeof t;
}

// Text entries hold at most one transfer.
std::string Cut(const std::string& text) {
  return text.size() > MAX_ENTRY_TEXT ? text.substr(0, MAX_ENTRY_TEXT) : text;
}

}  // namespace

// INT1 and BYTE share the 1-byte signed form, and REAL4 and FLOAT share float. Every other type is
// written as an 8-byte double.
int EncodeValue(HvxDataType type, double value, unsigned char out[8]) {
  switch (type) {
    case INT1:
    case BYTE: return Store<std::int8_t>(value, out);
    case UINT1: return Store<std::uint8_t>(value, out);
    case INT2: return Store<std::int16_t>(value, out);
    case UINT2: return Store<std::uint16_t>(value, out);
    case INT4: return Store<std::int32_t>(value, out);
    case UINT4: return Store<std::uint32_t>(value, out);
    case REAL4:
    case FLOAT: return Store<float>(value, out);
    default: return Store<double>(value, out);
  }
}

// Each request is prefixed with a selection of this writer's file and ended with OP_END. Once
// status_ holds an error, later requests are not sent. Statuses that HvxIsError does not count as
// errors leave status_ unchanged.
template <class... Args>
void HvxWriter::Call(Args... args) {
  if (!ok()) return;
  const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, args..., OP_END);
  if (HvxIsError(s)) status_ = s;
}

std::string HvxWriter::StatusText() const {
  // The buffer starts zeroed, so a status with no text gives an empty string.
  char text[300] = {};
  HvxCall(OP_SELECT, ITEM_STATUS, status_, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
  return text;
}

HvxLong HvxWriter::CreateGrid(const std::string& name, HvxDataType type, std::int64_t rows, std::int64_t cols,
                              bool recordVarying, bool rowsVary, bool colsVary) {
  const HvxLong sizes[] = {static_cast<HvxLong>(rows), static_cast<HvxLong>(cols)};
  const HvxLong varys[] = {rowsVary ? VARY : NOVARY, colsVary ? VARY : NOVARY};
  // Stays -1 when the request was skipped or failed.
  HvxLong number = -1;
  Call(OP_CREATE, ITEM_ZVAR, name.c_str(), type, 1, 2, sizes, recordVarying ? VARY : NOVARY, varys, &number);
  return number;
}

HvxLong HvxWriter::CreateLabel(const std::string& name, HvxDataType type) {
  const HvxLong sizes[] = {1};
  const HvxLong varys[] = {NOVARY};
  HvxLong number = -1;
  Call(OP_CREATE, ITEM_ZVAR, name.c_str(), type, 1, 1, sizes, VARY, varys, &number);
  return number;
}

void HvxWriter::WriteBox(HvxLong var, HvxLong record, HvxLong recordCount, const HvxLong* indices,
                         const HvxLong* counts, const void* values) {
  // Interval 1 in every dimension: the box is contiguous and the values are read in order.
  static constexpr HvxLong INTERVALS[] = {1, 1};
  Call(ITEM_ZVAR, var, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_RECCOUNT, recordCount, ITEM_ZVAR_RECINTERVAL, 1,
       ITEM_ZVAR_DIMINDICES, indices, ITEM_ZVAR_DIMCOUNTS, counts, ITEM_ZVAR_DIMINTERVALS, INTERVALS, OP_PUT,
       ITEM_ZVAR_HYPERDATA, values);
}

void HvxWriter::WriteRows(HvxLong var, HvxLong record, std::int64_t firstRow, std::int64_t count, std::int64_t cols,
                          const void* values, int valueSize) {
  const auto* bytes = static_cast<const unsigned char*>(values);
  const std::int64_t rowBytes = cols * valueSize;
  // Whole rows go per transfer when they fit. For example, rows of 1000 four-byte values are 4000
  // bytes, so each transfer takes limit/4000 rows and the last one takes what remains. A count of
  // 0 writes nothing.
  const std::int64_t rowsPerTransfer = HVX_MAX_TRANSFER_BYTES / rowBytes;
  if (rowsPerTransfer >= 1) {
    for (std::int64_t done = 0; done < count && ok(); done += rowsPerTransfer) {
      const std::int64_t n = std::min(rowsPerTransfer, count - done);
      const HvxLong indices[] = {static_cast<HvxLong>(firstRow + done), 0};
      const HvxLong counts[] = {static_cast<HvxLong>(n), static_cast<HvxLong>(cols)};
      WriteBox(var, record, 1, indices, counts, bytes + done * rowBytes);
    }
    return;
  }
  // A row longer than one transfer goes in pieces.
  const std::int64_t perTransfer = HVX_MAX_TRANSFER_BYTES / valueSize;
  // Each row goes in slices of perTransfer columns. The byte offset r * rowBytes + c * valueSize
  // points at that slice's first value.
  for (std::int64_t r = 0; r < count && ok(); ++r) {
    for (std::int64_t c = 0; c < cols && ok(); c += perTransfer) {
      const std::int64_t n = std::min(perTransfer, cols - c);
      const HvxLong indices[] = {static_cast<HvxLong>(firstRow + r), static_cast<HvxLong>(c)};
      const HvxLong counts[] = {1, static_cast<HvxLong>(n)};
      WriteBox(var, record, 1, indices, counts, bytes + r * rowBytes + c * valueSize);
    }
  }
}

void HvxWriter::WriteAxis(HvxLong var, bool alongRows, std::int64_t count, const void* values, int valueSize) {
  const auto* bytes = static_cast<const unsigned char*>(values);
  const std::int64_t perTransfer = HVX_MAX_TRANSFER_BYTES / valueSize;
  // Always writes record 0. The box is n values long along the varying dimension and 1 wide across
  // it, with its start moved along the varying dimension only.
  for (std::int64_t done = 0; done < count && ok(); done += perTransfer) {
    const auto n = static_cast<HvxLong>(std::min(perTransfer, count - done));
    const HvxLong indices[] = {alongRows ? static_cast<HvxLong>(done) : 0, alongRows ? 0 : static_cast<HvxLong>(done)};
    const HvxLong counts[] = {alongRows ? n : 1, alongRows ? 1 : n};
    WriteBox(var, 0, 1, indices, counts, bytes + done * valueSize);
  }
}

void HvxWriter::WriteLabels(HvxLong var, std::int64_t first, std::int64_t count, const void* values, int valueSize) {
  const auto* bytes = static_cast<const unsigned char*>(values);
  const std::int64_t perTransfer = HVX_MAX_TRANSFER_BYTES / valueSize;
  static constexpr HvxLong INDICES[] = {0};
  static constexpr HvxLong COUNTS[] = {1};
  // Each transfer writes n consecutive records, from first + done, each holding the label's single
  // value at index 0.
  for (std::int64_t done = 0; done < count && ok(); done += perTransfer) {
    const auto n = static_cast<HvxLong>(std::min(perTransfer, count - done));
    WriteBox(var, static_cast<HvxLong>(first + done), n, INDICES, COUNTS, bytes + done * valueSize);
  }
}

HvxLong HvxWriter::Attribute(const std::string& name, HvxLong scope) {
  // Attributes are kept by name, so later entries reuse the number. A failed creation is not kept
  // and returns -1. Because status_ then holds the error, the entry request that follows is
  // skipped.
  const auto found = attributes_.find(name);
  if (found != attributes_.end()) return found->second;
  HvxLong number = -1;
  Call(OP_CREATE, ITEM_ATTR, name.c_str(), scope, &number);
  if (ok()) attributes_[name] = number;
  return number;
}

void HvxWriter::GlobalText(const std::string& attribute, const std::string& text) {
  const std::string value = Cut(text);
  // A text that is empty after cutting writes nothing and creates no attribute.
  if (value.empty()) return;
  const HvxLong attr = Attribute(attribute, GLOBAL_SCOPE);
  // Global entries are numbered from 0, so a second call for the same attribute replaces the first
  // text.
  Call(ITEM_ATTR, attr, ITEM_GENTRY, 0, OP_PUT, ITEM_GENTRY_DATA, CHAR, static_cast<HvxLong>(value.size()),
       value.c_str());
}

void HvxWriter::VariableText(const std::string& attribute, HvxLong var, const std::string& text) {
  const std::string value = Cut(text);
  if (value.empty()) return;
  const HvxLong attr = Attribute(attribute, VARIABLE_SCOPE);
  // The entry number is the variable's number, so each variable holds one entry of each attribute.
  Call(ITEM_ATTR, attr, ITEM_ZENTRY, var, OP_PUT, ITEM_ZENTRY_DATA, CHAR, static_cast<HvxLong>(value.size()),
       value.c_str());
}

void HvxWriter::VariableNumber(const std::string& attribute, HvxLong var, HvxDataType type, double value) {
  unsigned char bytes[8];
  // The entry holds a single value of `type`, encoded as the file's values of that type would be.
  EncodeValue(type, value, bytes);
  const HvxLong attr = Attribute(attribute, VARIABLE_SCOPE);
  Call(ITEM_ATTR, attr, ITEM_ZENTRY, var, OP_PUT, ITEM_ZENTRY_DATA, type, 1, static_cast<const void*>(bytes));
}
