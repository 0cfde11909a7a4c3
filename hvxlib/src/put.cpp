// OP_PUT: changes of file, variable, attribute and entry properties, values and entry values.
// Each request makes its checks in the common order (current file, zMode, current variable,
// attribute or entry, version 1 for descriptor changes, read-only mode, arguments), then gains
// write access, then changes the file; a refusal changes nothing.
#include <cstring>
#include <string>
#include <vector>

#include "allocate.h"
#include "conversion.h"
#include "lookup.h"
#include "read_values.h"
#include "request.h"
#include "write_checks.h"
#include "write_entries.h"
#include "write_values.h"

namespace hvx {
namespace {

// Carries out put requests: it changes a file's encoding, majority or format, a variable's or
// attribute's descriptor, an entry's type or value, and it writes variable values. HandlePut picks
// a handler by c.item. Each handler first takes its arguments from the cursor, so a malformed
// request yields BAD_ARGUMENT before any other check. It then runs its checks on c.file and its
// current variable, attribute or entry. Only after every check passes does it call
// EnsureWriteAccess and change the in-memory descriptors, so a refused request leaves them as they
// were. A record counts as written once a variable's maxRec is zero or more, and encoding,
// majority, variances, initial records and reshaping data specs are refused from then on.
bool AnyRecordWritten(const HvxFile& f) {
  for (const auto* vars : {&f.rVars, &f.zVars})
    for (const auto& v : *vars)
      if (v->rec.maxRec >= 0) return true;
  return false;
}

// ---- File properties -------------------------------------------------------------------------

HvxStatus PutFileItem(RequestCursor& c) {
  HvxLong value = 0;
  if (!c.ReadLong(value)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  // Every file item changes the file's descriptor, so descriptorChange is true.
  HvxStatus s = CheckWriteState(f, true);
  if (s != HVX_OK) return s;
  HvxEncoding encoding = 0;
  switch (c.item) {
    // A new encoding is refused once any value is stored in the old one: a written record, a
    // stored pad value, or any g/r/z entry of any attribute.
    case ITEM_HVX_ENCODING: {
      s = WritableEncoding(value, &encoding);
      if (s != HVX_OK) return s;
      if (AnyRecordWritten(f)) return CANNOT_CHANGE;
      for (const auto* vars : {&f.rVars, &f.zVars})
        for (const auto& v : *vars)
          if (v->HasStoredPad()) return CANNOT_CHANGE;
      for (const auto& a : f.attrs)
        if (!a->grEntries.empty() || !a->zEntries.empty()) return CANNOT_CHANGE;
      break;
    }
    // Majority decides how records are laid out, so it is frozen once any variable has a written
    // record.
    case ITEM_HVX_MAJORITY:
      if (value != ROW_MAJOR && value != COLUMN_MAJOR) return BAD_MAJORITY;
      if (AnyRecordWritten(f)) return CANNOT_CHANGE;
      break;
    // The variable check comes before the value check, so a bad value on a file with variables
    // yields CANNOT_CHANGE rather than BAD_FORMAT.
    case ITEM_HVX_FORMAT:
      if (!f.rVars.empty() || !f.zVars.empty()) return CANNOT_CHANGE;
      if (value != SINGLE_FILE && value != MULTI_FILE) return BAD_FORMAT;
      break;
  }
  // Write access is gained only after every check has passed, so a refusal leaves the file
  // untouched.
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  switch (c.item) {
    case ITEM_HVX_ENCODING:
      f.head.encoding = encoding;
      // The conversion table used when values are read depends on the encoding, so it is rebuilt
      // before anything else uses the file.
      RebuildConversionTable(f);
      // Default pad values are held in the file's encoding.
      for (auto* vars : {&f.rVars, &f.zVars})
        for (auto& v : *vars) DefaultPadValue(v->rec.dataType, v->rec.numElems, encoding, v->padValue.data());
      break;
    case ITEM_HVX_MAJORITY:
      f.head.flags = value == ROW_MAJOR ? (f.head.flags | FLAG_ROW_MAJOR) : (f.head.flags & ~FLAG_ROW_MAJOR);
      // Each variable's view is recomputed from the new majority flag, because the strides of the
      // views depend on it.
      for (auto* vars : {&f.rVars, &f.zVars})
        for (auto& v : *vars) ComputeDimensionView(f, *v);
      break;
    case ITEM_HVX_FORMAT:
      f.head.flags = value == SINGLE_FILE ? (f.head.flags | FLAG_SINGLE_FILE) : (f.head.flags & ~FLAG_SINGLE_FILE);
      break;
  }
  return HVX_OK;
}

// ---- Variable properties ---------------------------------------------------------------------

// The first checks of a variable item: current file, zMode, current variable, then (for a
// descriptor change) the version and the read-only mode.
HvxStatus ItemVariable(RequestCursor& c, VarKind kind, bool descriptorChange, HvxVariable*& v) {
  // An rVariable item is refused in any nonzero zMode. descriptorChange decides whether
  // CheckWriteState treats the request as a change to the descriptor.
  if (!c.file) return NO_HVX_SELECTED;
  if (kind == VarKind::R && c.file->zMode != 0) return ILLEGAL_IN_zMODE;
  v = CurrentVariable(*c.file, kind);
  if (!v) return NO_VAR_SELECTED;
  return CheckWriteState(*c.file, descriptorChange);
}

HvxStatus PutVarName(RequestCursor& c, VarKind kind) {
  const char* name = nullptr;
  if (!c.ReadName(name)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, true, v);
  if (s != HVX_OK) return s;
  std::string kept;
  // A non-error status from NormaliseObjectName is a warning about the kept name. It is returned
  // after a successful store, so the caller still sees it.
  const HvxStatus result = NormaliseObjectName(name, VAR_NAME_TRUNC, BAD_VAR_NAME, kept);
  if (HvxIsError(result)) return result;
  s = CheckVarNameFree(*c.file, kept, v);
  if (s == HVX_OK) s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  StoreName(v->rec.name, kept);
  return result;
}

HvxStatus PutRecVary(RequestCursor& c, VarKind kind) {
  HvxLong value = 0;
  if (!c.ReadLong(value)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, true, v);
  if (s != HVX_OK) return s;
  // Record variance is frozen once a record is written, and any nonzero value turns it on.
  if (v->rec.maxRec >= 0) return CANNOT_CHANGE;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  v->rec.flags = value != 0 ? (v->rec.flags | VAR_FLAG_RECVARY) : (v->rec.flags & ~VAR_FLAG_RECVARY);
  // The view is recomputed because reads use view.recVary, not the flag.
  ComputeDimensionView(*c.file, *v);
  return HVX_OK;
}

// Repeats the checks of ItemVariable, so that the zMode 2 test can sit between finding the
// variable and checking the write state.
HvxStatus PutDimVarys(RequestCursor& c, VarKind kind) {
  const HvxLong* values = nullptr;
  if (!c.ReadLongsIn(values)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  if (!c.file) return NO_HVX_SELECTED;
  if (kind == VarKind::R && c.file->zMode != 0) return ILLEGAL_IN_zMODE;
  v = CurrentVariable(*c.file, kind);
  if (!v) return NO_VAR_SELECTED;
  // zMode 2 hides an rVariable's dimensions without variance: its variances cannot be given.
  if (v->kind == VarKind::R && c.file->zMode == 2) return ILLEGAL_IN_zMODE;
  // A zVariable request in zMode can resolve to an rVariable, which is why the test above checks
  // v->kind and not the requested kind.
  HvxStatus s = CheckWriteState(*c.file, true);
  if (s != HVX_OK) return s;
  if (v->rec.maxRec >= 0) return CANNOT_CHANGE;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  // Only the first numDims entries, capped at HVX_MAX_DIMS, are read from values. A nonzero entry
  // is stored as -1, so values {1,0,5} with three dimensions give dimVarys {-1,0,-1}.
  for (std::int32_t i = 0; i < v->rec.numDims && i < HVX_MAX_DIMS; ++i)
    v->rec.dimVarys[static_cast<std::size_t>(i)] = values[i] != 0 ? -1 : 0;
  ComputeDimensionView(*c.file, *v);
  return HVX_OK;
}

HvxStatus PutVarDataSpec(RequestCursor& c, VarKind kind) {
  HvxLong type = 0, numElems = 0;
  if (!c.ReadLong(type) || !c.ReadLong(numElems)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, true, v);
  if (s != HVX_OK) return s;
  HvxFile& f = *c.file;
  s = CheckVarDataSpec(type, numElems);
  if (s != HVX_OK) return s;
  std::int32_t sizes[HVX_MAX_DIMS] = {};
  // rVariables take their sizes from the file's shared rDimSizes, while zVariables use their own.
  for (std::int32_t i = 0; i < v->rec.numDims && i < HVX_MAX_DIMS; ++i)
    sizes[i] = v->kind == VarKind::R ? f.global.rDimSizes[static_cast<std::size_t>(i)]
                                     : v->rec.dimSizes[static_cast<std::size_t>(i)];
  s = CheckRecordSize(numElems, type, v->rec.numDims, sizes);
  if (s != HVX_OK) return s;
  // Changing the type within the same class while keeping the element count is still allowed after
  // records or a pad value are stored.
  const bool reshaped = DataTypeClass(type) != DataTypeClass(v->rec.dataType) || numElems != v->rec.numElems;
  if (reshaped && (v->rec.maxRec >= 0 || v->HasStoredPad())) return CANNOT_CHANGE;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  v->rec.dataType = type;
  v->rec.numElems = numElems;
  ComputeDimensionView(f, *v);
  // The pad value becomes the new type's default; a stored one (same size) keeps its place.
  v->padValue.assign(static_cast<std::size_t>(v->view.valueSize), 0);
  DefaultPadValue(type, numElems, f.head.encoding, v->padValue.data());
  return HVX_OK;
}

HvxStatus PutPadValue(RequestCursor& c, VarKind kind) {
  const void* value = nullptr;
  if (!c.ReadBufferIn(value)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, true, v);
  if (s == HVX_OK) s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  HvxFile& f = *c.file;
  std::vector<std::uint8_t> pad(static_cast<std::size_t>(v->view.valueSize));
  // The given pad value is copied into the file's encoding at the variable's value size.
  CopyAndOrder(value, pad.data(), v->rec.dataType, v->rec.numElems, f.head.encoding);
  if (!v->HasStoredPad()) {
    // The first stored pad value makes the VarRecord grow: in place at EOF, else it moves.
    const auto grown = static_cast<std::int32_t>(v->rec.recordSize + pad.size());
    // The file is resized before recordSize and the flag change, so a failed resize leaves the
    // descriptor as it was. For example, recordSize 100 with an 8-byte pad grows to 108. Once the
    // flag is set, later pad values replace the stored one without growing.
    s = ResizeDescriptorRecord(f, v->offset, v->rec.recordSize, grown);
    if (s != HVX_OK) return s;
    v->rec.recordSize = grown;
    v->rec.flags |= VAR_FLAG_PADVALUE;
  }
  v->padValue = std::move(pad);
  // In single-file form, records allocated but not yet written are refilled with the new pad. With
  // maxRec 4 and last allocated record 9, records 5 to 9 are rewritten, and with maxRec -1 the
  // refill starts at record 0.
  if (f.SingleFile()) return FillPadRecords(f, *v, std::int64_t{v->rec.maxRec} + 1, LastAllocatedRecord(*v));
  return HVX_OK;
}

HvxStatus PutInitialRecs(RequestCursor& c, VarKind kind) {
  HvxLong n = 0;
  if (!c.ReadLong(n)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, true, v);
  if (s != HVX_OK) return s;
  if (v->rec.maxRec >= 0) return CANNOT_CHANGE;
  // A variable without record variance has only record 0, so it accepts exactly one initial
  // record.
  if (n < 1 || (v->view.recVary == 0 && n != 1)) return BAD_INITIAL_RECS;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  HvxFile& f = *c.file;
  s = PrepareValueAccess(f, *v);
  if (HvxIsError(s)) return s;
  std::int64_t first = 0, last = 0;
  // Records 0 to n-1 are allocated, padded and then noted as written. For n = 3, records 0 to 2
  // are filled with the pad value and the variable counts as written up to record 2.
  s = BringIntoExistence(f, *v, n - 1, true, first, last);
  if (s == HVX_OK) s = FillPadRecords(f, *v, 0, n - 1);
  if (s != HVX_OK) return s;
  NoteRecordWritten(*v, n - 1);
  return HVX_OK;
}

HvxStatus PutExtendRecs(RequestCursor& c, VarKind kind) {
  HvxLong n = 0;
  if (!c.ReadLong(n)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, true, v);
  if (s != HVX_OK) return s;
  // Zero is accepted. Only the descriptor field changes here, and no records are allocated.
  if (n < 0) return BAD_EXTEND_RECS;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  v->rec.extendRecs = n;
  return HVX_OK;
}

// ---- Values ----------------------------------------------------------------------------------

enum class ValueItem { Single, Sequential, Hyper };

HvxStatus PutValues(RequestCursor& c, VarKind kind, ValueItem item) {
  const void* buffer = nullptr;
  if (!c.ReadBufferIn(buffer)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  // Value writes are not descriptor changes, so descriptorChange is false.
  HvxStatus s = ItemVariable(c, kind, false, v);
  if (s != HVX_OK) return s;
  const Selection& sel = ReadSelection(*c.file, *v);
  // A sequential write makes no selection check here. A single write checks the current indices,
  // and a hyper write checks the whole hyper-rectangle.
  if (item == ValueItem::Single) s = CheckValueIndices(*v, sel);
  if (item == ValueItem::Hyper) s = CheckHyperSelection(*v, sel);
  if (s == HVX_OK) s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  HvxFile& f = *c.file;
  HvxStatus result = PrepareValueAccess(f, *v);
  if (HvxIsError(result)) return result;
  switch (item) {
    case ValueItem::Single: s = WriteValue(f, *v, buffer); break;
    case ValueItem::Sequential: s = WriteSequential(f, *v, buffer); break;
    case ValueItem::Hyper: s = HyperWrite(f, *v, sel, buffer); break;
  }
  // The status from opening the value file is merged with the write's status, so a warning from
  // preparation is not lost.
  MergeStatus(result, s);
  return result;
}

HvxStatus PutRecData(RequestCursor& c, VarKind kind) {
  HvxLong count = 0;
  const HvxLong* numbers = nullptr;
  const void* buffer = nullptr;
  if (!c.ReadLong(count) || !c.ReadLongsIn(numbers) || !c.ReadBufferIn(buffer)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  if (kind == VarKind::R && c.file->zMode != 0) return ILLEGAL_IN_zMODE;
  HvxStatus s = CheckWriteState(*c.file, false);
  if (s != HVX_OK) return s;
  std::vector<HvxVariable*> vars;
  // Every listed number is resolved to a variable before write access, so a bad number changes
  // nothing.
  s = ResolveRecordList(*c.file, kind, count, numbers, vars);
  if (s == HVX_OK) s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  return WriteRecords(*c.file, vars, buffer);
}

// ---- Attributes and entries --------------------------------------------------------------------

HvxStatus ItemAttribute(RequestCursor& c, HvxAttribute*& a) {
  if (!c.file) return NO_HVX_SELECTED;
  a = c.file->curAttr;
  if (!a) return NO_ATTR_SELECTED;
  return CheckWriteState(*c.file, true);
}

HvxStatus PutAttrScope(RequestCursor& c) {
  HvxLong scope = 0;
  if (!c.ReadLong(scope)) return BAD_ARGUMENT;
  HvxAttribute* a = nullptr;
  HvxStatus s = ItemAttribute(c, a);
  if (s != HVX_OK) return s;
  // The scope must lie from GLOBAL_SCOPE to VARIABLE_SCOPE_ASSUMED, inclusive, and it is checked
  // only after an attribute is found selected.
  if (scope < GLOBAL_SCOPE || scope > VARIABLE_SCOPE_ASSUMED) return BAD_SCOPE;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  a->rec.scope = scope;
  return HVX_OK;
}

HvxStatus PutAttrName(RequestCursor& c) {
  const char* name = nullptr;
  if (!c.ReadName(name)) return BAD_ARGUMENT;
  HvxAttribute* a = nullptr;
  HvxStatus s = ItemAttribute(c, a);
  if (s != HVX_OK) return s;
  std::string kept;
  const HvxStatus result = NormaliseObjectName(name, ATTR_NAME_TRUNC, BAD_ATTR_NAME, kept);
  if (HvxIsError(result)) return result;
  s = CheckAttrNameFree(*c.file, kept, a);
  if (s == HVX_OK) s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  StoreName(a->rec.name, kept);
  return result;
}

// The checks of an entry item up to its arguments: current file, attribute and entry number,
// version and read-only mode.
HvxStatus ItemEntry(RequestCursor& c, EntryKind kind, HvxAttribute*& a, HvxLong& number) {
  if (!c.file) return NO_HVX_SELECTED;
  a = c.file->curAttr;
  if (!a) return NO_ATTR_SELECTED;
  // g- and r-entries share grEntryNum, and z-entries use zEntryNum. A value of -1 means no entry
  // is selected.
  number = kind == EntryKind::Z ? c.file->zEntryNum : c.file->grEntryNum;
  if (number == -1) return NO_ENTRY_SELECTED;
  return CheckWriteState(*c.file, true);
}

HvxStatus PutEntryDataSpec(RequestCursor& c, EntryKind kind) {
  HvxLong type = 0, numElems = 0;
  if (!c.ReadLong(type) || !c.ReadLong(numElems)) return BAD_ARGUMENT;
  HvxAttribute* a = nullptr;
  HvxLong number = -1;
  HvxStatus s = ItemEntry(c, kind, a, number);
  if (s != HVX_OK) return s;
  if (!IsDataType(type)) return BAD_DATA_TYPE;
  if (numElems < 1) return BAD_NUM_ELEMS;
  HvxEntry* e = nullptr;
  // The entry must already exist for its data spec to change.
  s = LookupEntry(*c.file, *a, kind, number, &e);
  if (s != HVX_OK) return s;
  // Only the type can change, within its class. The element count must match the stored one, so it
  // is compared and never stored.
  if (DataTypeClass(type) != DataTypeClass(e->rec.dataType) || numElems != e->rec.numElems) return CANNOT_CHANGE;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  e->rec.dataType = type;
  return HVX_OK;
}

HvxStatus PutEntryData(RequestCursor& c, EntryKind kind) {
  HvxLong type = 0, numElems = 0;
  const void* value = nullptr;
  if (!c.ReadLong(type) || !c.ReadLong(numElems) || !c.ReadBufferIn(value)) return BAD_ARGUMENT;
  HvxAttribute* a = nullptr;
  HvxLong number = -1;
  HvxStatus s = ItemEntry(c, kind, a, number);
  if (s != HVX_OK) return s;
  if (!IsDataType(type)) return BAD_DATA_TYPE;
  if (numElems < 1) return BAD_NUM_ELEMS;
  // An entry value is held and read back in one piece.
  if (std::int64_t{numElems} * ElementSize(type) > HVX_MAX_TRANSFER_BYTES) return IBM_PC_OVERFLOW;
  EntryPlace place;
  s = LocateEntry(*c.file, *a, kind, number, &place);
  if (s == HVX_OK) s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  // StoreEntryValue writes the value at the place LocateEntry found, after write access is gained.
  return StoreEntryValue(*c.file, *a, place, type, numElems, value);
}

}  // namespace

HvxStatus HandlePut(RequestCursor& c) {
  constexpr VarKind R = VarKind::R;
  constexpr VarKind Z = VarKind::Z;
  switch (c.item) {
    case ITEM_ZVAR_HYPERDATA: return PutValues(c, Z, ValueItem::Hyper);
    case ITEM_RVAR_HYPERDATA: return PutValues(c, R, ValueItem::Hyper);
    case ITEM_ZVAR_DATA: return PutValues(c, Z, ValueItem::Single);
    case ITEM_RVAR_DATA: return PutValues(c, R, ValueItem::Single);
    case ITEM_ZVAR_SEQDATA: return PutValues(c, Z, ValueItem::Sequential);
    case ITEM_RVAR_SEQDATA: return PutValues(c, R, ValueItem::Sequential);
    case ITEM_ZVARS_RECDATA: return PutRecData(c, Z);
    case ITEM_RVARS_RECDATA: return PutRecData(c, R);

    case ITEM_HVX_ENCODING:
    case ITEM_HVX_MAJORITY:
    case ITEM_HVX_FORMAT: return PutFileItem(c);

    case ITEM_RVAR_NAME: return PutVarName(c, R);
    case ITEM_ZVAR_NAME: return PutVarName(c, Z);
    case ITEM_RVAR_RECVARY: return PutRecVary(c, R);
    case ITEM_ZVAR_RECVARY: return PutRecVary(c, Z);
    case ITEM_RVAR_DIMVARYS: return PutDimVarys(c, R);
    case ITEM_ZVAR_DIMVARYS: return PutDimVarys(c, Z);
    case ITEM_RVAR_DATASPEC: return PutVarDataSpec(c, R);
    case ITEM_ZVAR_DATASPEC: return PutVarDataSpec(c, Z);
    case ITEM_RVAR_PADVALUE: return PutPadValue(c, R);
    case ITEM_ZVAR_PADVALUE: return PutPadValue(c, Z);
    case ITEM_RVAR_INITIALRECS: return PutInitialRecs(c, R);
    case ITEM_ZVAR_INITIALRECS: return PutInitialRecs(c, Z);
    case ITEM_RVAR_EXTENDRECS: return PutExtendRecs(c, R);
    case ITEM_ZVAR_EXTENDRECS: return PutExtendRecs(c, Z);

    case ITEM_ATTR_SCOPE: return PutAttrScope(c);
    case ITEM_ATTR_NAME: return PutAttrName(c);

    case ITEM_GENTRY_DATASPEC: return PutEntryDataSpec(c, EntryKind::G);
    case ITEM_RENTRY_DATASPEC: return PutEntryDataSpec(c, EntryKind::R);
    case ITEM_ZENTRY_DATASPEC: return PutEntryDataSpec(c, EntryKind::Z);
    case ITEM_GENTRY_DATA: return PutEntryData(c, EntryKind::G);
    case ITEM_RENTRY_DATA: return PutEntryData(c, EntryKind::R);
    case ITEM_ZENTRY_DATA: return PutEntryData(c, EntryKind::Z);

    // Any item not listed here returns NOT_MY_ITEM.
    default: return NOT_MY_ITEM;
  }
}

}  // namespace hvx
