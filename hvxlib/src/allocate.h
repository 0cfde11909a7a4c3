// Space in the main file and in value files: new records at EOF, descriptor records that grow
// or move, records of a variable coming into existence (allocation in the single-file form and
// pad values for every record that comes into existence).
#pragma once

#include "private_header.h"

#include <cstdint>

#include "descriptors.h"

namespace hvx {

// One write of n bytes (at most 65535) at an absolute position; false when the position is
// outside the 32-bit offsets or the cached file refuses the seek or the write.
bool WriteAt(CachedFile* file, std::int64_t pos, const void* src, std::int64_t n);

// Places a new record of `size` bytes at EOF: its offset is the current EOF, which grows by
// the size. False (nothing changed) when EOF would pass the largest 32-bit offset.
bool AppendAtEof(HvxFile& f, std::int64_t size, std::int32_t& offset);

// Gives a descriptor record a new size. A record that ends exactly at EOF is resized in place;
// any other record moves to EOF and its old place is abandoned at once (old RecordSize, then
// RecordType -1). `offset` is updated. HVX_WRITE_ERROR when the mark cannot be written; the
// record and EOF are then unchanged.
HvxStatus ResizeDescriptorRecord(HvxFile& f, std::int32_t& offset, std::int32_t oldSize, std::int32_t newSize);

// Last allocated record of a single-file variable: Last of its last used index slot, -1 when
// none.
std::int64_t LastAllocatedRecord(const HvxVariable& v);

// Single-file form: allocates records so that record r exists. `exact` adds exactly the
// records needed; otherwise at least the extension size. The newly allocated records are
// first..last (first > last when none was needed). Headers of new ValuesRecords and
// IndexRecords and a grown RecordSize are written at once. VAR_WRITE_ERROR on failure.
HvxStatus AllocateRecords(HvxFile& f, HvxVariable& v, std::int64_t r, bool exact, std::int64_t& first,
                          std::int64_t& last);

// Writes the variable's pad value over every value of records first..last. VAR_WRITE_ERROR.
HvxStatus FillPadRecords(HvxFile& f, HvxVariable& v, std::int64_t first, std::int64_t last);

// The records that come into existence when records up to `upTo` are needed: in the
// single-file form the newly allocated ones (allocating them), in the multi-file form
// MaxRec + 1 to upTo. `exact` as for AllocateRecords. Nothing is filled.
HvxStatus BringIntoExistence(HvxFile& f, HvxVariable& v, std::int64_t upTo, bool exact, std::int64_t& first,
                             std::int64_t& last);

// Makes record r exist before values are written into it: every record that comes into
// existence receives pad values, except r itself when the request writes it whole. MaxRec
// then covers every record that holds pad values below r (and r itself when it was padded);
// the caller notes r after its write succeeded (NoteRecordWritten).
HvxStatus MakeRecordExist(HvxFile& f, HvxVariable& v, std::int64_t r, bool writtenWhole);

inline void NoteRecordWritten(HvxVariable& v, std::int64_t r) {
  if (r > v.rec.maxRec) v.rec.maxRec = static_cast<std::int32_t>(r);
}

}  // namespace hvx
