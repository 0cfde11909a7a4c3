// Writing variable values; see write_values.h.
#include "write_values.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "allocate.h"
#include "conversion.h"
#include "file_access.h"
#include "hyper_shape.h"
#include "read_values.h"

namespace hvx {
namespace {

// The caller's host values in the file's encoding. When the encoding stores them as the host
// does, the caller's bytes are written as they are; otherwise they are converted into a buffer
// of the same size, or value by value when that buffer cannot be had.
class EncodedValues {
 public:
  EncodedValues(const HvxFile& f, const HvxVariable& v, const void* host, std::int64_t bytes)
      : host_(static_cast<const std::uint8_t*>(host)),
        type_(v.rec.dataType),
        encoding_(f.head.encoding),
        elementSize_(v.view.elementSize) {
    const bool reordered = encoding_ == NETWORK_ENCODING && elementSize_ > 1;
    if (!reordered) {
      data_ = host_;
      return;
    }
    try {
      buffer_.resize(static_cast<std::size_t>(bytes));
      CopyAndOrder(host_, buffer_.data(), type_, static_cast<std::int32_t>(bytes / elementSize_), encoding_);
      data_ = buffer_.data();
    } catch (const std::bad_alloc&) {
      buffer_.clear();
      data_ = nullptr;
    }
  }

  // Writes n bytes of the values, from byte `at` of the buffer, at file position pos.
  bool Write(CachedFile* file, std::int64_t pos, std::int64_t at, std::int64_t n) const {
    if (data_) return WriteAt(file, pos, data_ + at, n);
    std::uint8_t one[8];
    for (std::int64_t i = 0; i < n; i += elementSize_) {
      CopyAndOrder(host_ + at + i, one, type_, 1, encoding_);
      if (!WriteAt(file, pos + i, one, elementSize_)) return false;
    }
    return true;
  }

 private:
  const std::uint8_t* host_;
  HvxDataType type_;
  HvxEncoding encoding_;
  int elementSize_;
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* data_ = nullptr;
};

std::int64_t ValueOffset(const HvxVariable& v, const Selection& sel) {
  std::int64_t values = 0;
  for (int d = 0; d < v.view.numDims; ++d) {
    if (v.view.varys[d] != 0) values += std::int64_t{sel.dimIndices[d]} * v.view.strides[d];
  }
  return values * v.view.valueSize;
}

// The hyper-rectangle's shape, as the read lays it out.
struct HyperPlan : HyperShape {
  const HvxVariable* v = nullptr;
  const Selection* sel = nullptr;
  const EncodedValues* values = nullptr;
};

HyperPlan MakePlan(const HvxFile& f, const HvxVariable& v, const Selection& sel) {
  HyperPlan p;
  static_cast<HyperShape&>(p) = MakeHyperShape(f, v, sel);
  p.v = &v;
  p.sel = &sel;
  return p;
}

// Writes the part of one record slot that belongs to the k-th visited dimension and those
// after it: o is its file position, t its byte offset in the caller's buffer.
bool HyperWriteDims(CachedFile* file, const HyperPlan& p, int k, std::int64_t o, std::int64_t t) {
  const int d = p.order[k];
  const std::int64_t vs = p.valueSize;
  const std::int64_t I = p.sel->dimIndices[d];
  const std::int64_t C = p.sel->dimCounts[d];
  const std::int64_t V = p.sel->dimIntervals[d];
  const bool varies = p.v->view.varys[d] != 0;
  const EncodedValues& in = *p.values;

  if (k == p.n - 1) {
    if (!varies) return in.Write(file, o, t + (C - 1) * vs, vs);
    if (V == 1) return in.Write(file, o + I * vs, t, C * vs);
    for (std::int64_t i = 0; i < C; ++i) {
      if (!in.Write(file, o + (I + i * V) * vs, t + i * vs, vs)) return false;
    }
    return true;
  }
  const std::int64_t block = p.v->view.strides[d] * vs;
  const std::int64_t slot = p.P[k] * vs;
  const bool innerFull = p.full[k + 1];
  if (!varies) {
    // The one stored place takes the values of the last chosen index.
    const std::int64_t last = t + (C - 1) * slot;
    return innerFull ? in.Write(file, o, last, block) : HyperWriteDims(file, p, k + 1, o, last);
  }
  if (V == 1 && innerFull) return in.Write(file, o + I * block, t, C * block);
  for (std::int64_t i = 0; i < C; ++i) {
    const std::int64_t oi = o + (I + i * V) * block;
    const std::int64_t ti = t + i * slot;
    if (!(innerFull ? in.Write(file, oi, ti, block) : HyperWriteDims(file, p, k + 1, oi, ti))) return false;
  }
  return true;
}

// Last record of the index slot that holds record r (single-file form).
std::int64_t SlotLast(const HvxVariable& v, std::int64_t r) {
  for (const IndexRecord& ir : v.index) {
    for (int i = 0; i < ir.nUsed; ++i) {
      if (ir.first[i] <= r && r <= ir.last[i]) return ir.last[i];
    }
  }
  return r;
}

// Writes whole records first..last, taken one after another from byte `at` of the values: one
// write per run of records that lie together in the file.
bool WriteRecordRun(const HvxFile& f, const HvxVariable& v, const EncodedValues& in, std::int64_t first,
                    std::int64_t last, std::int64_t at) {
  const std::int64_t bpr = v.view.bytesPerPhysRecord;
  for (std::int64_t r = first; r <= last;) {
    std::int64_t pos = 0;
    if (!RecordPosition(f, v, r, pos)) return false;
    std::int64_t end = last;
    if (f.SingleFile()) end = std::min(last, SlotLast(v, r));
    if (!in.Write(v.valueFile, pos, at + (r - first) * bpr, (end - r + 1) * bpr)) return false;
    r = end + 1;
  }
  return true;
}

// Pads the records first..last that the hyper-rectangle does not choose.
HvxStatus PadUnchosen(HvxFile& f, HvxVariable& v, std::int64_t first, std::int64_t last, std::int64_t R,
                      std::int64_t RC, std::int64_t RI, bool recVary) {
  if (first > last) return HVX_OK;
  if (!recVary) return FillPadRecords(f, v, std::max<std::int64_t>(first, 1), last);
  auto fill = [&](std::int64_t a, std::int64_t b) {
    return FillPadRecords(f, v, std::max(a, first), std::min(b, last));
  };
  if (fill(first, R - 1) != HVX_OK) return VAR_WRITE_ERROR;
  if (RI > 1) {
    for (std::int64_t k = 0; k + 1 < RC; ++k) {
      const std::int64_t a = R + k * RI + 1;
      if (a > last) break;
      if (fill(a, a + RI - 2) != HVX_OK) return VAR_WRITE_ERROR;
    }
  }
  return fill(R + (RC - 1) * RI + 1, last);
}

}  // namespace

HvxStatus CheckValueIndices(const HvxVariable& v, const Selection& sel) {
  for (int d = 0; d < v.view.numDims; ++d) {
    if (sel.dimIndices[d] < 0 || sel.dimIndices[d] >= v.view.sizes[d]) return BAD_DIM_INDEX;
  }
  return HVX_OK;
}

HvxStatus WriteValue(HvxFile& f, HvxVariable& v, const void* buffer) {
  const Selection& sel = ReadSelection(f, v);
  const HvxStatus checked = CheckValueIndices(v, sel);
  if (checked != HVX_OK) return checked;
  const std::int64_t r = v.view.recVary != 0 ? sel.recNumber : 0;
  const HvxStatus made = MakeRecordExist(f, v, r, false);
  if (made != HVX_OK) return made;
  std::int64_t pos = 0;
  const EncodedValues in(f, v, buffer, v.view.valueSize);
  if (!RecordPosition(f, v, r, pos) || !in.Write(v.valueFile, pos + ValueOffset(v, sel), 0, v.view.valueSize))
    return VAR_WRITE_ERROR;
  NoteRecordWritten(v, r);
  return HVX_OK;
}

HvxStatus WriteSequential(HvxFile& f, HvxVariable& v, const void* buffer) {
  const std::int64_t q = v.seqPos;
  const std::int64_t perRecord = v.view.valuesPerPhysRecord;
  if (q < 0 || perRecord <= 0) return END_OF_VAR;
  const std::int64_t r = q / perRecord;
  if (v.view.recVary == 0 && r > 0) return END_OF_VAR;
  const HvxStatus made = MakeRecordExist(f, v, r, false);
  if (made != HVX_OK) return made;
  std::int64_t pos = 0;
  if (f.SingleFile()) {
    if (!RecordPosition(f, v, r, pos)) return VAR_WRITE_ERROR;
    pos += (q % perRecord) * v.view.valueSize;
  } else {
    pos = q * v.view.valueSize;
  }
  const EncodedValues in(f, v, buffer, v.view.valueSize);
  if (!in.Write(v.valueFile, pos, 0, v.view.valueSize)) return VAR_WRITE_ERROR;
  NoteRecordWritten(v, r);
  v.seqPos = q + 1;
  return HVX_OK;
}

HvxStatus HyperWrite(HvxFile& f, HvxVariable& v, const Selection& sel, const void* buffer) {
  const HvxStatus checked = CheckHyperSelection(v, sel);
  if (checked != HVX_OK) return checked;

  HyperPlan p = MakePlan(f, v, sel);
  const bool recVary = v.view.recVary != 0;
  const std::int64_t R = sel.recNumber, RC = sel.recCount, RI = sel.recInterval;
  const std::int64_t first = recVary ? R : 0;
  const std::int64_t last = recVary ? R + (RC - 1) * RI : 0;
  const std::int64_t bpr = v.view.bytesPerPhysRecord;
  const std::int64_t slotBytes = p.slotValues * p.valueSize;
  const EncodedValues in(f, v, buffer, RC * slotBytes);
  p.values = &in;

  // Every record up to the last chosen one comes into existence before the first is written;
  // the records the request does not choose are padded at once.
  std::int64_t fresh0 = 0, fresh1 = 0;
  HvxStatus s = BringIntoExistence(f, v, last, !recVary, fresh0, fresh1);
  if (s != HVX_OK) return s;
  if (PadUnchosen(f, v, fresh0, fresh1, R, RC, RI, recVary) != HVX_OK) return VAR_WRITE_ERROR;
  NoteRecordWritten(v, first - 1);

  const bool allFull = p.full[0];
  if (allFull && recVary && (RI == 1 || RC == 1)) {
    if (!WriteRecordRun(f, v, in, first, last, 0)) return VAR_WRITE_ERROR;
    NoteRecordWritten(v, last);
    return HVX_OK;
  }
  const std::int64_t slots = recVary ? RC : 1;
  for (std::int64_t k = 0; k < slots; ++k) {
    const std::int64_t r = recVary ? R + k * RI : 0;
    const std::int64_t t = (recVary ? k : RC - 1) * slotBytes;
    std::int64_t pos = 0;
    if (allFull) {
      if (!RecordPosition(f, v, r, pos) || !in.Write(v.valueFile, pos, t, bpr)) return VAR_WRITE_ERROR;
    } else {
      // A record written only in part is padded just before its values are written.
      if (r >= fresh0 && r <= fresh1 && FillPadRecords(f, v, r, r) != HVX_OK) return VAR_WRITE_ERROR;
      if (!RecordPosition(f, v, r, pos) || !HyperWriteDims(v.valueFile, p, 0, pos, t)) return VAR_WRITE_ERROR;
    }
    NoteRecordWritten(v, r);
  }
  return HVX_OK;
}

HvxStatus ResolveRecordList(HvxFile& f, VarKind kind, HvxLong count, const HvxLong* numbers,
                            std::vector<HvxVariable*>& vars) {
  if (count <= 0) return BAD_VAR_NUM;
  vars.clear();
  std::int64_t total = 0;
  for (HvxLong i = 0; i < count; ++i) {
    HvxLong number = numbers[i];
    HvxVariable* v = nullptr;
    if (number >= 0) {
      if (kind == VarKind::Z && f.zMode != 0) {
        if (number < f.NrVars()) {
          v = f.rVars[static_cast<std::size_t>(number)].get();
        } else if (number - f.NrVars() < f.NzVars()) {
          v = f.zVars[static_cast<std::size_t>(number - f.NrVars())].get();
        }
      } else {
        auto& list = kind == VarKind::R ? f.rVars : f.zVars;
        if (number < static_cast<HvxLong>(list.size())) v = list[static_cast<std::size_t>(number)].get();
      }
    }
    if (!v) return BAD_VAR_NUM;
    total += v->view.bytesPerPhysRecord;
    if (total > HVX_MAX_TRANSFER_BYTES) return IBM_PC_OVERFLOW;
    vars.push_back(v);
  }
  return HVX_OK;
}

HvxStatus WriteRecords(HvxFile& f, const std::vector<HvxVariable*>& vars, const void* buffer) {
  const auto* t = static_cast<const std::uint8_t*>(buffer);
  for (HvxVariable* vp : vars) {
    HvxVariable& v = *vp;
    const HvxStatus opened = PrepareValueAccess(f, v);
    if (HvxIsError(opened)) return opened;
    const std::int64_t r = v.view.recVary != 0 ? ReadSelection(f, v).recNumber : 0;
    const HvxStatus made = MakeRecordExist(f, v, r, true);
    if (made != HVX_OK) return made;
    const EncodedValues in(f, v, t, v.view.bytesPerPhysRecord);
    std::int64_t pos = 0;
    if (!RecordPosition(f, v, r, pos) || !in.Write(v.valueFile, pos, 0, v.view.bytesPerPhysRecord))
      return VAR_WRITE_ERROR;
    NoteRecordWritten(v, r);
    t += v.view.bytesPerPhysRecord;
  }
  return HVX_OK;
}

}  // namespace hvx
