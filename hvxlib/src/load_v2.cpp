// The version-2 loader; see load_v2.h.
//
// A damaged or hostile file must not make the loader allocate without bound, loop or read
// outside the file. Every record kind has a smallest size, and in a sound file no two records
// share bytes, so the records the loader takes in can never add up to more than the file
// holds: a running budget of the file's size, charged with each record's size, stops chains
// that loop and counts far larger than the file could hold.
#include "load_v2.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>

#include "conversion.h"
#include "request.h"
#include "size_math.h"

namespace hvx {
namespace {

constexpr std::int64_t MAX_INT32 = std::numeric_limits<std::int32_t>::max();

class Budget {
 public:
  explicit Budget(std::int64_t bytes) : left_(bytes) {}
  bool Charge(std::int64_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }

 private:
  std::int64_t left_;
};

bool IsOldRelease(const HeadRecord& h) { return h.release == 0 || (h.release == 1 && h.increment <= 0); }

bool IsDoubleType(HvxDataType t) { return t == REAL8 || t == DOUBLE; }

// The checks that every variable must pass before any size is derived from it: a known data
// type, at least one element, dimension sizes above zero, and sizes whose products fit in the
// 32-bit quantities of the format (a value must fit in one read).
bool VariableShapeOk(const HvxFile& f, const VarRecord& r, VarKind kind) {
  const int elementSize = ElementSize(r.dataType);
  if (elementSize == 0 || r.numElems <= 0) return false;
  const std::int64_t valueSize = std::int64_t{r.numElems} * elementSize;
  if (valueSize > HVX_MAX_TRANSFER_BYTES) return false;
  const std::int32_t n = kind == VarKind::R ? f.global.rNumDims : r.numDims;
  if (n < 0 || n > HVX_MAX_DIMS) return false;
  std::int64_t all = r.numElems;
  std::int64_t physical = valueSize;
  for (int i = 0; i < n; ++i) {
    const std::int32_t s = kind == VarKind::R ? f.global.rDimSizes[i] : r.dimSizes[i];
    if (s <= 0) return false;
    all = SaturatingMultiply(all, s);
    if (r.dimVarys[i] != 0) physical = SaturatingMultiply(physical, s);
  }
  return all <= MAX_INT32 && physical <= MAX_INT32;
}

// Reads the IndexRecord chain of a single-file variable; a chain that comes back to a record
// it has already passed is corrupt.
HvxStatus LoadIndex(HvxFile& f, HvxVariable& v, Budget& budget) {
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t offset = v.rec.firstIndex; offset != 0;) {
    if (!seen.insert(offset).second) return CORRUPTED_V2_HVX;
    IndexRecord r;
    const HvxStatus s = ReadIndexRecord(f.main, offset, r);
    if (s != HVX_OK) return s;
    if (!budget.Charge(20 + 12 * std::int64_t{r.nEntries})) return CORRUPTED_V2_HVX;
    v.index.push_back(r);
    v.indexOffsets.push_back(offset);
    offset = r.next;
  }
  return HVX_OK;
}

HvxStatus LoadVariables(HvxFile& f, VarKind kind, Budget& budget) {
  const bool isR = kind == VarKind::R;
  const std::int32_t count = isR ? f.global.nrVars : f.global.nzVars;
  const std::int32_t smallest = isR ? 256 : 260;
  if (count < 0) return CORRUPTED_V2_HVX;
  auto& vars = isR ? f.rVars : f.zVars;
  std::int32_t offset = isR ? f.global.rVarHead : f.global.zVarHead;
  for (std::int32_t m = 0; m < count; ++m) {
    auto v = std::make_unique<HvxVariable>();
    v->kind = kind;
    v->offset = offset;
    const HvxStatus s = ReadVarRecord(f.main, offset, isR ? RVAR_RECORD : ZVAR_RECORD, f.global.rNumDims, v->rec);
    if (s != HVX_OK) return s;
    const std::int64_t size =
        smallest + std::int64_t{isR ? 4 : 8} * v->rec.numDims + static_cast<std::int64_t>(v->rec.padValue.size());
    if (!budget.Charge(size) || !VariableShapeOk(f, v->rec, kind)) return CORRUPTED_V2_HVX;

    ComputeDimensionView(f, *v);
    const auto valueSize = static_cast<std::size_t>(v->view.valueSize);
    if (v->HasStoredPad()) {
      if (v->rec.padValue.size() != valueSize) return CORRUPTED_V2_HVX;
      v->padValue = v->rec.padValue;
    } else {
      v->padValue.assign(valueSize, 0);
      DefaultPadValue(v->rec.dataType, v->rec.numElems, f.head.encoding, v->padValue.data());
    }
    if (IsOldRelease(f.head) && IsDoubleType(v->rec.dataType) && NamesEqual(v->rec.name, "EPOCH"))
      v->rec.dataType = EPOCH;

    if (f.SingleFile()) {
      v->valueFile = f.main;
      v->valueFileState = VAR_FILE_NONE;
      const HvxStatus is = LoadIndex(f, *v, budget);
      if (is != HVX_OK) return is;
    } else {
      v->valueFile = nullptr;
      v->valueFileState = VAR_FILE_CLOSED;
      v->valueFileName = f.keptName + (isR ? ".V" : ".Z") + std::to_string(m);
    }
    offset = v->rec.next;
    vars.push_back(std::move(v));
  }
  return HVX_OK;
}

bool IsEpochLimit(const char* name) {
  return NamesEqual(name, "VALIDMIN") || NamesEqual(name, "VALIDMAX") || NamesEqual(name, "SCALEMIN") ||
         NamesEqual(name, "SCALEMAX");
}

HvxStatus LoadEntries(HvxFile& f, HvxAttribute& a, bool zChain, Budget& budget) {
  const std::int32_t count = zChain ? a.rec.nZEntries : a.rec.nGrEntries;
  if (count < 0) return CORRUPTED_V2_HVX;
  std::int32_t offset = zChain ? a.rec.zHead : a.rec.grHead;
  const bool epochLimits = !zChain && IsOldRelease(f.head) && IsEpochLimit(a.rec.name);
  auto& chain = zChain ? a.zEntries : a.grEntries;
  for (std::int32_t i = 0; i < count; ++i) {
    HvxEntry e;
    e.offset = offset;
    const HvxStatus s = ReadEntryRecord(f.main, offset, zChain ? ZENTRY_RECORD : GRENTRY_RECORD, e.rec);
    if (s != HVX_OK) return s;
    if (!budget.Charge(ENTRY_HEADER_SIZE + static_cast<std::int64_t>(e.rec.value.size()))) return CORRUPTED_V2_HVX;
    if (epochLimits && IsDoubleType(e.rec.dataType) && e.rec.num >= 0 && e.rec.num < f.NrVars() &&
        f.rVars[static_cast<std::size_t>(e.rec.num)]->rec.dataType == EPOCH) {
      e.rec.dataType = EPOCH;
    }
    offset = e.rec.next;
    chain.push_back(std::move(e));
  }
  return HVX_OK;
}

HvxStatus LoadAttributes(HvxFile& f, Budget& budget) {
  if (f.global.numAttr < 0) return CORRUPTED_V2_HVX;
  std::int32_t offset = f.global.attrHead;
  for (std::int32_t m = 0; m < f.global.numAttr; ++m) {
    auto a = std::make_unique<HvxAttribute>();
    a->offset = offset;
    const HvxStatus s = ReadAttrRecord(f.main, offset, a->rec);
    if (s != HVX_OK) return s;
    if (!budget.Charge(ATTR_RECORD_SIZE)) return CORRUPTED_V2_HVX;
    HvxStatus es = LoadEntries(f, *a, false, budget);
    if (es == HVX_OK) es = LoadEntries(f, *a, true, budget);
    if (es != HVX_OK) return es;
    offset = a->rec.next;
    f.attrs.push_back(std::move(a));
  }
  return HVX_OK;
}

// Files of release 0 kept no reliable EOF: it becomes the end of the last record, whatever
// its kind, and never less than the stored value.
void RecomputeEof(HvxFile& f) {
  std::int64_t eof = f.global.eof;
  auto extend = [&eof](std::int64_t offset, std::int64_t size) {
    if (offset > 0 && size > 0) eof = std::max(eof, std::min(offset + size, MAX_INT32));
  };
  extend(HEAD_RECORD_OFFSET, f.head.recordSize);
  extend(f.globalOffset, f.global.recordSize);
  for (auto* vars : {&f.rVars, &f.zVars}) {
    for (auto& v : *vars) {
      extend(v->offset, v->rec.recordSize);
      for (std::size_t k = 0; k < v->index.size(); ++k) {
        const IndexRecord& r = v->index[k];
        extend(v->indexOffsets[k], r.recordSize);
        for (int i = 0; i < r.nUsed; ++i) {
          std::int32_t size = 0;
          if (r.offset[i] > 0 && CachedSeek(f.main, r.offset[i], 0) == 0 && ReadInt32BE(f.main, size))
            extend(r.offset[i], size);
        }
      }
    }
  }
  for (auto& a : f.attrs) {
    extend(a->offset, a->rec.recordSize);
    for (auto& e : a->grEntries) extend(e.offset, e.rec.recordSize);
    for (auto& e : a->zEntries) extend(e.offset, e.rec.recordSize);
  }
  f.global.eof = static_cast<std::int32_t>(eof);
}

HvxStatus Load(HvxFile& f) {
  const std::int64_t fileSize = CachedEndOfData(f.main);
  Budget budget(fileSize);
  HvxStatus s = ReadHeadRecord(f.main, f.head);
  if (s != HVX_OK) return s;
  if (!IsEncoding(f.head.encoding) || f.head.encoding == HOST_ENCODING) return BAD_ENCODING;
  f.globalOffset = f.head.globalOffset;
  s = ReadGlobalRecord(f.main, f.globalOffset, f.global);
  if (s != HVX_OK) return s;
  if (!budget.Charge(8 + HEAD_RECORD_SIZE + 60 + 4 * std::int64_t{f.global.rNumDims})) return CORRUPTED_V2_HVX;
  for (int i = 0; i < f.global.rNumDims; ++i) {
    if (f.global.rDimSizes[i] <= 0) return CORRUPTED_V2_HVX;
  }
  s = LoadVariables(f, VarKind::R, budget);
  if (s == HVX_OK) s = LoadVariables(f, VarKind::Z, budget);
  if (s == HVX_OK) s = LoadAttributes(f, budget);
  if (s != HVX_OK) return s;
  if (f.head.release == 0) RecomputeEof(f);
  return HVX_OK;
}

}  // namespace

HvxStatus LoadFileV2(HvxFile& f) {
  f.fileVersion = 2;
  try {
    return Load(f);
  } catch (const std::bad_alloc&) {
    return BAD_MALLOC;
  }
}

}  // namespace hvx
