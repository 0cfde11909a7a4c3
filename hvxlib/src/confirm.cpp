// OP_CONFIRM: reading back the stored selections, and the existence checks.
#include <algorithm>
#include <cstring>

#include "lookup.h"
#include "request.h"

namespace hvx {
namespace {

// Reads one selection field for either the rVariables or the current zVariable; field is the
// item's offset from the range's first item, so 0-2 give record values and 3-5 give per-dimension
// arrays.
HvxStatus ConfirmRecordItem(RequestCursor& c, bool rVars, HvxLong field) {
  HvxLong* out = nullptr;
  // The output argument is read before the file is checked, so a bad argument is reported ahead of
  // NO_HVX_SELECTED.
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  const Selection* sel = nullptr;
  int numDims = 0;
  if (rVars) {
    if (f.zMode != 0) return ILLEGAL_IN_zMODE;
    sel = &f.rSel;
    // rVariables share the file-wide selection; clamping keeps the copy count between 0 and
    // HVX_MAX_DIMS even when the stored rNumDims is out of range.
    numDims = std::clamp<std::int32_t>(f.global.rNumDims, 0, HVX_MAX_DIMS);
  } else {
    const HvxVariable* v = CurrentVariable(f, VarKind::Z);
    if (!v) return NO_VAR_SELECTED;
    sel = &v->sel;
    numDims = v->view.numDims;
  }
  // A field outside 0-5 writes nothing and still returns a status.
  switch (field) {
    case 0: *out = sel->recNumber; break;
    case 1: *out = sel->recCount; break;
    case 2: *out = sel->recInterval; break;
    case 3: std::copy_n(sel->dimIndices.begin(), numDims, out); break;
    case 4: std::copy_n(sel->dimCounts.begin(), numDims, out); break;
    case 5: std::copy_n(sel->dimIntervals.begin(), numDims, out); break;
  }
  // The values are written even when the file has no rVariables; the status then reports
  // NO_VARS_IN_HVX.
  return (rVars && f.rVars.empty()) ? NO_VARS_IN_HVX : HVX_OK;
}

// Splits the variable's sequential value position into a record number and per-dimension indices.
// For example, with 12 values per record, row-major dimensions 3 x 4 (strides 4 and 1) and seqPos
// 29, the record is 2, the remainder is 5, and the indices are 1 and 1.
HvxStatus ConfirmSeqPos(RequestCursor& c, VarKind kind) {
  HvxLong* record = nullptr;
  HvxLong* indices = nullptr;
  if (!c.ReadLongOut(record) || !c.ReadLongOut(indices)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  const HvxVariable* v = CurrentVariable(f, kind);
  if (!v) return NO_VAR_SELECTED;
  const DimensionView& d = v->view;
  // Clamping to 1 avoids dividing by zero when a record holds no values; the record is then seqPos
  // itself.
  const std::int64_t perRecord = std::max<std::int64_t>(d.valuesPerPhysRecord, 1);
  std::int64_t rem = v->seqPos % perRecord;
  *record = static_cast<HvxLong>(v->seqPos / perRecord);
  const bool row = f.RowMajor();
  for (int k = 0; k < d.numDims; ++k) {
    // Row-major order walks from dimension 0 and column-major order from the last, so each
    // remainder is divided by the larger strides first.
    const int i = row ? k : d.numDims - 1 - k;
    // Non-varying dimensions, or a zero stride, get index 0 and leave the remainder untouched.
    if (d.varys[i] != 0 && d.strides[i] > 0) {
      indices[i] = static_cast<HvxLong>(rem / d.strides[i]);
      rem %= d.strides[i];
    } else {
      indices[i] = 0;
    }
  }
  return HVX_OK;
}

HvxStatus ConfirmVariable(RequestCursor& c, VarKind kind) {
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  const HvxVariable* v = CurrentVariable(f, kind);
  if (!v) return NO_VAR_SELECTED;
  *out = VariableNumber(f, v, f.zMode != 0);
  return HVX_OK;
}

// Only LookupEntry's status is returned; the entry it finds is discarded. A negative number is
// rejected before the lookup.
HvxStatus ConfirmEntryExistence(RequestCursor& c, EntryKind kind) {
  HvxLong number = 0;
  if (!c.ReadLong(number)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (!f.curAttr) return NO_ATTR_SELECTED;
  if (number < 0) return BAD_ENTRY_NUM;
  HvxEntry* e = nullptr;
  return LookupEntry(f, *f.curAttr, kind, number, &e);
}

HvxStatus ConfirmVariableExistence(RequestCursor& c, VarKind kind) {
  const char* name = nullptr;
  if (!c.ReadName(name)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  HvxLong number = -1;
  // An rVariable search never reaches here in zMode, so only zVariables are searched zMode-wise.
  const bool zModeSearch = kind == VarKind::Z && f.zMode != 0;
  return FindVariableByName(f, kind, name, zModeSearch, &number) ? HVX_OK : NO_SUCH_VAR;
}

HvxStatus ConfirmLong(RequestCursor& c) {
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  switch (c.item) {
    case ITEM_READONLY_MODE: *out = f.readOnlyMode; return HVX_OK;
    case ITEM_ZMODE: *out = f.zMode; return HVX_OK;
    case ITEM_DECODING: *out = f.decoding; return HVX_OK;
    case ITEM_NEGTOPOSFP0_MODE: *out = f.zeroMode; return HVX_OK;
    case ITEM_ATTR: {
      if (!f.curAttr) return NO_ATTR_SELECTED;
      *out = f.curAttr->rec.num;
      return HVX_OK;
    }
    case ITEM_GENTRY:
    case ITEM_RENTRY:
    case ITEM_ZENTRY: {
      if (c.item == ITEM_RENTRY && f.zMode != 0) return ILLEGAL_IN_zMODE;
      // gEntries and rEntries share one selected number; -1 means no entry is selected.
      const HvxLong n = c.item == ITEM_ZENTRY ? f.zEntryNum : f.grEntryNum;
      if (n == -1) return NO_ENTRY_SELECTED;
      *out = n;
      return HVX_OK;
    }
  }
  return BAD_FNC_OR_ITEM;
}

}  // namespace

// The two selection ranges are tested first, because their items are mapped by offset rather than
// listed in the switch. Items outside everything handled here return NOT_MY_ITEM.
HvxStatus HandleConfirm(RequestCursor& c) {
  const HvxLong item = c.item;
  if (item >= ITEM_RVARS_RECNUMBER && item <= ITEM_RVARS_DIMINTERVALS)
    return ConfirmRecordItem(c, true, item - ITEM_RVARS_RECNUMBER);
  if (item >= ITEM_ZVAR_RECNUMBER && item <= ITEM_ZVAR_DIMINTERVALS)
    return ConfirmRecordItem(c, false, item - ITEM_ZVAR_RECNUMBER);

  switch (item) {
    case ITEM_HVX_NAME: {
      char* out = nullptr;
      if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
      if (!c.file) return NO_HVX_SELECTED;
      const std::string& name = c.file->keptName;
      // The terminating null is copied too, so out must hold name.size() + 1 bytes.
      std::memcpy(out, name.c_str(), name.size() + 1);
      return HVX_OK;
    }
    case ITEM_READONLY_MODE:
    case ITEM_ZMODE:
    case ITEM_DECODING:
    case ITEM_NEGTOPOSFP0_MODE:
    case ITEM_ATTR:
    case ITEM_GENTRY:
    case ITEM_RENTRY:
    case ITEM_ZENTRY: return ConfirmLong(c);
    case ITEM_RVAR: return ConfirmVariable(c, VarKind::R);
    case ITEM_ZVAR: return ConfirmVariable(c, VarKind::Z);
    case ITEM_RVAR_SEQPOS: return ConfirmSeqPos(c, VarKind::R);
    case ITEM_ZVAR_SEQPOS: return ConfirmSeqPos(c, VarKind::Z);
    case ITEM_GENTRY_EXISTENCE: return ConfirmEntryExistence(c, EntryKind::G);
    case ITEM_RENTRY_EXISTENCE: return ConfirmEntryExistence(c, EntryKind::R);
    case ITEM_ZENTRY_EXISTENCE: return ConfirmEntryExistence(c, EntryKind::Z);
    case ITEM_RVAR_EXISTENCE: return ConfirmVariableExistence(c, VarKind::R);
    case ITEM_ZVAR_EXISTENCE: return ConfirmVariableExistence(c, VarKind::Z);
    case ITEM_ATTR_EXISTENCE: {
      const char* name = nullptr;
      if (!c.ReadName(name)) return BAD_ARGUMENT;
      if (!c.file) return NO_HVX_SELECTED;
      return FindAttributeByName(*c.file, name) ? HVX_OK : NO_SUCH_ATTR;
    }
    default: return NOT_MY_ITEM;
  }
}

}  // namespace hvx
