// The live-descriptor table, the dimension view and the selection reset.
#include "descriptors.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "size_math.h"

namespace hvx {
namespace {

// Few files are open at a time: a plain list searched from the end (the file opened last is
// the one most often asked for) beats hashing.
constinit std::vector<const HvxFile*> g_liveFiles;

std::vector<const HvxFile*>& LiveFiles() { return g_liveFiles; }

}  // namespace

// A descriptor is listed at most once, so registering it again adds nothing.
void RegisterFile(HvxFile* f) {
  auto& live = LiveFiles();
  if (std::find(live.begin(), live.end(), f) == live.end()) live.push_back(f);
}
void UnregisterFile(HvxFile* f) {
  auto& live = LiveFiles();
  live.erase(std::remove(live.begin(), live.end(), f), live.end());
}
// The pointer is matched against the table before it is dereferenced, and a listed descriptor
// still counts as live only while its mark is HVX_VALID_MARK.
bool IsLiveFile(HvxId id) {
  if (id == nullptr) return false;
  const auto& live = LiveFiles();
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    if (*it == id) return id->mark == HVX_VALID_MARK;
  }
  return false;
}

// The view is rebuilt from scratch on every call. In zMode 2 an rVariable keeps only its varying
// dimensions: rDimSizes {3,4,5} with dimVarys {1,0,1} give sizes {3,5}, both varying.
void ComputeDimensionView(const HvxFile& file, HvxVariable& var) {
  DimensionView& d = var.view;
  d = DimensionView{};
  const bool isR = var.kind == VarKind::R;
  const std::int32_t n = isR ? file.global.rNumDims : var.rec.numDims;
  // Clamping keeps a corrupt dimension count from indexing past HVX_MAX_DIMS.
  const std::int32_t count = std::clamp<std::int32_t>(n, 0, HVX_MAX_DIMS);
  const auto& sizes = isR ? file.global.rDimSizes : var.rec.dimSizes;

  if (isR && file.zMode == 2) {
    for (int i = 0; i < count; ++i) {
      if (var.rec.dimVarys[i] != 0) {
        d.sizes[d.numDims] = sizes[i];
        d.varys[d.numDims] = -1;
        ++d.numDims;
      }
    }
  } else {
    d.numDims = count;
    for (int i = 0; i < count; ++i) {
      d.sizes[i] = sizes[i];
      d.varys[i] = var.rec.dimVarys[i] != 0 ? -1 : 0;
    }
  }
  d.recVary = (var.rec.flags & VAR_FLAG_RECVARY) ? -1 : 0;

  d.elementSize = ElementSize(var.rec.dataType);
  d.valueSize = SaturatingMultiply(var.rec.numElems, d.elementSize);
  d.valuesPerPhysRecord = 1;
  d.valuesPerConcRecord = 1;
  // Concatenated records count every dimension, physical records only the varying ones: sizes
  // {3,4} with varys {-1,0} give 12 values per concatenated record and 3 per physical record.
  for (int i = 0; i < d.numDims; ++i) {
    d.valuesPerConcRecord = SaturatingMultiply(d.valuesPerConcRecord, d.sizes[i]);
    if (d.varys[i] != 0) d.valuesPerPhysRecord = SaturatingMultiply(d.valuesPerPhysRecord, d.sizes[i]);
  }
  d.elemsPerPhysRecord = SaturatingMultiply(d.valuesPerPhysRecord, var.rec.numElems);
  d.elemsPerConcRecord = SaturatingMultiply(d.valuesPerConcRecord, var.rec.numElems);
  d.bytesPerPhysRecord = SaturatingMultiply(d.valuesPerPhysRecord, d.valueSize);
  d.bytesPerConcRecord = SaturatingMultiply(d.valuesPerConcRecord, d.valueSize);

  const bool row = file.RowMajor();
  // A value stride multiplies only varying dimensions, those after the dimension in row-major and
  // those before it in column-major. For {3,4,5}, all varying, that gives {20,5,1} and {1,3,12}.
  for (int i = 0; i < d.numDims; ++i) {
    std::int64_t stride = 1;
    if (row) {
      for (int j = i + 1; j < d.numDims; ++j)
        if (d.varys[j] != 0) stride = SaturatingMultiply(stride, d.sizes[j]);
    } else {
      for (int j = 0; j < i; ++j)
        if (d.varys[j] != 0) stride = SaturatingMultiply(stride, d.sizes[j]);
    }
    d.strides[i] = stride;
  }
  // In single-file form a record is extended by enough records to pass 511 bytes: at 100 bytes per
  // record, 511/100+1 = 6. Zero-size records and multi-file form extend by 1.
  if (file.SingleFile() && d.bytesPerPhysRecord > 0) {
    d.defaultExtendRecs = 511 / d.bytesPerPhysRecord + 1;
  } else {
    d.defaultExtendRecs = 1;
  }
}

// The counts come from the variable's view, so the view must be computed before this is called.
void ResetOwnSelection(HvxVariable& v) {
  v.sel = Selection{};
  for (int i = 0; i < HVX_MAX_DIMS; ++i) {
    v.sel.dimCounts[i] = i < v.view.numDims ? v.view.sizes[i] : 0;
    v.sel.dimIntervals[i] = 1;
  }
  v.seqPos = 0;
}

void ResetSelection(HvxFile& file) {
  file.curAttr = nullptr;
  file.grEntryNum = -1;
  file.zEntryNum = -1;
  file.curR = nullptr;
  file.curZ = nullptr;
  file.curZMode = nullptr;
  for (auto& v : file.rVars) ResetOwnSelection(*v);
  for (auto& v : file.zVars) ResetOwnSelection(*v);
  file.rSel = Selection{};
  // The shared rVariable selection takes the global rDimSizes rather than a variable's view, and
  // dimensions past the count keep interval 0.
  const std::int32_t n = std::clamp<std::int32_t>(file.global.rNumDims, 0, HVX_MAX_DIMS);
  for (int i = 0; i < n; ++i) {
    file.rSel.dimCounts[i] = file.global.rDimSizes[i];
    file.rSel.dimIntervals[i] = 1;
  }
}

// The table depends only on encoding, decoding and zero mode, so it goes stale if any of them
// changes without this call.
void RebuildConversionTable(HvxFile& file) {
  BuildConversionTable(file.table, file.head.encoding, file.decoding, file.zeroMode);
}

}  // namespace hvx
