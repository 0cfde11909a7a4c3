// The version-2 file records, field by field, and their big-endian codecs.
//
// Every numeric field is a signed 32-bit integer stored big-endian; text fields are NUL-padded
// byte arrays. Readers read a record from its start in field order through the cached file;
// a read that fails (past the end of data) or a wrong RecordType is reported, never used.
#pragma once

#include "private_header.h"

#include <array>
#include <cstdint>
#include <vector>

#include "cached_file.h"
#include "hvxlib/hvx.h"

namespace hvx {

inline constexpr std::int32_t HEAD_RECORD = 1;
inline constexpr std::int32_t GLOBAL_RECORD = 2;
inline constexpr std::int32_t RVAR_RECORD = 3;
inline constexpr std::int32_t ATTR_RECORD = 4;
inline constexpr std::int32_t GRENTRY_RECORD = 5;
inline constexpr std::int32_t INDEX_RECORD = 6;
inline constexpr std::int32_t VALUES_RECORD = 7;
inline constexpr std::int32_t ZVAR_RECORD = 8;
inline constexpr std::int32_t ZENTRY_RECORD = 9;
inline constexpr std::int32_t ABANDONED_RECORD = -1;

inline constexpr std::uint8_t HVX_FILE_MAGIC[4] = {0x00, 0x00, 0xFF, 0xFF};
inline constexpr std::uint8_t V1_FILE_MAGIC[4] = {0x0F, 0x00, 0x00, 0x00};
inline constexpr std::int32_t HEAD_RECORD_OFFSET = 8;
inline constexpr std::int32_t HEAD_RECORD_SIZE = 1993;
inline constexpr std::int32_t NEW_GLOBAL_RECORD_OFFSET = 2001;
inline constexpr std::int32_t ATTR_RECORD_SIZE = 116;
inline constexpr std::int32_t ENTRY_HEADER_SIZE = 48;
inline constexpr int INDEX_SLOTS = 10;  // slots the library writes and the most it holds

// HeadRecord flag bits and VarRecord flag bits.
inline constexpr std::int32_t FLAG_ROW_MAJOR = 1;
inline constexpr std::int32_t FLAG_SINGLE_FILE = 2;
inline constexpr std::int32_t VAR_FLAG_RECVARY = 1;
inline constexpr std::int32_t VAR_FLAG_PADVALUE = 2;

struct HeadRecord {
  std::int32_t recordSize = HEAD_RECORD_SIZE;
  std::int32_t recordType = HEAD_RECORD;
  std::int32_t globalOffset = NEW_GLOBAL_RECORD_OFFSET;
  std::int32_t version = 2;
  std::int32_t release = 4;
  std::int32_t encoding = IBMPC_ENCODING;
  std::int32_t flags = FLAG_ROW_MAJOR;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
  std::int32_t increment = 0;
  std::int32_t reserved3 = -1;
  std::int32_t reserved4 = -1;
  char copyright[HVX_COPYRIGHT_LEN + 1] = {};  // NUL added after the stored text
};

struct GlobalRecord {
  std::int32_t recordSize = 60;
  std::int32_t recordType = GLOBAL_RECORD;
  std::int32_t rVarHead = 0;
  std::int32_t zVarHead = 0;
  std::int32_t attrHead = 0;
  std::int32_t eof = 0;
  std::int32_t nrVars = 0;
  std::int32_t numAttr = 0;
  std::int32_t rMaxRec = -1;
  std::int32_t rNumDims = 0;
  std::int32_t nzVars = 0;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
  std::int32_t reserved3 = -1;
  std::int32_t reserved4 = -1;
  std::array<std::int32_t, HVX_MAX_DIMS> rDimSizes{};
};

// rVarRecord (type 3) and zVarRecord (type 8). For an rVarRecord, numDims and dimSizes are not
// stored in the record: the reader passes the GlobalRecord's rNumDims.
struct VarRecord {
  std::int32_t recordSize = 0;
  std::int32_t recordType = RVAR_RECORD;
  std::int32_t next = 0;
  std::int32_t dataType = 0;
  std::int32_t maxRec = -1;
  std::int32_t firstIndex = 0;
  std::int32_t lastIndex = 0;
  std::int32_t flags = 0;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
  std::int32_t reserved3 = -1;
  std::int32_t reserved4 = -1;
  std::array<std::uint8_t, 128> reservedBytes{};
  std::int32_t numElems = 1;
  std::int32_t num = 0;
  std::int32_t reserved5 = -1;
  std::int32_t extendRecs = 0;
  char name[HVX_NAME_MAX + 1] = {};
  std::int32_t numDims = 0;                           // zNumDims (zVarRecord) or rNumDims
  std::array<std::int32_t, HVX_MAX_DIMS> dimSizes{};  // zDimSizes (zVarRecord only)
  std::array<std::int32_t, HVX_MAX_DIMS> dimVarys{};
  std::vector<std::uint8_t> padValue;  // present when flags bit 1 is set
};

struct AttrRecord {
  std::int32_t recordSize = ATTR_RECORD_SIZE;
  std::int32_t recordType = ATTR_RECORD;
  std::int32_t next = 0;
  std::int32_t grHead = 0;
  std::int32_t scope = 0;
  std::int32_t num = 0;
  std::int32_t nGrEntries = 0;
  std::int32_t maxGrEntry = -1;
  std::int32_t reserved1 = 0;
  std::int32_t zHead = 0;
  std::int32_t nZEntries = 0;
  std::int32_t maxZEntry = -1;
  std::int32_t reserved2 = -1;
  char name[HVX_NAME_MAX + 1] = {};
};

// gEntryRecord / rEntryRecord (type 5) and zEntryRecord (type 9).
struct EntryRecord {
  std::int32_t recordSize = ENTRY_HEADER_SIZE;
  std::int32_t recordType = GRENTRY_RECORD;
  std::int32_t next = 0;
  std::int32_t attrNum = 0;
  std::int32_t dataType = 0;
  std::int32_t num = 0;
  std::int32_t numElems = 0;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
  std::int32_t reserved3 = 0;
  std::int32_t reserved4 = -1;
  std::int32_t reserved5 = -1;
  std::vector<std::uint8_t> value;  // numElems x element size bytes, in the file's encoding
};

struct IndexRecord {
  std::int32_t recordSize = 20 + 12 * INDEX_SLOTS;
  std::int32_t recordType = INDEX_RECORD;
  std::int32_t next = 0;
  std::int32_t nEntries = INDEX_SLOTS;
  std::int32_t nUsed = 0;
  std::array<std::int32_t, INDEX_SLOTS> first{};
  std::array<std::int32_t, INDEX_SLOTS> last{};
  std::array<std::int32_t, INDEX_SLOTS> offset{};
};

// One big-endian 32-bit field at the file's position; false when the transfer fails (the
// value is then left unchanged).
bool ReadInt32BE(CachedFile* f, std::int32_t& value);
bool WriteInt32BE(CachedFile* f, std::int32_t value);

// Readers: seek to offset, read the record, check its RecordType. They return HVX_OK,
// CORRUPTED_V2_HVX (wrong type, a read past the end of data, a count or size the reader
// cannot hold), or BAD_MALLOC.
HvxStatus ReadHeadRecord(CachedFile* f, HeadRecord& r);  // always at offset 8
HvxStatus ReadGlobalRecord(CachedFile* f, std::int32_t offset, GlobalRecord& r);
// rNumDims is used for an rVarRecord (type 3); a zVarRecord carries its own.
HvxStatus ReadVarRecord(CachedFile* f, std::int32_t offset, std::int32_t expectedType, std::int32_t rNumDims,
                        VarRecord& r);
HvxStatus ReadAttrRecord(CachedFile* f, std::int32_t offset, AttrRecord& r);
HvxStatus ReadEntryRecord(CachedFile* f, std::int32_t offset, std::int32_t expectedType, EntryRecord& r);
HvxStatus ReadIndexRecord(CachedFile* f, std::int32_t offset, IndexRecord& r);

// Writers: seek to offset and write every field; HVX_OK or HVX_WRITE_ERROR.
HvxStatus WriteMagic(CachedFile* f);
HvxStatus WriteHeadRecord(CachedFile* f, const HeadRecord& r);
HvxStatus WriteGlobalRecord(CachedFile* f, std::int32_t offset, const GlobalRecord& r);
HvxStatus WriteVarRecord(CachedFile* f, std::int32_t offset, const VarRecord& r);
HvxStatus WriteAttrRecord(CachedFile* f, std::int32_t offset, const AttrRecord& r);
HvxStatus WriteEntryRecord(CachedFile* f, std::int32_t offset, const EntryRecord& r);
HvxStatus WriteIndexRecord(CachedFile* f, std::int32_t offset, const IndexRecord& r);

// Sizes as the library writes them.
std::int32_t VarRecordSize(const VarRecord& r);  // 256 + 4n or 260 + 8n, plus the pad value

}  // namespace hvx
