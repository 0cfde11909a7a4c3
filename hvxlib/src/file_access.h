// Access to the files behind an open HvxFile: the value files of the multi-file form, opened
// on demand and closed least recently used first, the switch from read-only to read-write
// access, and releasing a descriptor.
#pragma once

#include "private_header.h"

#include "descriptors.h"

namespace hvx {

// Stamps the variable as the most recently used one of its file.
inline void StampVariable(HvxFile& f, HvxVariable& v) { v.lastUse = f.accessCounter++; }

// Opens the variable's value file when it is closed ("r+b" when the main file is open for
// writing, else "rb"). When the open fails, the least recently used open value file is closed
// and the open tried once more. HVX_OK (also for a variable without a file of its own), or
// VAR_OPEN_ERROR, or the status of closing another value file.
HvxStatus OpenValueFile(HvxFile& f, HvxVariable& v);

// Closes the open value file with the smallest last-use stamp; HVX_OK when none is open.
HvxStatus CloseLruValueFile(HvxFile& f);

// Closes one variable's value file if it is open (VAR_CLOSE_ERROR when that fails; the
// variable's file counts as closed either way).
HvxStatus CloseValueFile(HvxVariable& v);

// Closes every open value file of the file; stops at the first failure (VAR_CLOSE_ERROR).
HvxStatus CloseAllValueFiles(HvxFile& f);

// Reopens a file that is open for reading only (state FILE_STATE_READ) for reading and
// writing. Returns HVX_OK (state FILE_STATE_READWRITE), the encoding's refusal status,
// NO_WRITE_ACCESS (read access kept), or NO_MORE_ACCESS: the descriptor has then been
// invalidated and freed and `file` is set to null; the caller must forget the handle (for a
// request, the cursor's current file).
HvxStatus GainWriteAccess(HvxFile*& file);

// Closes the files of a descriptor open for reading only and opens its main file again for
// reading and writing (the state is the caller's to set). HVX_OK; `refusal` when only reading
// is possible (the file is open for reading again); or NO_MORE_ACCESS: the descriptor has been
// invalidated and freed and `file` set to null.
HvxStatus ReopenForWriting(HvxFile*& file, HvxStatus refusal);

// Invalidates the handle, closes whatever files are still open without writing anything back,
// and releases every piece of memory of the descriptor.
void FreeHvxFile(HvxFile* f);

}  // namespace hvx
