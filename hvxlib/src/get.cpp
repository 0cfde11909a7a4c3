// OP_GET: every question about an open file answered from its in-memory descriptors, and the
// value items handed to the value reader.
#include <algorithm>
#include <cstring>
#include <limits>

#include "conversion.h"
#include "lookup.h"
#include "read_values.h"
#include "request.h"
#include "status_table.h"

namespace hvx {
namespace {

constexpr HvxLong LIB_VERSION = 2;
constexpr HvxLong LIB_RELEASE = 4;
constexpr HvxLong LIB_INCREMENT = 0;
constexpr char LIB_SUBINCREMENT = '*';

// ---- File and library items ------------------------------------------------------------------

template <class Fn>
HvxStatus FileLong(RequestCursor& c, Fn fn) {
  // The output pointer is taken from the request before the file check, so a malformed argument
  // list gives BAD_ARGUMENT even when no file is selected; fn runs only after both checks pass.
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  *out = fn(*c.file);
  return HVX_OK;
}

// Library items need no selected file, so unlike FileLong there is no NO_HVX_SELECTED check and
// the value is written at once.
HvxStatus LibLong(RequestCursor& c, HvxLong value) {
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  *out = value;
  return HVX_OK;
}

// The copy includes the terminating null, so the caller's buffer must hold strlen(text) + 1 bytes;
// needsFile lets a text item refuse with NO_HVX_SELECTED when no file is selected.
HvxStatus CopyText(RequestCursor& c, const char* text, bool needsFile) {
  char* out = nullptr;
  if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
  if (needsFile && !c.file) return NO_HVX_SELECTED;
  std::memcpy(out, text, std::strlen(text) + 1);
  return HVX_OK;
}

// Attributes of global scope (1 or 3) or of variable scope (2 or 4); a damaged file may hold
// scopes that are neither.
HvxLong CountAttrs(const HvxFile& f, bool global) {
  // A scope outside both pairs is counted by neither call, so on a damaged file the global and
  // variable counts together can be less than ITEM_HVX_NUMATTRS.
  return static_cast<HvxLong>(std::count_if(f.attrs.begin(), f.attrs.end(), [global](const auto& a) {
    const HvxLong scope = a->rec.scope;
    return global ? (scope == GLOBAL_SCOPE || scope == GLOBAL_SCOPE_ASSUMED)
                  : (scope == VARIABLE_SCOPE || scope == VARIABLE_SCOPE_ASSUMED);
  }));
}

// The search starts from `start`, so an empty list gives -1 by default. Passing another list's
// largest value as `start` chains two lists, as ITEM_ZVARS_MAXREC does in zMode.
HvxLong LargestMaxRec(const std::vector<std::unique_ptr<HvxVariable>>& vars, HvxLong start = -1) {
  HvxLong m = start;
  for (const auto& v : vars) m = std::max(m, v->rec.maxRec);
  return m;
}

HvxStatus GetCopyright(RequestCursor& c) {
  char* out = nullptr;
  if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  const std::size_t n = strnlen(c.file->head.copyright, HVX_COPYRIGHT_LEN);
  std::memcpy(out, c.file->head.copyright, n);
  out[n] = '\0';
  return HVX_OK;
}

HvxStatus GetRDimSizes(RequestCursor& c) {
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  const HvxFile& f = *c.file;
  // Both bounds hold: a damaged rNumDims above HVX_MAX_DIMS cannot read past the dimension array,
  // and a zero or negative count writes nothing.
  for (int i = 0; i < f.global.rNumDims && i < HVX_MAX_DIMS; ++i) out[i] = f.global.rDimSizes[i];
  return HVX_OK;
}

HvxStatus GetSubIncrement(RequestCursor& c) {
  char* out = nullptr;
  if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
  *out = LIB_SUBINCREMENT;
  return HVX_OK;
}

// The text is for the status chosen earlier in the request (selectedStatus), not for the status
// this call returns.
HvxStatus GetStatusText(RequestCursor& c) {
  char* out = nullptr;
  if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
  StatusText(c.selectedStatus, out);  // an unknown code still delivers a text
  return HVX_OK;
}

// ---- Variable items --------------------------------------------------------------------------

// The variable an item of the kind acts on, after the file, zMode and selection checks.
HvxStatus ItemVariable(RequestCursor& c, VarKind kind, HvxVariable*& v) {
  // The checks run in this order: file, then zMode for rVariable items, then selection. So in
  // zMode an rVariable item gives ILLEGAL_IN_zMODE even when an rVariable is still current.
  if (!c.file) return NO_HVX_SELECTED;
  if (kind == VarKind::R && c.file->zMode != 0) return ILLEGAL_IN_zMODE;
  v = CurrentVariable(*c.file, kind);
  return v ? HVX_OK : NO_VAR_SELECTED;
}

template <class Fn>
HvxStatus VarLong(RequestCursor& c, VarKind kind, Fn fn) {
  // The output is read before ItemVariable runs, so argument errors outrank every file or
  // selection status. fn receives the file too, for figures that depend on its form.
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  const HvxStatus s = ItemVariable(c, kind, v);
  if (s != HVX_OK) return s;
  *out = fn(*c.file, *v);
  return HVX_OK;
}

template <class Fn>
HvxStatus VarLongs(RequestCursor& c, VarKind kind, Fn fn) {
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  const HvxStatus s = ItemVariable(c, kind, v);
  if (s != HVX_OK) return s;
  // One value per dimension of the variable's view; the caller's array must hold numDims entries,
  // and a variable with no dimensions writes nothing.
  for (int d = 0; d < v->view.numDims; ++d) out[d] = fn(*v, d);
  return HVX_OK;
}

HvxStatus GetVarName(RequestCursor& c, VarKind kind) {
  char* out = nullptr;
  if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  const HvxStatus s = ItemVariable(c, kind, v);
  if (s != HVX_OK) return s;
  // A name may fill all HVX_NAME_MAX bytes without a null; the copy is bounded and a terminator is
  // always added.
  const std::size_t n = strnlen(v->rec.name, HVX_NAME_MAX);
  std::memcpy(out, v->rec.name, n);
  out[n] = '\0';
  return HVX_OK;
}

// In the multi-file form this is maxRec itself. In the single-file form it is the last record
// covered by the last used entry of the final index record: with nUsed 3 it is last[2]. It is -1
// when there is no index record or that record has no used entry.
HvxLong MaxAllocRec(const HvxFile& f, const HvxVariable& v) {
  if (!f.SingleFile()) return v.rec.maxRec;
  if (v.index.empty()) return -1;
  const IndexRecord& last = v.index.back();
  return last.nUsed > 0 ? last.last[last.nUsed - 1] : -1;
}

// Adds the used entries of every index record; unused slots are not counted.
HvxLong NumIndexEntries(const HvxVariable& v) {
  HvxLong n = 0;
  for (const IndexRecord& r : v.index) n += r.nUsed;
  return n;
}

HvxStatus GetPadValue(RequestCursor& c, VarKind kind) {
  void* out = nullptr;
  if (!c.ReadBufferOut(out)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, v);
  if (s != HVX_OK) return s;
  // The stored pad bytes are copied, then converted in place from the file's encoding through its
  // table.
  std::memcpy(out, v->padValue.data(), v->padValue.size());
  s = ConvertValues(c.file->table, v->rec.dataType, out, v->rec.numElems);
  // A conversion error is returned alone. Otherwise, for a variable without a stored pad value,
  // NO_PADVALUE_SPECIFIED is merged in, so the caller learns that the delivered value was not
  // stored for the variable.
  if (!HvxIsError(s) && !v->HasStoredPad()) MergeStatus(s, NO_PADVALUE_SPECIFIED);
  return s;
}

// Name lookup: in zMode an rVariable name is never found (NO_SUCH_VAR rather than
// ILLEGAL_IN_zMODE), a zVariable name is searched among all variables in zMode numbering.
HvxStatus GetVarNumber(RequestCursor& c, VarKind kind) {
  const char* name = nullptr;
  HvxLong* out = nullptr;
  // The name and output are both consumed before any check, so a missing argument is BAD_ARGUMENT
  // whatever the file state.
  if (!c.ReadName(name) || !c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return NO_SUCH_VAR;
  HvxLong number = -1;
  // The zMode flag makes the search number the variables as zMode shows them, so the number
  // returned matches the one the caller selects by.
  if (!FindVariableByName(f, kind, name, f.zMode != 0, &number)) return NO_SUCH_VAR;
  *out = number;
  return HVX_OK;
}

// ---- Value items -----------------------------------------------------------------------------

// One value: at the current record and indices (ReadValue) or at the sequential position
// (ReadSequential).
using ReadOneValue = HvxStatus (*)(HvxFile&, HvxVariable&, void*);

// A status from PrepareValueAccess that is not an error, such as a warning, is kept and merged
// with the read's status, so it reaches the caller even after a successful read. An error stops
// before reading.
HvxStatus GetOneValue(RequestCursor& c, VarKind kind, ReadOneValue read) {
  void* out = nullptr;
  if (!c.ReadBufferOut(out)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, v);
  if (s != HVX_OK) return s;
  HvxFile& f = *c.file;
  s = PrepareValueAccess(f, *v);
  if (HvxIsError(s)) return s;
  HvxStatus result = s;
  MergeStatus(result, read(f, *v, out));
  return result;
}

HvxStatus GetHyperData(RequestCursor& c, VarKind kind) {
  void* out = nullptr;
  if (!c.ReadBufferOut(out)) return BAD_ARGUMENT;
  HvxVariable* v = nullptr;
  HvxStatus s = ItemVariable(c, kind, v);
  if (s != HVX_OK) return s;
  HvxFile& f = *c.file;
  // The selection is checked before PrepareValueAccess runs, so a bad hyper selection is reported
  // without preparing any value access.
  const Selection& sel = ReadSelection(f, *v);
  s = CheckHyperSelection(*v, sel);
  if (s != HVX_OK) return s;
  s = PrepareValueAccess(f, *v);
  if (HvxIsError(s)) return s;
  HvxStatus result = s;
  MergeStatus(result, HyperRead(f, *v, sel, out));
  return result;
}

HvxStatus GetRecData(RequestCursor& c, VarKind kind) {
  HvxLong count = 0;
  const HvxLong* numbers = nullptr;
  void* out = nullptr;
  // All three arguments are consumed before any check. ItemVariable is not used because no single
  // current variable is involved, so the file and zMode checks are repeated here; ReadRecords
  // picks the variables.
  if (!c.ReadLong(count) || !c.ReadLongsIn(numbers) || !c.ReadBufferOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  if (kind == VarKind::R && c.file->zMode != 0) return ILLEGAL_IN_zMODE;
  return ReadRecords(*c.file, kind, count, numbers, out);
}

// ---- Attribute and entry items -----------------------------------------------------------------

template <class Fn>
HvxStatus AttrLong(RequestCursor& c, Fn fn) {
  // Checks run as argument, file, then current attribute, so NO_ATTR_SELECTED appears only when a
  // file is selected.
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  if (!c.file->curAttr) return NO_ATTR_SELECTED;
  *out = fn(*c.file, *c.file->curAttr);
  return HVX_OK;
}

HvxStatus GetAttrName(RequestCursor& c) {
  char* out = nullptr;
  if (!c.ReadCharsOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  const HvxAttribute* a = c.file->curAttr;
  if (!a) return NO_ATTR_SELECTED;
  const std::size_t n = strnlen(a->rec.name, HVX_NAME_MAX);
  std::memcpy(out, a->rec.name, n);
  out[n] = '\0';
  return HVX_OK;
}

HvxStatus GetAttrNumber(RequestCursor& c) {
  const char* name = nullptr;
  HvxLong* out = nullptr;
  if (!c.ReadName(name) || !c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  const HvxAttribute* a = FindAttributeByName(*c.file, name);
  if (!a) return NO_SUCH_ATTR;
  *out = a->rec.num;
  return HVX_OK;
}

// Largest entry number (max) or number of entries of the current attribute, as an item of the
// entry kind sees them.
HvxLong EntryFigure(const HvxFile& f, const HvxAttribute& a, EntryKind kind, bool max) {
  // Global attribute: z-entry items see none (-1 or 0) and g or r items see the gr counts.
  // Otherwise, outside zMode, z items see the z counts and the rest see gr. In zMode, only z items
  // see anything, as the two sets combined.
  const AttrRecord& r = a.rec;
  const bool z = kind == EntryKind::Z;
  if (a.IsGlobal()) {
    if (z) return max ? -1 : 0;
    return max ? r.maxGrEntry : r.nGrEntries;
  }
  if (f.zMode == 0) {
    if (z) return max ? r.maxZEntry : r.nZEntries;
    return max ? r.maxGrEntry : r.nGrEntries;
  }
  // In zMode the r-entries are shown as z-entries, so g and r items report none. The count then
  // adds both sets: 2 gr-entries and 3 z-entries give 5.
  if (!z) return max ? -1 : 0;
  if (max) {
    // With no z-entries the largest number is the largest r-entry. Otherwise each z-entry is
    // shifted by NrVars: with 3 rVariables, z-entry 1 reports 4. The sum is clamped to the largest
    // HvxLong.
    if (r.maxZEntry < 0) return r.maxGrEntry;
    // z-entries are numbered after the rVariables; a damaged file's largest z-entry number may
    // lie beyond what that numbering reaches.
    return static_cast<HvxLong>(
        std::min<std::int64_t>(std::int64_t{f.NrVars()} + r.maxZEntry, std::numeric_limits<HvxLong>::max()));
  }
  return r.nGrEntries + r.nZEntries;
}

HvxStatus EntryFigureItem(RequestCursor& c, EntryKind kind, bool max) {
  return AttrLong(c, [kind, max](const HvxFile& f, const HvxAttribute& a) { return EntryFigure(f, a, kind, max); });
}

HvxStatus ItemEntry(RequestCursor& c, EntryKind kind, HvxEntry*& e) {
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (!f.curAttr) return NO_ATTR_SELECTED;
  // G and R items share grEntryNum and only Z items use zEntryNum; -1 stands for no selected
  // entry.
  const HvxLong number = kind == EntryKind::Z ? f.zEntryNum : f.grEntryNum;
  if (number == -1) return NO_ENTRY_SELECTED;
  return LookupEntry(f, *f.curAttr, kind, number, &e);
}

HvxStatus EntryLong(RequestCursor& c, EntryKind kind, bool dataType) {
  HvxLong* out = nullptr;
  if (!c.ReadLongOut(out)) return BAD_ARGUMENT;
  HvxEntry* e = nullptr;
  const HvxStatus s = ItemEntry(c, kind, e);
  if (s != HVX_OK) return s;
  *out = dataType ? e->rec.dataType : e->rec.numElems;
  return HVX_OK;
}

HvxStatus GetEntryData(RequestCursor& c, EntryKind kind) {
  void* out = nullptr;
  if (!c.ReadBufferOut(out)) return BAD_ARGUMENT;
  HvxEntry* e = nullptr;
  const HvxStatus s = ItemEntry(c, kind, e);
  if (s != HVX_OK) return s;
  // The caller's buffer holds the entry's elements and no more: a damaged file may store more
  // bytes for an entry than its count of elements takes, and those are not delivered.
  const std::size_t elements = static_cast<std::size_t>(std::max<std::int64_t>(e->rec.numElems, 0)) *
                               static_cast<std::size_t>(ElementSize(e->rec.dataType));
  // Example: 4 elements of 8 bytes give 32. If only 20 bytes are stored, 20 are copied and the
  // last 12 are zeroed. A negative numElems counts as 0 and nothing is written.
  const std::size_t stored = std::min(elements, e->rec.value.size());
  if (stored > 0) std::memcpy(out, e->rec.value.data(), stored);
  if (stored < elements) std::memset(static_cast<unsigned char*>(out) + stored, 0, elements - stored);
  // The buffer is converted in place from the file's encoding, over numElems elements.
  return ConvertValues(c.file->table, e->rec.dataType, out, e->rec.numElems);
}

}  // namespace

// Dispatches one GET item to its handler. Each handler reads its own arguments from the cursor and
// returns one status; an unknown item gives NOT_MY_ITEM.
HvxStatus HandleGet(RequestCursor& c) {
  constexpr VarKind R = VarKind::R;
  constexpr VarKind Z = VarKind::Z;
  switch (c.item) {
    // Value items first: they are the hot path.
    case ITEM_ZVAR_DATA: return GetOneValue(c, Z, ReadValue);
    case ITEM_RVAR_DATA: return GetOneValue(c, R, ReadValue);
    case ITEM_ZVAR_HYPERDATA: return GetHyperData(c, Z);
    case ITEM_RVAR_HYPERDATA: return GetHyperData(c, R);
    case ITEM_ZVAR_SEQDATA: return GetOneValue(c, Z, ReadSequential);
    case ITEM_RVAR_SEQDATA: return GetOneValue(c, R, ReadSequential);
    case ITEM_ZVARS_RECDATA: return GetRecData(c, Z);
    case ITEM_RVARS_RECDATA: return GetRecData(c, R);

    case ITEM_HVX_ENCODING: return FileLong(c, [](const HvxFile& f) { return f.head.encoding; });
    case ITEM_HVX_MAJORITY:
      return FileLong(c, [](const HvxFile& f) { return f.RowMajor() ? ROW_MAJOR : COLUMN_MAJOR; });
    case ITEM_HVX_FORMAT:
      return FileLong(c, [](const HvxFile& f) { return f.SingleFile() ? SINGLE_FILE : MULTI_FILE; });
    case ITEM_HVX_COPYRIGHT: return GetCopyright(c);
    // zMode shows the rVariables as zVariables: with 2 rVariables and 3 zVariables it reports 0
    // and 5.
    case ITEM_HVX_NUMRVARS: return FileLong(c, [](const HvxFile& f) { return f.zMode != 0 ? 0 : f.NrVars(); });
    case ITEM_HVX_NUMZVARS:
      return FileLong(c, [](const HvxFile& f) { return f.zMode != 0 ? f.NrVars() + f.NzVars() : f.NzVars(); });
    case ITEM_HVX_NUMATTRS: return FileLong(c, [](const HvxFile& f) { return static_cast<HvxLong>(f.attrs.size()); });
    case ITEM_HVX_NUMGATTRS: return FileLong(c, [](const HvxFile& f) { return CountAttrs(f, true); });
    case ITEM_HVX_NUMVATTRS: return FileLong(c, [](const HvxFile& f) { return CountAttrs(f, false); });
    case ITEM_HVX_VERSION: return FileLong(c, [](const HvxFile& f) { return f.head.version; });
    case ITEM_HVX_RELEASE: return FileLong(c, [](const HvxFile& f) { return f.head.release; });
    case ITEM_HVX_INCREMENT: return FileLong(c, [](const HvxFile& f) { return f.head.increment; });
    case ITEM_RVARS_NUMDIMS: return FileLong(c, [](const HvxFile& f) { return f.global.rNumDims; });
    case ITEM_RVARS_DIMSIZES: return GetRDimSizes(c);
    case ITEM_RVARS_MAXREC:
      // In zMode there are no rVariables to report, so -1. ITEM_ZVARS_MAXREC instead starts from
      // the rVariables' largest record, so its figure covers every variable zMode shows.
      return FileLong(c, [](const HvxFile& f) { return f.zMode != 0 ? -1 : LargestMaxRec(f.rVars); });
    case ITEM_ZVARS_MAXREC:
      return FileLong(
          c, [](const HvxFile& f) { return LargestMaxRec(f.zVars, f.zMode != 0 ? LargestMaxRec(f.rVars) : -1); });

    // No file is needed for the banner.
    case ITEM_LIB_COPYRIGHT: return CopyText(c, LibraryBanner(), false);
    case ITEM_LIB_VERSION: return LibLong(c, LIB_VERSION);
    case ITEM_LIB_RELEASE: return LibLong(c, LIB_RELEASE);
    case ITEM_LIB_INCREMENT: return LibLong(c, LIB_INCREMENT);
    case ITEM_LIB_SUBINCREMENT: return GetSubIncrement(c);
    case ITEM_STATUS_TEXT: return GetStatusText(c);

    case ITEM_RVAR_NAME: return GetVarName(c, R);
    case ITEM_ZVAR_NAME: return GetVarName(c, Z);
    case ITEM_RVAR_DATATYPE:
    case ITEM_ZVAR_DATATYPE:
      return VarLong(c, c.item == ITEM_RVAR_DATATYPE ? R : Z,
                     [](const HvxFile&, const HvxVariable& v) { return v.rec.dataType; });
    case ITEM_RVAR_NUMELEMS:
    case ITEM_ZVAR_NUMELEMS:
      return VarLong(c, c.item == ITEM_RVAR_NUMELEMS ? R : Z,
                     [](const HvxFile&, const HvxVariable& v) { return v.rec.numElems; });
    case ITEM_ZVAR_NUMDIMS: return VarLong(c, Z, [](const HvxFile&, const HvxVariable& v) { return v.view.numDims; });
    case ITEM_ZVAR_DIMSIZES: return VarLongs(c, Z, [](const HvxVariable& v, int d) { return v.view.sizes[d]; });
    case ITEM_RVAR_RECVARY:
    case ITEM_ZVAR_RECVARY:
      return VarLong(c, c.item == ITEM_RVAR_RECVARY ? R : Z,
                     [](const HvxFile&, const HvxVariable& v) { return v.view.recVary; });
    case ITEM_RVAR_DIMVARYS:
    case ITEM_ZVAR_DIMVARYS:
      return VarLongs(c, c.item == ITEM_RVAR_DIMVARYS ? R : Z,
                      [](const HvxVariable& v, int d) { return v.view.varys[d]; });
    case ITEM_RVAR_NUMBER: return GetVarNumber(c, R);
    case ITEM_ZVAR_NUMBER: return GetVarNumber(c, Z);
    case ITEM_RVAR_MAXREC:
    case ITEM_ZVAR_MAXREC:
      return VarLong(c, c.item == ITEM_RVAR_MAXREC ? R : Z,
                     [](const HvxFile&, const HvxVariable& v) { return v.rec.maxRec; });
    case ITEM_RVAR_MAXALLOCREC:
    // MaxAllocRec has the (file, variable) form VarLong expects, so it is passed directly.
    case ITEM_ZVAR_MAXALLOCREC: return VarLong(c, c.item == ITEM_RVAR_MAXALLOCREC ? R : Z, MaxAllocRec);
    case ITEM_RVAR_EXTENDRECS:
    case ITEM_ZVAR_EXTENDRECS:
      return VarLong(c, c.item == ITEM_RVAR_EXTENDRECS ? R : Z,
                     [](const HvxFile&, const HvxVariable& v) { return v.rec.extendRecs; });
    case ITEM_RVAR_NUMINDEXRECS:
    case ITEM_ZVAR_NUMINDEXRECS:
      return VarLong(c, c.item == ITEM_RVAR_NUMINDEXRECS ? R : Z, [](const HvxFile& f, const HvxVariable& v) {
        // Index records exist only in the single-file form; the multi-file form reports 0 for both
        // index figures.
        return f.SingleFile() ? static_cast<HvxLong>(v.index.size()) : 0;
      });
    case ITEM_RVAR_NUMINDEXENTRIES:
    case ITEM_ZVAR_NUMINDEXENTRIES:
      return VarLong(c, c.item == ITEM_RVAR_NUMINDEXENTRIES ? R : Z,
                     [](const HvxFile& f, const HvxVariable& v) { return f.SingleFile() ? NumIndexEntries(v) : 0; });
    case ITEM_RVAR_PADVALUE: return GetPadValue(c, R);
    case ITEM_ZVAR_PADVALUE: return GetPadValue(c, Z);

    // The scope is delivered as stored, including the assumed scopes and any value a damaged file
    // holds.
    case ITEM_ATTR_SCOPE: return AttrLong(c, [](const HvxFile&, const HvxAttribute& a) { return a.rec.scope; });
    case ITEM_ATTR_NAME: return GetAttrName(c);
    case ITEM_ATTR_NUMBER: return GetAttrNumber(c);
    case ITEM_ATTR_MAXGENTRY: return EntryFigureItem(c, EntryKind::G, true);
    case ITEM_ATTR_NUMGENTRIES: return EntryFigureItem(c, EntryKind::G, false);
    case ITEM_ATTR_MAXRENTRY: return EntryFigureItem(c, EntryKind::R, true);
    case ITEM_ATTR_NUMRENTRIES: return EntryFigureItem(c, EntryKind::R, false);
    case ITEM_ATTR_MAXZENTRY: return EntryFigureItem(c, EntryKind::Z, true);
    case ITEM_ATTR_NUMZENTRIES: return EntryFigureItem(c, EntryKind::Z, false);

    case ITEM_GENTRY_DATATYPE: return EntryLong(c, EntryKind::G, true);
    case ITEM_RENTRY_DATATYPE: return EntryLong(c, EntryKind::R, true);
    case ITEM_ZENTRY_DATATYPE: return EntryLong(c, EntryKind::Z, true);
    case ITEM_GENTRY_NUMELEMS: return EntryLong(c, EntryKind::G, false);
    case ITEM_RENTRY_NUMELEMS: return EntryLong(c, EntryKind::R, false);
    case ITEM_ZENTRY_NUMELEMS: return EntryLong(c, EntryKind::Z, false);
    case ITEM_GENTRY_DATA: return GetEntryData(c, EntryKind::G);
    case ITEM_RENTRY_DATA: return GetEntryData(c, EntryKind::R);
    case ITEM_ZENTRY_DATA: return GetEntryData(c, EntryKind::Z);

    // Items that are not GET items handled here give NOT_MY_ITEM.
    default: return NOT_MY_ITEM;
  }
}

}  // namespace hvx
