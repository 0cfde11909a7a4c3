// In-memory descriptors of an open file: HvxFile and the variables, attributes and entries it
// owns. OP_OPEN loads them from the descriptor records; every query is answered from them.
#pragma once

#include "private_header.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cached_file.h"
#include "conversion.h"
#include "hvxlib/hvx.h"
#include "records.h"

namespace hvx {

inline constexpr std::uint32_t HVX_VALID_MARK = 0x48565821u;   // "HVX!"
inline constexpr std::uint32_t HVX_CLOSED_MARK = 0x44454144u;  // "DEAD"

inline constexpr std::int32_t FILE_STATE_CLOSED = 501;
inline constexpr std::int32_t FILE_STATE_READ = 502;
inline constexpr std::int32_t FILE_STATE_READWRITE = 503;
inline constexpr std::int32_t VAR_FILE_CLOSED = 504;
inline constexpr std::int32_t VAR_FILE_OPEN = 505;
inline constexpr std::int32_t VAR_FILE_NONE = 506;

inline constexpr int MAIN_FILE_BUFFERS = 25;
inline constexpr int VALUE_FILE_BUFFERS = 10;

enum class VarKind { R, Z };

// Record and dimension selection of hyper access.
struct Selection {
  std::int32_t recNumber = 0;
  std::int32_t recCount = 1;
  std::int32_t recInterval = 1;
  std::array<std::int32_t, HVX_MAX_DIMS> dimIndices{};
  std::array<std::int32_t, HVX_MAX_DIMS> dimCounts{};
  std::array<std::int32_t, HVX_MAX_DIMS> dimIntervals{};
};

// How a variable's dimensions look in the current zMode, and the sizes derived from it.
// Products are kept in 64 bits so that a corrupt file cannot make them wrap.
struct DimensionView {
  std::int32_t numDims = 0;
  std::array<std::int32_t, HVX_MAX_DIMS> sizes{};
  std::array<std::int32_t, HVX_MAX_DIMS> varys{};  // -1 varies, 0 does not
  std::int32_t recVary = 0;                        // -1 or 0
  std::int32_t elementSize = 0;
  std::int64_t valueSize = 0;
  std::int64_t valuesPerPhysRecord = 1;
  std::int64_t valuesPerConcRecord = 1;
  std::int64_t elemsPerPhysRecord = 0;
  std::int64_t elemsPerConcRecord = 0;
  std::int64_t bytesPerPhysRecord = 0;
  std::int64_t bytesPerConcRecord = 0;
  std::array<std::int64_t, HVX_MAX_DIMS> strides{};  // in values, over varying dimensions
  std::int64_t defaultExtendRecs = 1;
};

struct HvxVariable {
  VarKind kind = VarKind::Z;
  std::int32_t offset = 0;  // of its VarRecord
  VarRecord rec;            // every field of the VarRecord; rec.padValue unused (see padValue)

  CachedFile* valueFile = nullptr;  // single-file form: the main file's handle
  std::string valueFileName;        // multi-file form: kept name + ".V"/".Z" + number
  std::int32_t valueFileState = VAR_FILE_NONE;

  DimensionView view;
  std::uint32_t lastUse = 0;
  Selection sel;
  std::int64_t seqPos = 0;

  std::vector<std::uint8_t> padValue;      // one whole value in the file's encoding
  std::vector<IndexRecord> index;          // single-file form: IndexRecords in chain order
  std::vector<std::int32_t> indexOffsets;  // offset of each IndexRecord

  bool HasStoredPad() const { return (rec.flags & VAR_FLAG_PADVALUE) != 0; }
};

struct HvxEntry {
  std::int32_t offset = 0;
  EntryRecord rec;  // rec.value holds the value in the file's encoding
};

struct HvxAttribute {
  std::int32_t offset = 0;
  AttrRecord rec;
  std::vector<HvxEntry> grEntries;  // chain order
  std::vector<HvxEntry> zEntries;

  bool IsGlobal() const { return rec.scope == GLOBAL_SCOPE || rec.scope == GLOBAL_SCOPE_ASSUMED; }
};

}  // namespace hvx

struct HvxFile {
  std::uint32_t mark = hvx::HVX_VALID_MARK;
  std::int32_t fileVersion = 2;  // from the first four bytes: 2, or 1 for a version-1 set
  std::string keptName;          // as normalised, without extension
  std::string path;              // of the main file, as resolved on disk
  hvx::CachedFile* main = nullptr;
  std::int32_t state = hvx::FILE_STATE_READ;
  std::uint32_t accessCounter = 0;

  // Modes and selections.
  HvxLong readOnlyMode = 0;
  HvxLong zMode = 0;
  HvxLong decoding = HOST_DECODING;
  HvxLong zeroMode = 0;
  hvx::HvxVariable* curR = nullptr;
  hvx::HvxVariable* curZ = nullptr;
  hvx::HvxVariable* curZMode = nullptr;
  hvx::HvxAttribute* curAttr = nullptr;
  HvxLong grEntryNum = -1;
  HvxLong zEntryNum = -1;
  hvx::Selection rSel;  // shared by all rVariables outside zMode

  hvx::HeadRecord head;
  hvx::GlobalRecord global;
  std::int32_t globalOffset = 0;

  std::vector<std::unique_ptr<hvx::HvxVariable>> rVars;
  std::vector<std::unique_ptr<hvx::HvxVariable>> zVars;
  std::vector<std::unique_ptr<hvx::HvxAttribute>> attrs;  // chain order

  hvx::ConversionTable table;

  bool RowMajor() const { return (head.flags & hvx::FLAG_ROW_MAJOR) != 0; }
  bool SingleFile() const { return (head.flags & hvx::FLAG_SINGLE_FILE) != 0; }
  std::int32_t NrVars() const { return static_cast<std::int32_t>(rVars.size()); }
  std::int32_t NzVars() const { return static_cast<std::int32_t>(zVars.size()); }
};

namespace hvx {

// The table of live descriptors: a handle is looked up here before it is dereferenced.
void RegisterFile(HvxFile* f);
void UnregisterFile(HvxFile* f);
bool IsLiveFile(HvxId id);

// Recomputes a variable's dimension view and derived sizes for the file's zMode and majority.
void ComputeDimensionView(const HvxFile& file, HvxVariable& var);
// The selection a variable starts with: record 0, count 1, interval 1, every dimension whole.
void ResetOwnSelection(HvxVariable& v);
// The selection reset: after open, create, and every store of ITEM_ZMODE.
void ResetSelection(HvxFile& file);
// Rebuilds the conversion table from the file's encoding, decoding and zero mode.
void RebuildConversionTable(HvxFile& file);

}  // namespace hvx
