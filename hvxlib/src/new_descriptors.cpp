// New files, variables and attributes; see new_descriptors.h.
#include "new_descriptors.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "allocate.h"
#include "conversion.h"
#include "file_access.h"
#include "file_names.h"
#include "status_table.h"
#include "write_checks.h"

namespace hvx {
namespace {

// path receives the resolved name, so callers can remove the file if a later step fails; the
// result is nullptr if either resolving or opening fails.
CachedFile* CreateResolved(const std::string& name, std::string& path) {
  if (!ResolveNewPath(name, path)) return nullptr;
  return CachedOpen(path.c_str(), "w+b");
}

// Creates a value file: when the open fails, the least recently used value file is closed and
// the creation tried once more.
HvxStatus CreateValueFile(HvxFile& f, const std::string& name, CachedFile*& out) {
  std::string path;
  CachedFile* file = CreateResolved(name, path);
  // There is a single retry after the least recently used value file is closed; if that close
  // reports an error, creation gives up at once.
  if (!file) {
    if (HvxIsError(CloseLruValueFile(f))) return VAR_CREATE_ERROR;
    file = CreateResolved(name, path);
  }
  if (!file) return VAR_CREATE_ERROR;
  // The file just created is closed and removed, so a failed call leaves no empty value file
  // behind.
  if (CachedSetBuffers(file, VALUE_FILE_BUFFERS) != 0) {
    CachedClose(file);
    std::remove(path.c_str());
    return VAR_CREATE_ERROR;
  }
  out = file;
  return HVX_OK;
}

}  // namespace

HvxStatus CreateHvxFile(const std::string& kept, HvxLong numDims, const HvxLong* sizes, HvxFile*& out) {
  std::string path;
  CachedFile* main = CreateResolved(kept + ".HVX", path);
  if (!main) return HVX_CREATE_ERROR;
  // Every failure after creation closes and removes NAME.HVX, so a failed call leaves no file on
  // disk.
  if (CachedSetBuffers(main, MAIN_FILE_BUFFERS) != 0) {
    CachedClose(main);
    std::remove(path.c_str());
    return HVX_CREATE_ERROR;
  }
  auto* f = new (std::nothrow) HvxFile;
  if (!f) {
    CachedClose(main);
    std::remove(path.c_str());
    return BAD_MALLOC;
  }
  f->fileVersion = 2;
  f->keptName = kept;
  f->path = path;
  f->main = main;
  f->state = FILE_STATE_READWRITE;
  // The HeadRecord and GlobalRecord of a new file; everything else starts empty.
  f->head = HeadRecord{};
  std::strncpy(f->head.copyright, LibraryBanner(), HVX_COPYRIGHT_LEN);
  f->globalOffset = NEW_GLOBAL_RECORD_OFFSET;
  f->head.globalOffset = NEW_GLOBAL_RECORD_OFFSET;
  f->global = GlobalRecord{};
  f->global.rNumDims = numDims;
  for (HvxLong i = 0; i < numDims; ++i) f->global.rDimSizes[static_cast<std::size_t>(i)] = sizes[i];
  // The GlobalRecord is 60 bytes plus 4 per rDimension, and EOF sits just past it; with 2
  // dimensions that is 68 bytes, so eof is NEW_GLOBAL_RECORD_OFFSET + 68.
  f->global.recordSize = 60 + 4 * numDims;
  f->global.eof = NEW_GLOBAL_RECORD_OFFSET + f->global.recordSize;
  // The selection and conversion table are set up before the file is registered, as when an
  // existing file is opened.
  ResetSelection(*f);
  RebuildConversionTable(*f);
  RegisterFile(f);
  out = f;
  return HVX_OK;
}

HvxStatus AddVariable(HvxFile& f, const NewVariable& spec, HvxVariable*& out) {
  const bool isR = spec.kind == VarKind::R;
  auto& vars = isR ? f.rVars : f.zVars;
  auto v = std::make_unique<HvxVariable>();
  v->kind = spec.kind;
  VarRecord& r = v->rec;
  r.recordType = isR ? RVAR_RECORD : ZVAR_RECORD;
  r.dataType = spec.dataType;
  // maxRec -1 means no record has been written yet.
  r.maxRec = -1;
  r.flags = spec.recVary != 0 ? VAR_FLAG_RECVARY : 0;
  r.numElems = spec.numElems;
  // The number is the variable's position among its kind, and it also names its value file in the
  // multi-file form.
  r.num = static_cast<std::int32_t>(vars.size());
  r.extendRecs = 0;
  StoreName(r.name, spec.name);
  // rVariables take the file's dimension count and keep the file's sizes; only zVariables copy
  // spec.sizes. Varying dimensions are stored as -1.
  r.numDims = isR ? f.global.rNumDims : spec.numDims;
  for (std::int32_t i = 0; i < r.numDims; ++i) {
    const auto d = static_cast<std::size_t>(i);
    if (!isR) r.dimSizes[d] = spec.sizes[i];
    r.dimVarys[d] = spec.dimVarys[i] != 0 ? -1 : 0;
  }
  r.recordSize = VarRecordSize(r);
  // This check runs before anything changes, so on failure the file and its chains are untouched.
  // The record must end within the 32-bit offset range.
  if (std::int64_t{f.global.eof} + r.recordSize > 0x7FFFFFFF) return HVX_WRITE_ERROR;
  // The reserve happens before the value file is created and the record placed, so the later
  // push_back cannot fail for memory after the chain has been linked.
  vars.reserve(vars.size() + 1);

  if (f.SingleFile()) {
    v->valueFile = f.main;
    v->valueFileState = VAR_FILE_NONE;
  } else {
    v->valueFileName = f.keptName + (isR ? ".V" : ".Z") + std::to_string(r.num);
    const HvxStatus created = CreateValueFile(f, v->valueFileName, v->valueFile);
    if (created != HVX_OK) return created;
    v->valueFileState = VAR_FILE_OPEN;
  }
  ComputeDimensionView(f, *v);
  v->padValue.assign(static_cast<std::size_t>(v->view.valueSize), 0);
  DefaultPadValue(r.dataType, r.numElems, f.head.encoding, v->padValue.data());
  ResetOwnSelection(*v);
  StampVariable(f, *v);

  AppendAtEof(f, r.recordSize, v->offset);
  // The first variable of its kind becomes the chain head in the GlobalRecord; otherwise the
  // previous last variable's next points to it.
  if (vars.empty()) {
    (isR ? f.global.rVarHead : f.global.zVarHead) = v->offset;
  } else {
    vars.back()->rec.next = v->offset;
  }
  out = v.get();
  vars.push_back(std::move(v));
  // Both counts are refreshed from the vectors only after the push_back, so they include the new
  // variable.
  f.global.nrVars = f.NrVars();
  f.global.nzVars = f.NzVars();
  return HVX_OK;
}

HvxStatus AddAttribute(HvxFile& f, const std::string& name, HvxLong scope, HvxAttribute*& out) {
  auto a = std::make_unique<HvxAttribute>();
  a->rec = AttrRecord{};
  a->rec.scope = scope;
  a->rec.num = static_cast<std::int32_t>(f.attrs.size());
  StoreName(a->rec.name, name);
  f.attrs.reserve(f.attrs.size() + 1);
  // A failure here returns before anything is linked or counted, leaving the attribute chain as it
  // was.
  if (!AppendAtEof(f, ATTR_RECORD_SIZE, a->offset)) return HVX_WRITE_ERROR;
  if (f.attrs.empty()) {
    f.global.attrHead = a->offset;
  } else {
    f.attrs.back()->rec.next = a->offset;
  }
  out = a.get();
  f.attrs.push_back(std::move(a));
  f.global.numAttr = static_cast<std::int32_t>(f.attrs.size());
  return HVX_OK;
}

}  // namespace hvx
