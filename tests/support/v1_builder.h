// Builds version-1 file sets byte by byte for tests: the main file, the header file with its
// items in any order (so that malformed sets can be made too), and value files in VAX
// encoding, written into a temporary folder under lower-case names.
// (Raw file access: ReadFileBytes and WriteFileBytes of hvx_builder.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/hvx_builder.h"
#include "support/temp_dir.h"

using TempFolder = TempDir;  // the name the first version-1 tests used

// Little-endian integers and VAX floating-point values, as a version-1 set stores them.
void PutLe32(Bytes& out, std::int32_t v);
void PutLe16(Bytes& out, std::int16_t v);
void PutVaxF(Bytes& out, float v);   // normal numbers and zero
void PutVaxD(Bytes& out, double v);  // normal numbers and zero
// An 8-byte name field: the text padded with blanks (or cut) to 8 bytes.
void PutName8(Bytes& out, const std::string& text);

struct V1Variable {
  std::string typeName = "REAL*4";  // padded with blanks to 8 bytes
  std::string name;
  std::int32_t recVary = 1;
  std::vector<std::int32_t> dimVarys;  // the first of the ten variances; the rest are 0
  std::int32_t numElems = 1;
  bool rawName = false;  // name written as given into 8 NUL-padded bytes, no blanks added
};

class V1Builder {
 public:
  std::vector<std::int32_t> dimSizes;   // the first of the ten sizes; the rest are 0
  std::optional<std::int32_t> numDims;  // unset: dimSizes.size()
  std::int32_t recordCount = 0;
  std::vector<V1Variable> variables;
  std::optional<std::int32_t> nrVars;    // unset: variables.size()
  std::optional<std::int32_t> numAttr;   // unset: the number of attribute items
  std::optional<std::int32_t> itemWord;  // unset: number of items + 1

  // Header items, kept in the order they are added.
  void AddAttribute(std::int32_t number, const std::string& name, const std::string& typeName, std::int32_t valueSize,
                    std::int32_t entryBound);
  void AddEntry(std::int32_t attrNumber, std::int32_t entryNumber, const Bytes& value);

  Bytes MainFile() const;
  Bytes HeaderFile() const;

  // Writes NAME.hvx and NAME.vqb (the name lower-cased) into the folder; returns the path to
  // hand to OP_OPEN (folder + name, without extension).
  std::string Write(const TempDir& folder, const std::string& name) const;

 private:
  Bytes items_;
  std::int32_t itemCount_ = 0;
  std::int32_t attrItems_ = 0;
};

// Writes the value file of variable `number` (NAME.v01 for 0) of the set.
void WriteValueFile(const TempDir& folder, const std::string& name, std::int32_t number, const Bytes& bytes);
