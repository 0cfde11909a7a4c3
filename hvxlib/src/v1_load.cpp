// Loading a version-1 file set into the same descriptors a version-2 file produces: a
// multi-file, column-majority file in VAX encoding with rVariables only. From then on every
// query and every read of values works as for any other file; nothing is ever written back.
//
// A damaged set must not crash the loader or make it allocate without bound: every field read
// is checked, a truncated main or header file is CORRUPTED_V1_HVX, sizes are checked before
// anything is derived from them, numbers derived from fields are computed in 64 bits, a count
// of descriptors or items that the file cannot hold is refused at once, and every allocation
// follows a read that succeeded or a check that its bytes are in the file, so the memory taken
// stays in proportion to the bytes of the files.
#include "v1_load.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion.h"
#include "file_names.h"
#include "records.h"
#include "request.h"
#include "v1_format.h"

namespace hvx {
namespace {

constexpr std::int64_t MAX_INT32 = std::numeric_limits<std::int32_t>::max();
constexpr int HEADER_FILE_BUFFERS = 10;

std::int32_t Le32(const std::uint8_t* p) {
  const std::uint32_t u =
      std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
  return static_cast<std::int32_t>(u);
}

// Reads n little-endian words at the file's position; false when the file ends first.
bool ReadWords(CachedFile* f, std::int32_t* words, int n) {
  std::uint8_t bytes[4 * 16];
  if (n <= 0 || n > 16) return false;
  const auto size = static_cast<std::size_t>(4 * n);
  if (CachedRead(bytes, 1, size, f) != size) return false;
  for (int i = 0; i < n; ++i) words[i] = Le32(bytes + 4 * i);
  return true;
}

// An 8-byte name field as a NUL-terminated name; a NUL byte inside the field ends it.
void CopyName(const std::uint8_t* field, char* name) {
  std::size_t n = 0;
  while (n < V1_NAME_WIDTH && field[n] != 0) {
    name[n] = static_cast<char>(field[n]);
    ++n;
  }
  name[n] = '\0';
}

bool IsEpochLimit(const char* name) {
  return NamesEqual(name, "VALIDMIN") || NamesEqual(name, "VALIDMAX") || NamesEqual(name, "SCALEMIN") ||
         NamesEqual(name, "SCALEMAX");
}

void SetHeadAndGlobal(HvxFile& f) {
  HeadRecord& h = f.head;
  h = HeadRecord{};
  h.recordSize = 0;
  h.globalOffset = 0;
  h.version = 1;
  h.release = 1;
  h.increment = 0;
  h.encoding = VAX_ENCODING;
  h.flags = 0;  // column majority, multi-file form
  h.reserved1 = 0;
  h.reserved2 = 0;
  h.reserved3 = -1;
  h.reserved4 = -1;
  std::memset(h.copyright, 0, sizeof h.copyright);
  std::memcpy(h.copyright, V1_COPYRIGHT_TEXT, sizeof V1_COPYRIGHT_TEXT - 1);

  GlobalRecord& g = f.global;
  g = GlobalRecord{};
  g.recordSize = 0;
  g.rVarHead = 0;
  g.zVarHead = 0;
  g.attrHead = 0;
  g.eof = 0;
  g.rMaxRec = -1;
  g.nzVars = 0;
  g.reserved1 = 0;
  g.reserved2 = 0;
  g.reserved3 = -1;
  g.reserved4 = -1;
  f.globalOffset = 0;
}

// A variable must have at least one element, a value that fits in one read, and sizes whose
// products fit in the 32-bit quantities of the format.
bool VariableShapeOk(const HvxVariable& v) {
  if (v.rec.numElems <= 0) return false;
  const DimensionView& d = v.view;
  return d.valueSize > 0 && d.valueSize <= HVX_MAX_TRANSFER_BYTES && d.elemsPerConcRecord <= MAX_INT32 &&
         d.bytesPerPhysRecord > 0 && d.bytesPerPhysRecord <= MAX_INT32;
}

// Length in bytes of a value file, 0 when it cannot be opened (a missing value file means the
// variable has no records, which is no error).
std::int64_t ValueFileLength(const std::string& name) {
  std::string path;
  if (!ResolveExistingPath(name, path) || !IsRegularFile(path)) return 0;
  CachedFile* file = CachedOpen(path.c_str(), "rb");
  if (!file) return 0;
  std::int64_t length = 0;
  if (CachedSeek(file, 0, 2) == 0) length = std::max<std::int32_t>(CachedTell(file), 0);
  CachedClose(file);
  return length;
}

std::int32_t MaxRecordOf(const HvxVariable& v, std::int64_t fileLength, std::int32_t recordCount) {
  const std::int64_t n = fileLength / v.view.bytesPerPhysRecord;
  if (v.view.recVary == 0) return n >= 1 ? 0 : -1;
  const std::int64_t last = std::min<std::int64_t>(n - 1, std::int64_t{recordCount} - 1);
  return static_cast<std::int32_t>(std::max<std::int64_t>(last, -1));
}

HvxStatus LoadVariable(HvxFile& f, std::int32_t number, std::int32_t recordCount) {
  std::uint8_t d[V1_DESCRIPTOR_SIZE];
  if (CachedRead(d, 1, sizeof d, f.main) != sizeof d) return CORRUPTED_V1_HVX;
  const HvxDataType type = V1DataType(reinterpret_cast<const char*>(d + V1_VAR_TYPE_NAME));
  if (type == 0) return CORRUPTED_V1_HVX;

  auto v = std::make_unique<HvxVariable>();
  v->kind = VarKind::R;
  v->offset = 0;
  VarRecord& r = v->rec;
  r.recordType = RVAR_RECORD;
  r.num = number;
  r.dataType = type;
  r.numElems = type == CHAR ? Le32(d + V1_VAR_NUMELEMS) : 1;
  r.flags = Le32(d + V1_VAR_RECVARY) != 0 ? VAR_FLAG_RECVARY : 0;
  r.numDims = f.global.rNumDims;
  for (int i = 0; i < f.global.rNumDims; ++i)
    r.dimVarys[static_cast<std::size_t>(i)] = Le32(d + V1_VAR_DIMVARYS + 4 * i) != 0 ? -1 : 0;
  r.extendRecs = 0;
  r.firstIndex = 0;
  r.lastIndex = 0;
  CopyName(d + V1_VAR_NAME, r.name);
  if (r.dataType == REAL8 && NamesEqual(r.name, "EPOCH")) r.dataType = EPOCH;

  ComputeDimensionView(f, *v);
  if (!VariableShapeOk(*v)) return CORRUPTED_V1_HVX;
  v->padValue.assign(static_cast<std::size_t>(v->view.valueSize), 0);
  DefaultPadValue(r.dataType, r.numElems, f.head.encoding, v->padValue.data());

  v->valueFile = nullptr;
  v->valueFileState = VAR_FILE_CLOSED;
  v->valueFileName = V1ValueFileName(f.keptName, number);
  r.maxRec = MaxRecordOf(*v, ValueFileLength(v->valueFileName), recordCount);
  f.rVars.push_back(std::move(v));
  return HVX_OK;
}

HvxStatus LoadMainFile(HvxFile& f) {
  // Ten dimension sizes, rNumDims, NrVars and the number of records written.
  std::int32_t w[V1_DIMS + 3];
  if (CachedSeek(f.main, V1_DIM_SIZES_OFFSET, 0) != 0 || !ReadWords(f.main, w, V1_DIMS + 3)) return CORRUPTED_V1_HVX;
  const std::int32_t numDims = w[V1_DIMS];
  const std::int32_t nrVars = w[V1_DIMS + 1];
  const std::int32_t recordCount = w[V1_DIMS + 2];
  if (numDims < 0 || numDims > HVX_MAX_DIMS || nrVars < 0) return CORRUPTED_V1_HVX;
  for (int i = 0; i < V1_DIMS; ++i) f.global.rDimSizes[static_cast<std::size_t>(i)] = w[i];
  for (int i = 0; i < numDims; ++i) {
    if (w[i] <= 0) return CORRUPTED_V1_HVX;
  }
  f.global.rNumDims = numDims;
  f.global.nrVars = nrVars;

  // Every descriptor must be in the file before any is taken in.
  const std::int64_t end = V1_DESCRIPTORS_OFFSET + std::int64_t{V1_DESCRIPTOR_SIZE} * nrVars;
  if (nrVars > 0 && end > CachedEndOfData(f.main)) return CORRUPTED_V1_HVX;
  if (nrVars > 0 && CachedSeek(f.main, V1_DESCRIPTORS_OFFSET, 0) != 0) return CORRUPTED_V1_HVX;
  for (std::int32_t m = 0; m < nrVars; ++m) {
    const HvxStatus s = LoadVariable(f, m, recordCount);
    if (s != HVX_OK) return s;
  }
  return HVX_OK;
}

class HeaderItems {
 public:
  HeaderItems(HvxFile& f, CachedFile* vqb) : f_(f), vqb_(vqb) {}

  HvxStatus Load() {
    std::int32_t w[V1_HEADER_WORDS];
    if (!ReadWords(vqb_, w, V1_HEADER_WORDS) || w[0] < 1) return CORRUPTED_V1_HVX;
    f_.global.numAttr = w[3];
    // Every item takes at least its head: a count the rest of the file cannot hold is corrupt.
    const std::int32_t items = w[0] - 1;
    if (std::int64_t{items} * V1_ITEM_HEAD_SIZE > BytesLeft()) return CORRUPTED_V1_HVX;
    for (std::int32_t i = 0; i < items; ++i) {
      std::int32_t head[3];
      if (!ReadWords(vqb_, head, 3)) return CORRUPTED_V1_HVX;
      const HvxStatus s = head[2] == 0 ? Attribute(head[1]) : Entry(head[1], head[2]);
      if (s != HVX_OK) return s;
    }
    return HVX_OK;
  }

 private:
  struct Known {
    HvxAttribute* attribute;
    std::int32_t valueSize;
    HvxDataType type;  // of its entries
  };

  // The bytes of the header file after the current position.
  std::int64_t BytesLeft() const { return std::int64_t{CachedEndOfData(vqb_)} - std::int64_t{CachedTell(vqb_)}; }

  // Words of the file are numbers plus one; the number in 64 bits, so that no word overflows.
  static std::int64_t NumberOf(std::int32_t word) { return std::int64_t{word} - 1; }

  HvxStatus Attribute(std::int32_t attrWord) {
    std::uint8_t body[V1_ATTR_BODY_SIZE];
    if (CachedRead(body, 1, sizeof body, vqb_) != sizeof body) return CORRUPTED_V1_HVX;
    const std::int64_t number = NumberOf(attrWord);
    const std::int32_t valueSize = Le32(body);
    // The largest entry number: -1 (an entry bound of 0) when the attribute has none.
    const std::int64_t maxEntry = NumberOf(Le32(body + 4));
    const HvxDataType type = V1DataType(reinterpret_cast<const char*>(body + 16));
    if (type == 0 || number < 0 || maxEntry < -1) return CORRUPTED_V1_HVX;
    if (known_.count(static_cast<std::int32_t>(number)) != 0) return CORRUPTED_V1_HVX;
    // Every entry value must hold at least one element and fit in one read.
    if (valueSize < ElementSize(type) || valueSize > HVX_MAX_TRANSFER_BYTES) return CORRUPTED_V1_HVX;

    auto a = std::make_unique<HvxAttribute>();
    a->offset = 0;
    a->rec.num = static_cast<std::int32_t>(number);
    a->rec.scope = maxEntry == 0 ? GLOBAL_SCOPE_ASSUMED : VARIABLE_SCOPE_ASSUMED;
    a->rec.maxGrEntry = static_cast<std::int32_t>(maxEntry);
    a->rec.nGrEntries = 0;
    a->rec.nZEntries = 0;
    a->rec.maxZEntry = -1;
    CopyName(body + 8, a->rec.name);
    known_[a->rec.num] = Known{a.get(), valueSize, type};
    f_.attrs.push_back(std::move(a));
    return HVX_OK;
  }

  // entryWord is not 0 (that makes an attribute item).
  HvxStatus Entry(std::int32_t attrWord, std::int32_t entryWord) {
    const std::int64_t attrNumber = NumberOf(attrWord);
    if (attrNumber < 0 || entryWord < 0) return CORRUPTED_V1_HVX;
    const auto it = known_.find(static_cast<std::int32_t>(attrNumber));
    if (it == known_.end()) return CORRUPTED_V1_HVX;
    HvxAttribute& a = *it->second.attribute;
    const std::int32_t valueSize = it->second.valueSize;
    const HvxDataType attrType = it->second.type;
    // The value must be in the file before memory is taken for it.
    if (valueSize > BytesLeft()) return CORRUPTED_V1_HVX;

    HvxEntry e;
    e.offset = 0;
    e.rec.recordType = GRENTRY_RECORD;
    e.rec.attrNum = a.rec.num;
    e.rec.num = static_cast<std::int32_t>(NumberOf(entryWord));
    e.rec.dataType = attrType;
    e.rec.numElems = attrType == CHAR ? valueSize : 1;
    e.rec.value.resize(static_cast<std::size_t>(valueSize));
    if (CachedRead(e.rec.value.data(), 1, e.rec.value.size(), vqb_) != e.rec.value.size()) return CORRUPTED_V1_HVX;
    if (attrType == REAL8 && IsEpochLimit(a.rec.name) && e.rec.num >= 0 && e.rec.num < f_.NrVars() &&
        f_.rVars[static_cast<std::size_t>(e.rec.num)]->rec.dataType == EPOCH) {
      e.rec.dataType = EPOCH;
    }
    a.grEntries.push_back(std::move(e));
    ++a.rec.nGrEntries;
    return HVX_OK;
  }

  HvxFile& f_;
  CachedFile* vqb_;
  std::unordered_map<std::int32_t, Known> known_;  // attributes read so far, by number
};

HvxStatus LoadHeaderFile(HvxFile& f) {
  std::string path;
  if (!ResolveExistingPath(V1HeaderFileName(f.keptName), path) || !IsRegularFile(path)) return VQB_OPEN_ERROR;
  CachedFile* vqb = CachedOpen(path.c_str(), "rb");
  if (!vqb) return VQB_OPEN_ERROR;
  if (CachedSetBuffers(vqb, HEADER_FILE_BUFFERS) != 0) {
    CachedClose(vqb);
    return VQB_OPEN_ERROR;
  }
  HvxStatus s = HVX_OK;
  try {
    s = HeaderItems(f, vqb).Load();
  } catch (const std::bad_alloc&) {
    s = BAD_MALLOC;
  }
  const int closed = CachedClose(vqb);
  if (HvxIsError(s)) return s;
  return closed == 0 ? s : VQB_CLOSE_ERROR;
}

}  // namespace

HvxStatus LoadFileV1(HvxFile& f) {
  f.fileVersion = 1;
  SetHeadAndGlobal(f);
  HvxStatus s = HVX_OK;
  try {
    s = LoadMainFile(f);
  } catch (const std::bad_alloc&) {
    s = BAD_MALLOC;
  }
  if (s != HVX_OK) return s;
  return LoadHeaderFile(f);
}

}  // namespace hvx
