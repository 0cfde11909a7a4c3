// Reading variable values; see read_values.h.
#include "read_values.h"

#include <algorithm>
#include <cstring>

#include "conversion.h"
#include "file_access.h"
#include "hyper_shape.h"
#include "request.h"

namespace hvx {
namespace {

// Reads variable values for get requests: single values, sequential values, hyper-rectangles and
// lists of whole records. Each path turns a record number into a byte position with
// RecordPosition, reads raw bytes with ReadAt, then converts them in place through the file's
// conversion table. A record past maxRec is built from the pad value and flagged
// VIRTUAL_RECORD_DATA. A hyper read builds a HyperPlan once and recurses over the dimensions in
// the plan's order, merging reads wherever the inner dimensions are fully selected. MAX_OFFSET is
// the largest signed 32-bit offset, and ReadAt and RecordPosition reject any position above it.
constexpr std::int64_t MAX_OFFSET = 0x7FFFFFFF;

// One read of n bytes at an absolute position. Fails for a position outside the file's
// 32-bit offsets, a read of more than 65535 bytes, and a read the cached file refuses.
bool ReadAt(CachedFile* file, std::int64_t pos, void* dst, std::int64_t n) {
  if (!file || pos < 0 || pos > MAX_OFFSET || n <= 0 || n > HVX_MAX_TRANSFER_BYTES) return false;
  // The 32-bit cast is exact because pos has been checked against MAX_OFFSET.
  if (CachedSeek(file, static_cast<std::int32_t>(pos), 0) != 0) return false;
  return CachedRead(dst, 1, static_cast<std::size_t>(n), file) == static_cast<std::size_t>(n);
}

HvxStatus Convert(const HvxFile& f, const HvxVariable& v, void* buffer, std::int64_t elements) {
  return ConvertValues(f.table, v.rec.dataType, buffer, static_cast<std::int32_t>(elements));
}

// Merges a step's status; true when it was an error and the operation must end.
bool Merge(HvxStatus& acc, HvxStatus s) {
  MergeStatus(acc, s);
  return HvxIsError(s);
}

// Offset in bytes of the value at the selection's indices inside its record; false when an
// index lies outside its dimension.
bool ValueOffset(const HvxVariable& v, const Selection& sel, std::int64_t& offset) {
  std::int64_t values = 0;
  for (int d = 0; d < v.view.numDims; ++d) {
    const std::int32_t index = sel.dimIndices[d];
    if (index < 0 || index >= v.view.sizes[d]) return false;
    // A dimension without variance stores one value, so its index adds nothing. With strides
    // {4,1}, indices {2,1} and valueSize 8, the offset is (2*4+1)*8 = 72.
    if (v.view.varys[d] != 0) values += std::int64_t{index} * v.view.strides[d];
  }
  offset = values * v.view.valueSize;
  return true;
}

// Everything a hyper read needs at every level of its recursion.
struct HyperPlan : HyperShape {
  CachedFile* file = nullptr;
  const HvxVariable* v = nullptr;
  const Selection* sel = nullptr;
};

HyperPlan MakePlan(const HvxFile& f, const HvxVariable& v, const Selection& sel) {
  HyperPlan p;
  static_cast<HyperShape&>(p) = MakeHyperShape(f, v, sel);
  p.file = v.valueFile;
  p.v = &v;
  p.sel = &sel;
  return p;
}

// Fills the part of one record slot that belongs to the k-th visited dimension and all
// dimensions after it; o is the file position of that part, t its place in the buffer.
HvxStatus HyperReadDims(const HyperPlan& p, int k, std::int64_t o, std::uint8_t* t) {
  const int d = p.order[k];
  const HvxVariable& v = *p.v;
  const std::int64_t vs = p.valueSize;
  const std::int64_t I = p.sel->dimIndices[d];
  const std::int64_t C = p.sel->dimCounts[d];
  const std::int64_t V = p.sel->dimIntervals[d];
  const bool varies = v.view.varys[d] != 0;

  // At the last level: a non-varying dimension is read once and copied C times, an interval other
  // than 1 needs one read per value, and otherwise one read takes all C values. For example, I=2,
  // C=3, V=1 and vs=4 read 12 bytes at o+8.
  if (k == p.n - 1) {
    if (!varies) {
      if (!ReadAt(p.file, o, t, vs)) return VAR_READ_ERROR;
      for (std::int64_t i = 1; i < C; ++i) std::memcpy(t + i * vs, t, static_cast<std::size_t>(vs));
    } else if (V != 1) {
      for (std::int64_t i = 0; i < C; ++i) {
        if (!ReadAt(p.file, o + (I + i * V) * vs, t + i * vs, vs)) return VAR_READ_ERROR;
      }
    } else if (!ReadAt(p.file, o + I * vs, t, C * vs)) {
      return VAR_READ_ERROR;
    }
    return HVX_OK;
  }

  // block is the file bytes for one index step of d, and slot is the buffer bytes for one chosen
  // index. innerFull means the levels below k are fully selected, so one index step is one
  // contiguous read.
  const std::int64_t block = v.view.strides[d] * vs;
  const std::int64_t slot = p.P[k] * vs;
  const bool innerFull = p.full[k + 1];
  HvxStatus result = HVX_OK;
  // A non-varying dimension reads at o itself, since only one value is stored. It fills the first
  // slot and then copies that slot C-1 times.
  if (!varies) {
    if (innerFull) {
      if (!ReadAt(p.file, o, t, block)) return VAR_READ_ERROR;
    } else if (Merge(result, HyperReadDims(p, k + 1, o, t))) {
      return result;
    }
    for (std::int64_t i = 1; i < C; ++i) std::memcpy(t + i * slot, t, static_cast<std::size_t>(slot));
  } else if (V == 1 && innerFull) {
    // With a block of 40 bytes, I=1 and C=2, this reads 80 bytes at o+40 in one call.
    if (!ReadAt(p.file, o + I * block, t, C * block)) return VAR_READ_ERROR;
  } else {
    for (std::int64_t i = 0; i < C; ++i) {
      const std::int64_t oi = o + (I + i * V) * block;
      std::uint8_t* ti = t + i * slot;
      if (innerFull) {
        if (!ReadAt(p.file, oi, ti, block)) return VAR_READ_ERROR;
      } else if (Merge(result, HyperReadDims(p, k + 1, oi, ti))) {
        return result;
      }
    }
  }
  return result;
}

// Reads record r into one slot of a hyper read (r at or below MaxRec).
HvxStatus ReadHyperSlot(const HvxFile& f, const HyperPlan& p, std::int64_t r, std::uint8_t* slot) {
  const HvxVariable& v = *p.v;
  std::int64_t pos = 0;
  if (!RecordPosition(f, v, r, pos)) return VAR_READ_ERROR;
  HvxStatus result = HVX_OK;
  // A fully selected record is read and converted whole. Otherwise the recursion fills the slot,
  // and slotValues*numElems elements are converted.
  if (p.full[0]) {
    if (!ReadAt(p.file, pos, slot, v.view.bytesPerPhysRecord)) return VAR_READ_ERROR;
    return Convert(f, v, slot, v.view.elemsPerPhysRecord);
  }
  if (Merge(result, HyperReadDims(p, 0, pos, slot))) return result;
  Merge(result, Convert(f, v, slot, p.slotValues * v.rec.numElems));
  return result;
}

HvxStatus PadHyperSlot(const HvxFile& f, const HyperPlan& p, std::uint8_t* slot) {
  FillPad(slot, p.slotValues, *p.v);
  HvxStatus result = HVX_OK;
  if (Merge(result, Convert(f, *p.v, slot, p.slotValues * p.v->rec.numElems))) return result;
  MergeStatus(result, VIRTUAL_RECORD_DATA);
  return result;
}

}  // namespace

HvxStatus PrepareValueAccess(HvxFile& f, HvxVariable& v) {
  StampVariable(f, v);
  return OpenValueFile(f, v);
}

bool RecordPosition(const HvxFile& f, const HvxVariable& v, std::int64_t r, std::int64_t& pos) {
  const std::int64_t bpr = v.view.bytesPerPhysRecord;
  if (r < 0) return false;
  if (!f.SingleFile()) {
    // In multi-file form, records lie back to back from position 0. For example, bpr 24 and r=5
    // give position 120.
    pos = r * bpr;
    return pos <= MAX_OFFSET;
  }
  for (const IndexRecord& ir : v.index) {
    // An index record whose last used slot ends before r cannot hold it. Within a record, the
    // first slot whose last is at or past r is the only candidate.
    if (ir.nUsed <= 0 || ir.last[ir.nUsed - 1] < r) continue;
    for (int i = 0; i < ir.nUsed; ++i) {
      if (ir.last[i] < r) continue;
      // A slot that starts after r means the record is held nowhere: a damaged index.
      if (r < ir.first[i] || r - ir.first[i] > MAX_OFFSET) return false;
      // With offset 1000, first 10, r=12 and bpr 24, the position is 1000+8+2*24 = 1056.
      pos = std::int64_t{ir.offset[i]} + 8 + (r - ir.first[i]) * bpr;
      return ir.offset[i] >= 0 && pos <= MAX_OFFSET;
    }
  }
  return false;
}

bool RecordsContiguous(const HvxVariable& v, std::int64_t first, std::int64_t last, bool singleFile) {
  // In multi-file form every written record is adjacent, so the range is contiguous when maxRec
  // reaches last. In single-file form, first and last must fall in the same index slot.
  if (!singleFile) return v.rec.maxRec >= last;
  for (const IndexRecord& ir : v.index) {
    for (int i = 0; i < ir.nUsed; ++i) {
      if (ir.first[i] <= first && first <= ir.last[i]) return ir.first[i] <= last && last <= ir.last[i];
    }
  }
  return false;
}

void FillPad(void* target, std::int64_t count, const HvxVariable& v) {
  const std::size_t size = v.padValue.size();
  auto* t = static_cast<std::uint8_t*>(target);
  // The 4-byte case copies a fixed size and gives the same bytes as the general loop. An empty pad
  // value writes nothing.
  if (size == 4) {
    for (std::int64_t i = 0; i < count; ++i, t += 4) std::memcpy(t, v.padValue.data(), 4);
    return;
  }
  for (std::int64_t i = 0; i < count; ++i, t += size) std::memcpy(t, v.padValue.data(), size);
}

HvxStatus ReadValue(HvxFile& f, HvxVariable& v, void* buffer) {
  const Selection& sel = ReadSelection(f, v);
  std::int64_t offset = 0;
  if (!ValueOffset(v, sel, offset)) return BAD_DIM_INDEX;
  // A variable without record variance always reads record 0.
  const std::int64_t r = v.view.recVary != 0 ? sel.recNumber : 0;
  if (r <= v.rec.maxRec) {
    std::int64_t pos = 0;
    if (!RecordPosition(f, v, r, pos) || !ReadAt(v.valueFile, pos + offset, buffer, v.view.valueSize))
      return VAR_READ_ERROR;
    return Convert(f, v, buffer, v.rec.numElems);
  }
  std::memcpy(buffer, v.padValue.data(), v.padValue.size());
  HvxStatus result = Convert(f, v, buffer, v.rec.numElems);
  if (HvxIsError(result)) return result;
  MergeStatus(result, VIRTUAL_RECORD_DATA);
  return result;
}

HvxStatus ReadSequential(HvxFile& f, HvxVariable& v, void* buffer) {
  const std::int64_t q = v.seqPos;
  const std::int64_t perRecord = v.view.valuesPerPhysRecord;
  if (q < 0 || perRecord <= 0) return END_OF_VAR;
  // q counts values across records. With 6 values per record, q=14 is value 2 of record 2.
  const std::int64_t r = q / perRecord;
  if (r > v.rec.maxRec) return END_OF_VAR;
  std::int64_t pos = 0;
  if (f.SingleFile()) {
    if (!RecordPosition(f, v, r, pos)) return VAR_READ_ERROR;
    pos += (q % perRecord) * v.view.valueSize;
  } else {
    pos = q * v.view.valueSize;
  }
  if (!ReadAt(v.valueFile, pos, buffer, v.view.valueSize)) return VAR_READ_ERROR;
  const HvxStatus s = Convert(f, v, buffer, v.rec.numElems);
  // The position advances only when the read and conversion end without an error.
  if (!HvxIsError(s)) v.seqPos = q + 1;
  return s;
}

HvxStatus CheckHyperSelection(const HvxVariable& v, const Selection& sel) {
  for (int d = 0; d < v.view.numDims; ++d) {
    // With index 1, count 3 and interval 2, the last index is 5, which must be below the
    // dimension's size.
    const std::int64_t lastIndex = (std::int64_t{sel.dimCounts[d]} - 1) * sel.dimIntervals[d] + sel.dimIndices[d];
    if (sel.dimCounts[d] < 1 || sel.dimIntervals[d] < 1 || sel.dimIndices[d] < 0 || lastIndex >= v.view.sizes[d]) {
      return BAD_DIM_INDEX;
    }
  }
  if (sel.recCount < 1 || sel.recInterval < 1 || sel.recNumber < 0) return BAD_REC_NUM;
  // Every factor is at least 1, so the running product can stop as soon as it passes the limit.
  std::int64_t bytes = v.view.valueSize * sel.recCount;
  for (int d = 0; d < v.view.numDims && bytes <= HVX_MAX_TRANSFER_BYTES; ++d) bytes *= sel.dimCounts[d];
  return bytes > HVX_MAX_TRANSFER_BYTES ? IBM_PC_OVERFLOW : HVX_OK;
}

HvxStatus HyperRead(HvxFile& f, HvxVariable& v, const Selection& sel, void* buffer) {
  const HvxStatus checked = CheckHyperSelection(v, sel);
  if (checked != HVX_OK) return checked;

  const HyperPlan p = MakePlan(f, v, sel);
  auto* out = static_cast<std::uint8_t*>(buffer);
  const bool recVary = v.view.recVary != 0;
  const std::int64_t maxRec = v.rec.maxRec;
  const std::int64_t R = sel.recNumber, RC = sel.recCount, RI = sel.recInterval;
  const std::int64_t first = recVary ? R : 0;
  const std::int64_t last = recVary ? R + (RC - 1) * RI : 0;
  const std::int64_t bpr = v.view.bytesPerPhysRecord;
  HvxStatus result = HVX_OK;

  // One read is enough when whole records are chosen, they are consecutive (interval 1 or a single
  // record), the first is written, and the written part is contiguous in the file.
  const bool oneBlock = p.full[0] && (recVary ? ((RI == 1 || RC == 1) && maxRec >= first &&
                                                 RecordsContiguous(v, first, std::min(maxRec, last), f.SingleFile()))
                                              : maxRec >= 0);
  if (oneBlock) {
    // N counts the records actually stored. For R=3, RC=5 and maxRec 5, N=3, and slots 3 and 4 get
    // the pad value. A variable without record variance reads record 0 once and copies it into the
    // other slots.
    const std::int64_t N = std::min(maxRec, last) - first + 1;
    std::int64_t pos = 0;
    if (!RecordPosition(f, v, first, pos) || !ReadAt(p.file, pos, out, N * bpr)) return VAR_READ_ERROR;
    if (Merge(result, Convert(f, v, out, N * v.view.elemsPerPhysRecord))) return result;
    if (RC > N) {
      for (std::int64_t k = N; k < RC; ++k) {
        std::uint8_t* slot = out + k * bpr;
        if (recVary) {
          FillPad(slot, v.view.valuesPerPhysRecord, v);
          if (Merge(result, Convert(f, v, slot, v.view.elemsPerPhysRecord))) return result;
        } else {
          std::memcpy(slot, out, static_cast<std::size_t>(bpr));
        }
      }
      MergeStatus(result, VIRTUAL_RECORD_DATA);
    }
    return result;
  }

  const std::int64_t slotBytes = p.slotValues * p.valueSize;
  // A variable without record variance reads one slot and copies it to the remaining RC-1 slots
  // afterwards.
  const std::int64_t slotsToRead = recVary ? RC : 1;
  for (std::int64_t k = 0; k < slotsToRead; ++k) {
    const std::int64_t r = recVary ? R + k * RI : 0;
    std::uint8_t* slot = out + k * slotBytes;
    const HvxStatus s = r <= maxRec ? ReadHyperSlot(f, p, r, slot) : PadHyperSlot(f, p, slot);
    if (Merge(result, s)) return result;
  }
  if (!recVary) {
    for (std::int64_t k = 1; k < RC; ++k) std::memcpy(out + k * slotBytes, out, static_cast<std::size_t>(slotBytes));
  }
  return result;
}

HvxStatus ReadRecords(HvxFile& f, VarKind kind, HvxLong count, const HvxLong* numbers, void* buffer) {
  if (count <= 0) return BAD_VAR_NUM;
  // Resolve every number and check the total size before anything is read.
  auto variable = [&f, kind](HvxLong number) -> HvxVariable* {
    if (number < 0) return nullptr;
    // In zMode the zMode numbers list rVariables first. With 3 rVariables, number 4 selects
    // zVars[1].
    if (kind == VarKind::Z && f.zMode != 0) {
      if (number < f.NrVars()) return f.rVars[static_cast<std::size_t>(number)].get();
      number -= f.NrVars();
      return number < f.NzVars() ? f.zVars[static_cast<std::size_t>(number)].get() : nullptr;
    }
    auto& vars = kind == VarKind::R ? f.rVars : f.zVars;
    return number < static_cast<HvxLong>(vars.size()) ? vars[static_cast<std::size_t>(number)].get() : nullptr;
  };
  std::int64_t total = 0;
  // Every number is resolved and the total size checked before any read, so a bad number or an
  // oversized list reads nothing.
  for (HvxLong i = 0; i < count; ++i) {
    const HvxVariable* v = variable(numbers[i]);
    if (!v) return BAD_VAR_NUM;
    total += v->view.bytesPerPhysRecord;
    if (total > HVX_MAX_TRANSFER_BYTES) return IBM_PC_OVERFLOW;
  }

  HvxStatus result = HVX_OK;
  auto* t = static_cast<std::uint8_t*>(buffer);
  for (HvxLong i = 0; i < count; ++i) {
    HvxVariable& v = *variable(numbers[i]);
    if (Merge(result, PrepareValueAccess(f, v))) return result;
    const std::int64_t r = v.view.recVary != 0 ? ReadSelection(f, v).recNumber : 0;
    if (r <= v.rec.maxRec) {
      std::int64_t pos = 0;
      if (!RecordPosition(f, v, r, pos) || !ReadAt(v.valueFile, pos, t, v.view.bytesPerPhysRecord))
        return VAR_READ_ERROR;
    } else {
      FillPad(t, v.view.valuesPerPhysRecord, v);
      MergeStatus(result, VIRTUAL_RECORD_DATA);
    }
    // Each record is converted on its own, and t then advances by that variable's record size,
    // packing the records in list order.
    if (Merge(result, Convert(f, v, t, v.view.elemsPerPhysRecord))) return result;
    t += v.view.bytesPerPhysRecord;
  }
  return result;
}

}  // namespace hvx
