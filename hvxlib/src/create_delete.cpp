// OP_CREATE of files, variables and attributes, and OP_DELETE of a file: the checks of each
// request in their order, then the work (new_descriptors.h).
#include <cstdio>
#include <string>

#include "file_access.h"
#include "file_names.h"
#include "new_descriptors.h"
#include "request.h"
#include "write_checks.h"

namespace hvx {
namespace {

constexpr std::int32_t MULTI_FILE_VAR_LIMIT = 100;

// Arguments are read in a fixed order (name, dimension count, sizes, output id), and a short list
// fails as BAD_ARGUMENT before any check runs. On success it returns the normalisation status
// rather than HVX_OK, so a warning from NormaliseHvxName reaches the caller, and the new file
// becomes the cursor's selected file.
HvxStatus CreateFile(RequestCursor& c) {
  const char* name = nullptr;
  HvxLong numDims = 0;
  const HvxLong* sizes = nullptr;
  HvxId* out = nullptr;
  if (!c.ReadName(name) || !c.ReadLong(numDims) || !c.ReadLongsIn(sizes) || !c.ReadIdOut(out)) return BAD_ARGUMENT;
  HvxStatus s = CheckDimensions(numDims, sizes);
  if (s != HVX_OK) return s;
  std::string kept;
  HvxStatus result = NormaliseHvxName(name, kept);
  if (HvxIsError(result)) return result;
  // A name that OP_OPEN would refuse as a pattern is no name for a new file either.
  if (HasWildcard(kept)) return BAD_HVX_NAME;
  std::string existing;
  // Only the main ".HVX" name is looked for; finding it refuses the create with HVX_EXISTS.
  if (ResolveExistingPath(kept + ".HVX", existing)) return HVX_EXISTS;

  HvxFile* f = nullptr;
  s = CreateHvxFile(kept, numDims, sizes, f);
  if (s != HVX_OK) return s;
  *out = f;
  c.file = f;
  return result;
}

// A zVariable brings its own dimension count and sizes between numElems and recVary; an rVariable
// takes its dimensions from the file's global record. As in CreateFile, a warning from name
// normalisation is the success status.
HvxStatus CreateVariable(RequestCursor& c, VarKind kind) {
  NewVariable spec;
  spec.kind = kind;
  const char* name = nullptr;
  HvxLong* out = nullptr;
  if (!c.ReadName(name) || !c.ReadLong(spec.dataType) || !c.ReadLong(spec.numElems)) return BAD_ARGUMENT;
  if (kind == VarKind::Z && (!c.ReadLong(spec.numDims) || !c.ReadLongsIn(spec.sizes))) return BAD_ARGUMENT;
  if (!c.ReadLong(spec.recVary) || !c.ReadLongsIn(spec.dimVarys) || !c.ReadLongOut(out)) return BAD_ARGUMENT;

  // Every argument is read before any state check, so a malformed list reports BAD_ARGUMENT even
  // with no file selected.
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  HvxStatus s = CheckWriteState(f, true);
  if (s != HVX_OK) return s;
  s = CheckVarDataSpec(spec.dataType, spec.numElems);
  if (s != HVX_OK) return s;
  if (kind == VarKind::Z) {
    s = CheckDimensions(spec.numDims, spec.sizes);
    if (s != HVX_OK) return s;
  }
  const bool isR = kind == VarKind::R;
  // For a zVariable, CheckDimensions has already run on the count this loop uses.
  std::int32_t sizes[HVX_MAX_DIMS] = {};
  const HvxLong numDims = isR ? f.global.rNumDims : spec.numDims;
  for (HvxLong i = 0; i < numDims; ++i)
    sizes[i] = isR ? f.global.rDimSizes[static_cast<std::size_t>(i)] : spec.sizes[i];
  s = CheckRecordSize(spec.numElems, spec.dataType, numDims, sizes);
  if (s != HVX_OK) return s;
  HvxStatus result = NormaliseObjectName(name, VAR_NAME_TRUNC, BAD_VAR_NAME, spec.name);
  if (HvxIsError(result)) return result;
  s = CheckVarNameFree(f, spec.name, nullptr);
  if (s != HVX_OK) return s;
  // The limit counts each kind on its own and applies only in multi-file form: the 101st zVariable
  // is refused there, however many rVariables exist.
  if (!f.SingleFile() && (isR ? f.NrVars() : f.NzVars()) >= MULTI_FILE_VAR_LIMIT) return VAR_LIMIT_REACHED;

  // Write access is sought only after every check on the request has passed.
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  HvxVariable* v = nullptr;
  s = AddVariable(f, spec, v);
  if (s != HVX_OK) return s;
  // The new variable becomes current for its kind. In zMode a zVariable is numbered after all
  // rVariables: with 3 rVariables, zVariable 0 is reported as 3, and it becomes curZMode instead
  // of curZ.
  if (isR) {
    f.curR = v;
    *out = v->rec.num;
  } else if (f.zMode != 0) {
    f.curZMode = v;
    *out = f.NrVars() + v->rec.num;
  } else {
    f.curZ = v;
    *out = v->rec.num;
  }
  return result;
}

HvxStatus CreateAttribute(RequestCursor& c) {
  const char* name = nullptr;
  HvxLong scope = 0;
  HvxLong* out = nullptr;
  if (!c.ReadName(name) || !c.ReadLong(scope) || !c.ReadLongOut(out)) return BAD_ARGUMENT;
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  HvxStatus s = CheckWriteState(f, true);
  if (s != HVX_OK) return s;
  // Scope must lie from GLOBAL_SCOPE to VARIABLE_SCOPE_ASSUMED inclusive.
  if (scope < GLOBAL_SCOPE || scope > VARIABLE_SCOPE_ASSUMED) return BAD_SCOPE;
  std::string kept;
  const HvxStatus result = NormaliseObjectName(name, ATTR_NAME_TRUNC, BAD_ATTR_NAME, kept);
  if (HvxIsError(result)) return result;
  s = CheckAttrNameFree(f, kept, nullptr);
  if (s != HVX_OK) return s;
  s = EnsureWriteAccess(c);
  if (s != HVX_OK) return s;
  HvxAttribute* a = nullptr;
  s = AddAttribute(f, kept, scope, a);
  if (s != HVX_OK) return s;
  f.curAttr = a;
  *out = a->rec.num;
  return result;
}

HvxStatus DeleteFile(RequestCursor& c) {
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  // Version-1 file sets are never written, and so never deleted by the library either.
  if (f.fileVersion == 1) return ILLEGAL_ON_V1_HVX;
  if (f.readOnlyMode != 0) return READ_ONLY_MODE;
  // A file already open read-write needs no reopening.
  if (f.state == FILE_STATE_READ) {
    // Opening the file for writing proves that it may be deleted: NO_DELETE_ACCESS when only
    // reading is possible, NO_MORE_ACCESS (descriptor freed) when it cannot be opened at all.
    const HvxStatus s = ReopenForWriting(c.file, NO_DELETE_ACCESS);
    if (s != HVX_OK) return s;
  }
  CloseAllValueFiles(f);
  CachedClose(f.main);
  f.main = nullptr;
  f.state = FILE_STATE_CLOSED;
  // Only the main file's removal decides the returned status. Each value file of the multi-file
  // form is removed only if its name resolves, and its outcome is ignored.
  const bool removed = std::remove(f.path.c_str()) == 0;
  if (!f.SingleFile()) {
    for (auto* vars : {&f.rVars, &f.zVars}) {
      for (auto& v : *vars) {
        std::string path;
        if (ResolveExistingPath(v->valueFileName, path)) std::remove(path.c_str());
      }
    }
  }
  // The descriptor is freed whether or not the removal worked, so the handle is dead either way.
  FreeHvxFile(c.file);
  c.file = nullptr;
  return removed ? HVX_OK : NO_DELETE_ACCESS;
}

}  // namespace

// Any item other than a file, rVariable, zVariable or attribute gets NOT_MY_ITEM.
HvxStatus HandleCreate(RequestCursor& c) {
  switch (c.item) {
    case ITEM_HVX: return CreateFile(c);
    case ITEM_RVAR: return CreateVariable(c, VarKind::R);
    case ITEM_ZVAR: return CreateVariable(c, VarKind::Z);
    case ITEM_ATTR: return CreateAttribute(c);
    default: return NOT_MY_ITEM;
  }
}

// Deletion applies only to files.
HvxStatus HandleDelete(RequestCursor& c) {
  if (c.item != ITEM_HVX) return NOT_MY_ITEM;
  return DeleteFile(c);
}

}  // namespace hvx
