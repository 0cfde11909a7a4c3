// OP_SELECT: choosing the current things of a file and the modes.
#include <algorithm>

#include "lookup.h"
#include "request.h"

namespace hvx {
namespace {

// Which selection field an item stores.
enum class SelField { RecNumber, RecCount, RecInterval, DimIndices, DimCounts, DimIntervals };

// Each group's item codes must be contiguous and in SelField's order. For example,
// ITEM_ZVAR_RECNUMBER + 4 maps to DimCounts for the zVariable group.
bool RecordField(HvxLong item, bool& rVars, SelField& field) {
  if (item >= ITEM_RVARS_RECNUMBER && item <= ITEM_RVARS_DIMINTERVALS) {
    rVars = true;
    field = static_cast<SelField>(item - ITEM_RVARS_RECNUMBER);
    return true;
  }
  if (item >= ITEM_ZVAR_RECNUMBER && item <= ITEM_ZVAR_DIMINTERVALS) {
    rVars = false;
    field = static_cast<SelField>(item - ITEM_ZVAR_RECNUMBER);
    return true;
  }
  return false;
}

// Checks and stores one record or dimension selection item into sel; the whole array is
// checked before anything is stored.
HvxStatus StoreSelection(Selection& sel, SelField field, HvxLong value, const HvxLong* values, int numDims,
                         const std::array<std::int32_t, HVX_MAX_DIMS>& sizes) {
  // value is used by the three record fields, and values with numDims entries by the three
  // dimension fields.
  switch (field) {
    case SelField::RecNumber:
      if (value < 0) return BAD_REC_NUM;
      sel.recNumber = value;
      return HVX_OK;
    case SelField::RecCount:
      if (value < 1) return BAD_REC_COUNT;
      sel.recCount = value;
      return HVX_OK;
    case SelField::RecInterval:
      if (value < 1) return BAD_REC_INTERVAL;
      sel.recInterval = value;
      return HVX_OK;
    case SelField::DimIndices:
      // Every index is checked against its dimension size before the copy, so a bad entry leaves
      // the whole array unchanged.
      for (int i = 0; i < numDims; ++i)
        if (values[i] < 0 || values[i] >= sizes[i]) return BAD_DIM_INDEX;
      std::copy(values, values + numDims, sel.dimIndices.begin());
      return HVX_OK;
    case SelField::DimCounts:
      for (int i = 0; i < numDims; ++i)
        if (values[i] < 1) return BAD_DIM_COUNT;
      std::copy(values, values + numDims, sel.dimCounts.begin());
      return HVX_OK;
    case SelField::DimIntervals:
      for (int i = 0; i < numDims; ++i)
        if (values[i] < 1) return BAD_DIM_INTERVAL;
      std::copy(values, values + numDims, sel.dimIntervals.begin());
      return HVX_OK;
  }
  return BAD_FNC_OR_ITEM;
}

HvxStatus SelectRecordItem(RequestCursor& c, bool rVars, SelField field) {
  HvxLong value = 0;
  const HvxLong* values = nullptr;
  // The three dimension fields take an array of longs; the record fields take a single long.
  const bool isArray = field >= SelField::DimIndices;
  // The argument is consumed before the file is checked, so BAD_ARGUMENT takes precedence over
  // NO_HVX_SELECTED.
  if (isArray ? !c.ReadLongsIn(values) : !c.ReadLong(value)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (rVars) {
    if (f.zMode != 0) return ILLEGAL_IN_zMODE;
    // The clamp keeps the stored rNumDims within the selection arrays even if it is out of range.
    const int n = std::clamp<std::int32_t>(f.global.rNumDims, 0, HVX_MAX_DIMS);
    const HvxStatus s = StoreSelection(f.rSel, field, value, values, n, f.global.rDimSizes);
    if (s != HVX_OK) return s;
    // The selection is stored even when there are no rVariables; only the returned status reports
    // NO_VARS_IN_HVX.
    return f.rVars.empty() ? NO_VARS_IN_HVX : HVX_OK;
  }
  HvxVariable* v = CurrentVariable(f, VarKind::Z);
  if (!v) return NO_VAR_SELECTED;
  // zVariable selections belong to the variable, unlike rVariable selections, which are shared in
  // f.rSel. They are checked against the variable's dimension view.
  return StoreSelection(v->sel, field, value, values, v->view.numDims, v->view.sizes);
}

HvxStatus SelectSeqPos(RequestCursor& c, VarKind kind) {
  HvxLong record = 0;
  const HvxLong* indices = nullptr;
  if (!c.ReadLong(record) || !c.ReadLongsIn(indices)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  HvxVariable* v = CurrentVariable(f, kind);
  if (!v) return NO_VAR_SELECTED;
  if (record < 0) return BAD_REC_NUM;
  const DimensionView& d = v->view;
  std::int64_t offset = 0;
  // Every index is range-checked, but only varying dimensions add to the offset.
  for (int i = 0; i < d.numDims; ++i) {
    if (indices[i] < 0 || indices[i] >= d.sizes[i]) return BAD_DIM_INDEX;
    if (d.varys[i] != 0) offset += indices[i] * d.strides[i];
  }
  // For example, record 2 with 12 values per physical record, indices {1, 3}, strides {4, 1} and
  // both dimensions varying gives 24 + 4 + 3 = 31.
  v->seqPos = static_cast<std::int64_t>(record) * d.valuesPerPhysRecord + offset;
  return HVX_OK;
}

HvxStatus SelectVariable(RequestCursor& c, VarKind kind) {
  HvxLong number = 0;
  if (!c.ReadLong(number)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R) {
    if (f.zMode != 0) return ILLEGAL_IN_zMODE;
    if (number < 0) return BAD_VAR_NUM;
    if (number >= f.NrVars()) return NO_SUCH_VAR;
    f.curR = f.rVars[number].get();
    return HVX_OK;
  }
  if (number < 0) return BAD_VAR_NUM;
  // Outside zMode, numbers index the zVariables only and set curZ.
  if (f.zMode == 0) {
    if (number >= f.NzVars()) return NO_SUCH_VAR;
    f.curZ = f.zVars[number].get();
    return HVX_OK;
  }
  // In zMode, the rVariables are numbered first and the zVariables follow. For example, with 3
  // rVariables and 2 zVariables, 4 selects zVars[1] and 5 gives NO_SUCH_VAR.
  if (number < f.NrVars()) {
    f.curZMode = f.rVars[number].get();
  } else if (number - f.NrVars() < f.NzVars()) {
    f.curZMode = f.zVars[number - f.NrVars()].get();
  } else {
    return NO_SUCH_VAR;
  }
  return HVX_OK;
}

HvxStatus SelectVariableByName(RequestCursor& c, VarKind kind) {
  const char* name = nullptr;
  if (!c.ReadName(name)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  // Only a z-kind name in zMode searches both lists, and the found variable then becomes curZMode.
  const bool zModeSearch = kind == VarKind::Z && f.zMode != 0;
  HvxLong number = -1;
  HvxVariable* v = FindVariableByName(f, kind, name, zModeSearch, &number);
  if (!v) return NO_SUCH_VAR;
  if (kind == VarKind::R) {
    f.curR = v;
  } else if (zModeSearch) {
    f.curZMode = v;
  } else {
    f.curZ = v;
  }
  return HVX_OK;
}

HvxStatus SelectFileMode(RequestCursor& c) {
  HvxLong value = 0;
  if (!c.ReadLong(value)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  switch (c.item) {
    case ITEM_READONLY_MODE:
      // Only -1 and 0 are accepted here, as for the NEGtoPOSfp0 mode below.
      if (value != -1 && value != 0) return BAD_READONLY_MODE;
      f.readOnlyMode = value;
      return HVX_OK;
    case ITEM_ZMODE:
      if (value < 0 || value > 2) return BAD_zMODE;
      f.zMode = value;
      // Changing zMode recomputes every variable's dimension view and then resets the selections,
      // because dimension views feed selection checks and sequential positions.
      for (auto& v : f.rVars) ComputeDimensionView(f, *v);
      for (auto& v : f.zVars) ComputeDimensionView(f, *v);
      ResetSelection(f);
      return HVX_OK;
    case ITEM_DECODING:
      if (!IsDecoding(value)) return BAD_DECODING;
      f.decoding = value;
      // The conversion table depends on both decoding and zeroMode, so each change rebuilds it.
      RebuildConversionTable(f);
      return HVX_OK;
    case ITEM_NEGTOPOSFP0_MODE:
      if (value != -1 && value != 0) return BAD_NEGtoPOSfp0_MODE;
      f.zeroMode = value;
      RebuildConversionTable(f);
      return HVX_OK;
  }
  return BAD_FNC_OR_ITEM;
}

}  // namespace

HvxStatus HandleSelect(RequestCursor& c) {
  const HvxLong item = c.item;
  bool rVars = false;
  SelField field{};
  // Record and dimension items are matched by range before the switch, since they are not listed
  // as cases.
  if (RecordField(item, rVars, field)) return SelectRecordItem(c, rVars, field);

  switch (item) {
    case ITEM_HVX: {
      HvxId id = nullptr;
      if (!c.ReadId(id)) return BAD_ARGUMENT;
      // Only a live file is accepted. The choice holds for the rest of this call, because the
      // cursor is made afresh per call.
      if (!IsLiveFile(id)) return BAD_HVX_ID;
      c.file = id;
      return HVX_OK;
    }
    case ITEM_STATUS: {
      HvxLong s = 0;
      if (!c.ReadLong(s)) return BAD_ARGUMENT;
      // The status is stored without a range check.
      c.selectedStatus = s;
      return HVX_OK;
    }
    case ITEM_READONLY_MODE:
    case ITEM_ZMODE:
    case ITEM_DECODING:
    case ITEM_NEGTOPOSFP0_MODE: return SelectFileMode(c);
    case ITEM_RVAR: return SelectVariable(c, VarKind::R);
    case ITEM_ZVAR: return SelectVariable(c, VarKind::Z);
    case ITEM_RVAR_NAME: return SelectVariableByName(c, VarKind::R);
    case ITEM_ZVAR_NAME: return SelectVariableByName(c, VarKind::Z);
    case ITEM_RVAR_SEQPOS: return SelectSeqPos(c, VarKind::R);
    case ITEM_ZVAR_SEQPOS: return SelectSeqPos(c, VarKind::Z);
    case ITEM_ATTR: {
      HvxLong number = 0;
      if (!c.ReadLong(number)) return BAD_ARGUMENT;
      if (!c.file) return NO_HVX_SELECTED;
      if (number < 0) return BAD_ATTR_NUM;
      HvxAttribute* a = FindAttributeByNumber(*c.file, number);
      if (!a) return NO_SUCH_ATTR;
      c.file->curAttr = a;
      return HVX_OK;
    }
    case ITEM_ATTR_NAME: {
      const char* name = nullptr;
      if (!c.ReadName(name)) return BAD_ARGUMENT;
      if (!c.file) return NO_HVX_SELECTED;
      HvxAttribute* a = FindAttributeByName(*c.file, name);
      if (!a) return NO_SUCH_ATTR;
      c.file->curAttr = a;
      return HVX_OK;
    }
    case ITEM_GENTRY:
    case ITEM_RENTRY:
    case ITEM_ZENTRY: {
      HvxLong number = 0;
      if (!c.ReadLong(number)) return BAD_ARGUMENT;
      if (!c.file) return NO_HVX_SELECTED;
      if (number < 0) return BAD_ENTRY_NUM;
      (item == ITEM_ZENTRY ? c.file->zEntryNum : c.file->grEntryNum) = number;
      return HVX_OK;
    }
    // Nothing has been read, so the walk can take this item as the next operation.
    default: return NOT_MY_ITEM;
  }
}

}  // namespace hvx
