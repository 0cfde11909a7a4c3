// Writes small version-2 HVX files byte for byte, through the library's own record writers,
// for tests, fuzz seeds and benchmarks: single-file and multi-file forms, row and column
// majority, any encoding, rVariables and zVariables with their values, attributes with g-, r-
// and z-entries. Every record's offset is reported, so that a test can break the file on
// purpose by patching a field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hvxlib/hvx.h"
#include "support/temp_dir.h"

using Bytes = std::vector<std::uint8_t>;

// The values in the file encoding's form for the data type: integers in its byte order, reals
// as IEEE 754 in its byte order or as VAX F/D (encoding 3; zero and normal numbers only),
// one-byte types as they are.
Bytes EncodeValues(HvxDataType type, HvxEncoding encoding, const std::vector<double>& values);
// count values first, first + step, first + 2 step, ...
Bytes EncodeRamp(HvxDataType type, HvxEncoding encoding, std::int64_t count, double first, double step = 1);
Bytes Concat(std::initializer_list<Bytes> parts);

struct VarLayout {
  std::string name;
  HvxDataType dataType = REAL4;
  std::int32_t numElems = 1;
  bool recVary = true;
  std::vector<std::int32_t> dimSizes;  // zVariables only (rVariables take the file's)
  std::vector<std::int32_t> dimVarys;  // one per dimension, -1 or 0; empty: every one varies
  Bytes padValue;                      // stored pad value, in the file's encoding; empty: none
  std::vector<Bytes> records;          // physical records, in the file's encoding
  std::optional<std::int32_t> maxRec;  // default: records.size() - 1
  // Single-file form: the (first, last) record range of each index slot, each slot with a
  // ValuesRecord of its own. Empty: one slot holding every record (none without records).
  std::vector<std::pair<std::int32_t, std::int32_t>> slots;
  int slotsPerIndexRecord = 0;  // 0: as many as an IndexRecord holds
  std::int32_t extendRecs = 0;
};

struct EntryLayout {
  std::int32_t num = 0;
  HvxDataType dataType = INT4;
  std::int32_t numElems = 1;
  Bytes value;  // numElems x element size bytes, in the file's encoding
};

struct AttrLayout {
  std::string name;
  std::int32_t scope = GLOBAL_SCOPE;
  std::vector<EntryLayout> grEntries;
  std::vector<EntryLayout> zEntries;
};

struct FileLayout {
  HvxEncoding encoding = IBMPC_ENCODING;
  bool rowMajor = true;
  bool singleFile = true;
  std::int32_t release = 4;
  std::int32_t increment = 0;
  std::vector<std::int32_t> rDimSizes;
  std::vector<VarLayout> rVars;
  std::vector<VarLayout> zVars;
  std::vector<AttrLayout> attrs;
  bool lowerCaseNames = false;    // name the main and value files in lower case
  bool reverseVarChains = false;  // place each VarRecord chain in reverse order of its offsets
};

// Where everything was put.
struct BuiltFile {
  std::string name;      // what OP_OPEN is given: folder + "/" + base name
  std::string mainPath;  // the main file as written
  std::int32_t globalOffset = 0;
  std::int32_t eof = 0;
  std::vector<std::int32_t> rVarOffsets, zVarOffsets, attrOffsets;
  std::vector<std::vector<std::int32_t>> rIndexOffsets, zIndexOffsets;    // per variable
  std::vector<std::vector<std::int32_t>> rValuesOffsets, zValuesOffsets;  // per variable, per slot
  std::vector<std::vector<std::int32_t>> grEntryOffsets, zEntryOffsets;   // per attribute
  std::vector<std::string> rValueFiles, zValueFiles;                      // multi-file form
};

// Writes the file set named baseName (upper case unless layout.lowerCaseNames) into folder.
BuiltFile WriteHvxFile(const std::string& folder, const std::string& baseName, const FileLayout& layout);

// Bytes per physical record of a variable as the file layout describes it.
std::int64_t BytesPerRecord(const FileLayout& layout, const VarLayout& v, bool rVariable);

// Raw access, for files broken on purpose.
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
void PatchInt32(const std::string& path, std::int64_t offset, std::int32_t value);  // big-endian
void TruncateFile(const std::string& path, std::int64_t size);

// Field offsets inside records, for patching.
inline constexpr int GLOBAL_NRVARS = 24;
inline constexpr int GLOBAL_NUMATTR = 28;
inline constexpr int GLOBAL_RNUMDIMS = 36;
inline constexpr int GLOBAL_NZVARS = 40;
inline constexpr int GLOBAL_EOF = 20;
inline constexpr int GLOBAL_RDIMSIZES = 60;
inline constexpr int VAR_NEXT = 8;
inline constexpr int VAR_DATATYPE = 12;
inline constexpr int VAR_MAXREC = 16;
inline constexpr int VAR_FIRSTINDEX = 20;
inline constexpr int VAR_FLAGS = 28;
inline constexpr int VAR_NUMELEMS = 176;
inline constexpr int ZVAR_NUMDIMS = 256;
inline constexpr int ZVAR_DIMSIZES = 260;
inline constexpr int ATTR_NEXT = 8;
inline constexpr int ATTR_NGRENTRIES = 24;
inline constexpr int ATTR_MAXGRENTRY = 28;
inline constexpr int ATTR_NZENTRIES = 40;
inline constexpr int ATTR_MAXZENTRY = 44;
inline constexpr int ENTRY_NEXT = 8;
inline constexpr int ENTRY_DATATYPE = 16;
inline constexpr int ENTRY_NUMELEMS = 24;
inline constexpr int INDEX_NEXT = 8;
inline constexpr int INDEX_NENTRIES = 12;
inline constexpr int INDEX_NUSED = 16;
inline constexpr int INDEX_FIRST = 20;
