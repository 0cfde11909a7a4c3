// An HVX file opened for reading through HvxCall, in zMode 1 (rVariables and zVariables
// numbered together, rVariables first) and read-only mode, and the questions hvx2nc asks it:
// its variables' shapes, attribute entries, and the values of one plane of a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"

struct HvxVariableShape {
  HvxLong number = 0;  // in zMode 1
  std::string name;
  HvxDataType type = 0;
  HvxLong numElems = 1;
  std::vector<HvxLong> sizes;  // dimension sizes, slowest first
  std::vector<bool> varys;     // per dimension: its values vary along it
  bool recordVarying = false;
  HvxLong maxRecord = -1;  // the last record written, -1 for none

  // Values of one plane: the last two dimensions (one row for a 1-D variable, one value for
  // none). The dimensions before them, if any, are its leading dimensions.
  std::int64_t Rows() const { return sizes.size() >= 2 ? sizes[sizes.size() - 2] : 1; }
  std::int64_t Cols() const { return sizes.empty() ? 1 : sizes.back(); }
  std::int64_t Planes() const;  // product of the leading dimensions' sizes
};

// One attribute entry: text, or numbers as doubles with their HVX type.
struct HvxEntryValue {
  HvxDataType type = 0;
  std::string text;             // CHAR and UCHAR
  std::vector<double> numbers;  // every other type
  bool IsText() const { return type == CHAR || type == UCHAR; }
};

struct HvxAttributeInfo {
  HvxLong number = 0;
  std::string name;
  bool global = false;
};

class HvxSource {
 public:
  HvxSource() = default;
  ~HvxSource();
  HvxSource(const HvxSource&) = delete;
  HvxSource& operator=(const HvxSource&) = delete;

  // Opens the file (".hvx" may be given or left out); false with the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  HvxId id() const { return id_; }

  const std::vector<HvxVariableShape>& Variables() const { return variables_; }
  const std::vector<HvxAttributeInfo>& Attributes() const { return attributes_; }
  // The entries of a global attribute, in entry order (absent entries left out).
  std::vector<HvxEntryValue> GlobalEntries(const HvxAttributeInfo& attribute) const;
  // A variable's entry of a variable-scope attribute.
  std::optional<HvxEntryValue> VariableEntry(const HvxAttributeInfo& attribute, HvxLong variable) const;
  std::optional<HvxEntryValue> VariableEntry(const std::string& attribute, HvxLong variable) const;

  // Reads plane `plane` of record `record` into out (Rows() x Cols() values in row order,
  // valueSize bytes each), values repeated along the dimensions they do not vary along.
  // Returns the first error status, or HVX_OK.
  HvxStatus ReadPlane(const HvxVariableShape& v, HvxLong record, std::int64_t plane, void* out) const;

  // The library's text for a status.
  static std::string StatusText(HvxStatus status);

 private:
  std::optional<HvxEntryValue> Entry(HvxLong attribute, HvxLong entryItem, HvxLong entry) const;

  HvxId id_ = nullptr;
  bool open_ = false;
  bool rowMajor_ = true;
  std::vector<HvxVariableShape> variables_;
  std::vector<HvxAttributeInfo> attributes_;
};

// One value of a numeric HVX type in host form, as a double.
double DecodeHostValue(HvxDataType type, const void* bytes);
