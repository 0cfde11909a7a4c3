// OP_OPEN and OP_CLOSE: turning a file name into an open file, and closing files and value
// files again.
#include <cstring>
#include <new>
#include <string>

#include "file_access.h"
#include "file_names.h"
#include "load_v2.h"
#include "request.h"
#include "v1_load.h"
#include "write_back.h"

namespace hvx {
namespace {

HvxStatus OpenHvxFile(RequestCursor& c) {
  const char* name = nullptr;
  HvxId* out = nullptr;
  if (!c.ReadName(name) || !c.ReadIdOut(out)) return BAD_ARGUMENT;

  HvxStatus result = HVX_OK;
  std::string kept;
  const HvxStatus named = NormaliseHvxName(name, kept);
  if (HvxIsError(named)) return named;
  MergeStatus(result, named);

  const std::string wanted = kept + ".HVX";
  std::string path;
  if (HasWildcard(wanted) || !ResolveExistingPath(wanted, path) || !IsRegularFile(path)) return NO_SUCH_HVX;

  CachedFile* main = CachedOpen(path.c_str(), "rb");
  if (!main) return HVX_OPEN_ERROR;
  if (CachedSetBuffers(main, MAIN_FILE_BUFFERS) != 0) {
    CachedClose(main);
    return HVX_OPEN_ERROR;
  }
  HvxFile* f = new (std::nothrow) HvxFile;
  if (!f) {
    CachedClose(main);
    return BAD_MALLOC;
  }
  f->keptName = kept;
  f->path = path;
  f->main = main;
  f->state = FILE_STATE_READ;

  std::uint8_t magic[4] = {};
  HvxStatus loaded = NOT_A_HVX;
  if (CachedSeek(main, 0, 0) == 0 && CachedRead(magic, 1, 4, main) == 4) {
    if (std::memcmp(magic, HVX_FILE_MAGIC, 4) == 0) {
      loaded = LoadFileV2(*f);
    } else if (std::memcmp(magic, V1_FILE_MAGIC, 4) == 0) {
      f->fileVersion = 1;
      loaded = LoadFileV1(*f);
      if (!HvxIsError(loaded)) {
        MergeStatus(result, loaded);
        loaded = VERSION_1_HVX;
      }
    }
  }
  if (HvxIsError(loaded)) {
    FreeHvxFile(f);
    return loaded;
  }
  MergeStatus(result, loaded);

  ResetSelection(*f);
  RebuildConversionTable(*f);
  RegisterFile(f);
  *out = f;
  c.file = f;
  return result;
}

HvxStatus CloseHvxFile(RequestCursor& c) {
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  HvxStatus result = HVX_OK;
  if (f.state == FILE_STATE_READWRITE && f.fileVersion == 2) {
    const HvxStatus s = WriteBackDescriptors(f);
    // A main file whose handle failed earlier (a physical write failed) can never be written
    // again: keeping it open would only keep the descriptor forever. It is released below and
    // the failure reported; any other failure leaves the file open.
    if (HvxIsError(s) && !CachedFailed(f.main)) return s;
    MergeStatus(result, s);
  }
  const HvxStatus values = CloseAllValueFiles(f);
  if (values != HVX_OK) return values;

  // The cached layer releases the handle even when its close fails, so the descriptor cannot
  // be kept usable: it is released either way and the failure reported.
  const int rc = CachedClose(f.main);
  f.main = nullptr;
  f.state = FILE_STATE_CLOSED;
  FreeHvxFile(c.file);
  c.file = nullptr;
  if (rc != 0 || HvxIsError(result)) return HVX_CLOSE_ERROR;
  return result;
}

HvxStatus CloseVariable(RequestCursor& c, VarKind kind) {
  if (!c.file) return NO_HVX_SELECTED;
  HvxFile& f = *c.file;
  if (kind == VarKind::R && f.zMode != 0) return ILLEGAL_IN_zMODE;
  HvxVariable* v = CurrentVariable(f, kind);
  if (!v) return NO_VAR_SELECTED;
  if (v->valueFileState == VAR_FILE_NONE) return SINGLE_FILE_FORMAT;
  if (v->valueFileState != VAR_FILE_OPEN) return VAR_ALREADY_CLOSED;
  return CloseValueFile(*v);
}

}  // namespace

HvxStatus HandleOpen(RequestCursor& c) {
  if (c.item != ITEM_HVX) return NOT_MY_ITEM;
  return OpenHvxFile(c);
}

HvxStatus HandleClose(RequestCursor& c) {
  switch (c.item) {
    case ITEM_HVX: return CloseHvxFile(c);
    case ITEM_RVAR: return CloseVariable(c, VarKind::R);
    case ITEM_ZVAR: return CloseVariable(c, VarKind::Z);
    default: return NOT_MY_ITEM;
  }
}

}  // namespace hvx
