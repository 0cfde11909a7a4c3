// Placeholder until the write side lands: files are never opened for writing before then.
#include "hvxlib/write_back.h"

namespace hvx {

HvxStatus WriteBackDescriptors(HvxFile&) { return HVX_OK; }

}  // namespace hvx
