// Value files on demand, write access and releasing a descriptor; see file_access.h.
#include "file_access.h"

#include <string>

#include "conversion.h"
#include "file_names.h"

namespace hvx {
namespace {

CachedFile* OpenResolved(const std::string& name, const char* mode) {
  std::string path;
  if (!ResolveExistingPath(name, path)) return nullptr;
  return CachedOpen(path.c_str(), mode);
}

}  // namespace

HvxStatus OpenValueFile(HvxFile& f, HvxVariable& v) {
  if (v.valueFileState != VAR_FILE_CLOSED) return HVX_OK;
  const char* mode = f.state == FILE_STATE_READWRITE ? "r+b" : "rb";
  CachedFile* file = OpenResolved(v.valueFileName, mode);
  if (!file) {
    const HvxStatus closed = CloseLruValueFile(f);
    if (HvxIsError(closed)) return closed;
    file = OpenResolved(v.valueFileName, mode);
  }
  if (!file) {
    // A version-1 variable whose value file is missing has no records: its reads deliver pad
    // values and never touch the file.
    if (f.fileVersion == 1 && v.rec.maxRec < 0) return HVX_OK;
    return VAR_OPEN_ERROR;
  }
  if (CachedSetBuffers(file, VALUE_FILE_BUFFERS) != 0) {
    CachedClose(file);
    return VAR_OPEN_ERROR;
  }
  v.valueFile = file;
  v.valueFileState = VAR_FILE_OPEN;
  return HVX_OK;
}

HvxStatus CloseValueFile(HvxVariable& v) {
  if (v.valueFileState != VAR_FILE_OPEN) return HVX_OK;
  const int rc = CachedClose(v.valueFile);
  v.valueFile = nullptr;
  v.valueFileState = VAR_FILE_CLOSED;
  return rc == 0 ? HVX_OK : VAR_CLOSE_ERROR;
}

HvxStatus CloseLruValueFile(HvxFile& f) {
  HvxVariable* oldest = nullptr;
  auto consider = [&oldest](std::vector<std::unique_ptr<HvxVariable>>& vars) {
    for (auto& v : vars) {
      if (v->valueFileState == VAR_FILE_OPEN && (!oldest || v->lastUse < oldest->lastUse)) oldest = v.get();
    }
  };
  consider(f.rVars);
  consider(f.zVars);
  return oldest ? CloseValueFile(*oldest) : HVX_OK;
}

HvxStatus CloseAllValueFiles(HvxFile& f) {
  for (auto* vars : {&f.rVars, &f.zVars}) {
    for (auto& v : *vars) {
      const HvxStatus s = CloseValueFile(*v);
      if (s != HVX_OK) return s;
    }
  }
  return HVX_OK;
}

HvxStatus ReopenForWriting(HvxFile*& file, HvxStatus refusal) {
  HvxFile& f = *file;
  // Nothing is written back: the file was open for reading only.
  const HvxStatus closed = CloseAllValueFiles(f);
  if (HvxIsError(closed)) return closed;
  // A failed close of a handle that was open for reading only loses nothing, and the handle
  // is gone either way: carry on with a fresh one.
  CachedClose(f.main);
  f.main = nullptr;

  HvxStatus result = HVX_OK;
  CachedFile* reopened = CachedOpen(f.path.c_str(), "r+b");
  if (!reopened) {
    reopened = CachedOpen(f.path.c_str(), "rb");
    result = refusal;
  }
  if (!reopened || CachedSetBuffers(reopened, MAIN_FILE_BUFFERS) != 0) {
    if (reopened) CachedClose(reopened);
    FreeHvxFile(file);
    file = nullptr;
    return NO_MORE_ACCESS;
  }
  f.main = reopened;
  for (auto* vars : {&f.rVars, &f.zVars}) {
    for (auto& v : *vars) {
      if (v->valueFileState == VAR_FILE_NONE) v->valueFile = reopened;
    }
  }
  return result;
}

HvxStatus GainWriteAccess(HvxFile*& file) {
  if (file->state == FILE_STATE_READWRITE) return HVX_OK;
  const HvxStatus encoding = CheckWritableEncoding(file->head.encoding);
  if (encoding != HVX_OK) return encoding;
  const HvxStatus s = ReopenForWriting(file, NO_WRITE_ACCESS);
  if (s == HVX_OK) file->state = FILE_STATE_READWRITE;
  return s;
}

void FreeHvxFile(HvxFile* f) {
  if (!f) return;
  f->mark = HVX_CLOSED_MARK;
  UnregisterFile(f);
  for (auto* vars : {&f->rVars, &f->zVars}) {
    for (auto& v : *vars) {
      if (v->valueFileState == VAR_FILE_OPEN && v->valueFile) CachedClose(v->valueFile);
      v->valueFile = nullptr;
    }
  }
  if (f->main) CachedClose(f->main);
  f->main = nullptr;
  delete f;
}

}  // namespace hvx
