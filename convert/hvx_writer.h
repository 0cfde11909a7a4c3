// Writing a new HVX file through HvxCall: zVariables, values split into transfers the library
// accepts, and attribute entries. The first failing request's status is kept and every later
// request is skipped, so a sequence of writes is checked once at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "hvxlib/hvx.h"

// The longest text an entry holds: one transfer. Longer texts are cut to it.
inline constexpr std::size_t MAX_ENTRY_TEXT = HVX_MAX_TRANSFER_BYTES;

class HvxWriter {
 public:
  explicit HvxWriter(HvxId id) : id_(id) {}

  bool ok() const { return !HvxIsError(status_); }
  HvxStatus status() const { return status_; }
  // The library's text for the first failing status.
  std::string StatusText() const;

  // A zVariable of rows x cols values; each dimension varies or holds one value for all its
  // indices. Returns its number.
  HvxLong CreateGrid(const std::string& name, HvxDataType type, std::int64_t rows, std::int64_t cols,
                     bool recordVarying, bool rowsVary = true, bool colsVary = true);
  // A record label: one value per record (one dimension of size 1 without variance).
  HvxLong CreateLabel(const std::string& name, HvxDataType type);

  // Writes count rows of `cols` values (a block of the grid, row order, valueSize bytes each)
  // from firstRow of the record, in transfers of at most HVX_MAX_TRANSFER_BYTES.
  void WriteRows(HvxLong var, HvxLong record, std::int64_t firstRow, std::int64_t count, std::int64_t cols,
                 const void* values, int valueSize);
  // Writes `count` values along one dimension of a grid that varies along it only.
  void WriteAxis(HvxLong var, bool alongRows, std::int64_t count, const void* values, int valueSize);
  // Writes one value per record, records first .. first + count - 1, of a record label.
  void WriteLabels(HvxLong var, std::int64_t first, std::int64_t count, const void* values, int valueSize);

  // Entries; the attribute is created on first use (global or variable scope).
  void GlobalText(const std::string& attribute, const std::string& text);
  void VariableText(const std::string& attribute, HvxLong var, const std::string& text);
  void VariableNumber(const std::string& attribute, HvxLong var, HvxDataType type, double value);

 private:
  template <class... Args>
  void Call(Args... args);
  HvxLong Attribute(const std::string& name, HvxLong scope);
  void WriteBox(HvxLong var, HvxLong record, HvxLong recordCount, const HvxLong* indices, const HvxLong* counts,
                const void* values);

  HvxId id_;
  HvxStatus status_ = HVX_OK;
  std::map<std::string, HvxLong> attributes_;
};

// The bytes of `value` as one value of an HVX numeric type in host form (integers rounded and
// held to the type's range); returns the element size.
int EncodeValue(HvxDataType type, double value, unsigned char out[8]);
