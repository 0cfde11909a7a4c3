// Field-by-field codecs of the version-2 records; see records.h.
#include "records.h"

#include <cstring>
#include <new>

#include "conversion.h"

namespace hvx {

// Assembles the four bytes most significant first; for example, bytes 00 00 01 02 give 258. On a
// short read the function returns false before value is assigned, so value keeps what it held.
bool ReadInt32BE(CachedFile* f, std::int32_t& value) {
  std::uint8_t b[4];
  if (CachedRead(b, 1, 4, f) != 4) return false;
  const std::uint32_t u =
      (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
  // The unsigned result is reinterpreted as signed, so bytes FF FF FF FF give -1.
  value = static_cast<std::int32_t>(u);
  return true;
}

// The inverse of ReadInt32BE: -1 is written as FF FF FF FF and 258 as 00 00 01 02. It succeeds
// only when all four bytes are transferred.
bool WriteInt32BE(CachedFile* f, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                             static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  return CachedWrite(b, 1, 4, f) == 4;
}

namespace {

// Reads fields in order; after the first failed read nothing more is read and ok stays false,
// so that no field of a failed read is ever used.
class FieldReader {
 public:
  // The file is not owned; its position advances with each field, so calls must follow the
  // record's field order.
  explicit FieldReader(CachedFile* f) : f_(f) {}
  bool ok() const { return ok_; }
  FieldReader& Int(std::int32_t& v) {
    if (ok_) ok_ = ReadInt32BE(f_, v);
    return *this;
  }
  // A zero-length transfer is skipped and leaves ok unchanged.
  FieldReader& Bytes(void* dst, std::size_t n) {
    if (ok_ && n > 0) ok_ = CachedRead(dst, 1, n, f_) == n;
    return *this;
  }
  // A text field of `width` bytes; text must hold width + 1 characters.
  FieldReader& Text(char* text, std::size_t width) {
    // Even after a failed read, text[width] is set, so the array is always NUL-terminated within
    // its width + 1 bytes.
    Bytes(text, width);
    text[width] = '\0';
    return *this;
  }

 private:
  CachedFile* f_;
  bool ok_ = true;
};

// Mirrors FieldReader: the first failed write latches ok to false, and every later field is
// skipped.
class FieldWriter {
 public:
  explicit FieldWriter(CachedFile* f) : f_(f) {}
  bool ok() const { return ok_; }
  FieldWriter& Int(std::int32_t v) {
    if (ok_) ok_ = WriteInt32BE(f_, v);
    return *this;
  }
  FieldWriter& Bytes(const void* src, std::size_t n) {
    if (ok_ && n > 0) ok_ = CachedWrite(src, 1, n, f_) == n;
    return *this;
  }
  // The text up to its first NUL, padded with NUL bytes to `width`.
  FieldWriter& Text(const char* text, std::size_t width) {
    // strnlen caps the length at width, so text without a NUL inside width is cut to exactly width
    // bytes.
    const std::size_t length = strnlen(text, width);
    Bytes(text, length);
    static const char zeros[256] = {};
    // Padding is written in chunks of at most 256 bytes. For example, width 600 with an empty text
    // writes 256, 256 and 88 zero bytes, and width 64 with "ABC" writes 3 text bytes and one chunk
    // of 61.
    for (std::size_t left = width - length; ok_ && left > 0;) {
      const std::size_t n = left < sizeof zeros ? left : sizeof zeros;
      Bytes(zeros, n);
      left -= n;
    }
    return *this;
  }

 private:
  CachedFile* f_;
  bool ok_ = true;
};

// A negative offset is rejected without calling CachedSeek; otherwise success means CachedSeek
// returned 0.
bool SeekTo(CachedFile* f, std::int32_t offset) { return offset >= 0 && CachedSeek(f, offset, 0) == 0; }

// The readers and writers rely on this check before any loop indexes the HVX_MAX_DIMS-sized
// dimension arrays.
bool DimCountOk(std::int32_t n) { return n >= 0 && n <= HVX_MAX_DIMS; }

// Size of a stored value (entry value or pad value), or -1 when the reader cannot hold it.
std::int32_t StoredValueSize(std::int32_t dataType, std::int32_t numElems) {
  // An element size of 0 marks a data type the reader does not know.
  const int elementSize = ElementSize(dataType);
  if (elementSize == 0 || numElems <= 0) return -1;
  // Comparing with the quotient keeps numElems * elementSize from overflowing. For example,
  // element size 8 and 3 elements give 24, while any count above HVX_MAX_TRANSFER_BYTES / 8 gives
  // -1.
  if (numElems > HVX_MAX_TRANSFER_BYTES / elementSize) return -1;
  return numElems * elementSize;
}

// Reads a stored value of `size` bytes into `value`.
HvxStatus ReadValue(FieldReader& in, std::int32_t size, std::vector<std::uint8_t>& value) {
  try {
    // An allocation failure is reported as BAD_MALLOC before anything is read, so it is kept apart
    // from a corrupted file.
    value.assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return BAD_MALLOC;
  }
  in.Bytes(value.data(), value.size());
  return in.ok() ? HVX_OK : CORRUPTED_V2_HVX;
}

}  // namespace

HvxStatus ReadHeadRecord(CachedFile* f, HeadRecord& r) {
  // The type check comes after the first two fields, so the rest of a record of another type is
  // never read into r.
  if (!SeekTo(f, HEAD_RECORD_OFFSET)) return CORRUPTED_V2_HVX;
  FieldReader in(f);
  in.Int(r.recordSize).Int(r.recordType);
  if (!in.ok() || r.recordType != HEAD_RECORD) return CORRUPTED_V2_HVX;
  in.Int(r.globalOffset).Int(r.version).Int(r.release).Int(r.encoding).Int(r.flags);
  in.Int(r.reserved1).Int(r.reserved2).Int(r.increment).Int(r.reserved3).Int(r.reserved4);
  in.Text(r.copyright, HVX_COPYRIGHT_LEN);
  return in.ok() ? HVX_OK : CORRUPTED_V2_HVX;
}

HvxStatus ReadGlobalRecord(CachedFile* f, std::int32_t offset, GlobalRecord& r) {
  if (!SeekTo(f, offset)) return CORRUPTED_V2_HVX;
  FieldReader in(f);
  in.Int(r.recordSize).Int(r.recordType);
  if (!in.ok() || r.recordType != GLOBAL_RECORD) return CORRUPTED_V2_HVX;
  in.Int(r.rVarHead).Int(r.zVarHead).Int(r.attrHead).Int(r.eof).Int(r.nrVars).Int(r.numAttr);
  in.Int(r.rMaxRec).Int(r.rNumDims).Int(r.nzVars).Int(r.reserved1).Int(r.reserved2);
  in.Int(r.reserved3).Int(r.reserved4);
  // rNumDims is checked before the loop, so a bad count cannot index past rDimSizes. The fill
  // keeps unused slots at zero.
  if (!in.ok() || !DimCountOk(r.rNumDims)) return CORRUPTED_V2_HVX;
  r.rDimSizes.fill(0);
  for (std::int32_t i = 0; i < r.rNumDims; ++i) in.Int(r.rDimSizes[static_cast<std::size_t>(i)]);
  return in.ok() ? HVX_OK : CORRUPTED_V2_HVX;
}

HvxStatus ReadVarRecord(CachedFile* f, std::int32_t offset, std::int32_t expectedType, std::int32_t rNumDims,
                        VarRecord& r) {
  // Only the two variable record types are accepted. zVar decides both where numDims comes from
  // and whether dimSizes is read.
  if (expectedType != RVAR_RECORD && expectedType != ZVAR_RECORD) return CORRUPTED_V2_HVX;
  const bool zVar = expectedType == ZVAR_RECORD;
  // The passed rNumDims is checked only for an rVarRecord; a zVarRecord's own count is checked
  // once it has been read.
  if (!zVar && !DimCountOk(rNumDims)) return CORRUPTED_V2_HVX;
  if (!SeekTo(f, offset)) return CORRUPTED_V2_HVX;
  FieldReader in(f);
  in.Int(r.recordSize).Int(r.recordType);
  if (!in.ok() || r.recordType != expectedType) return CORRUPTED_V2_HVX;
  in.Int(r.next).Int(r.dataType).Int(r.maxRec).Int(r.firstIndex).Int(r.lastIndex).Int(r.flags);
  in.Int(r.reserved1).Int(r.reserved2).Int(r.reserved3).Int(r.reserved4);
  in.Bytes(r.reservedBytes.data(), r.reservedBytes.size());
  in.Int(r.numElems).Int(r.num).Int(r.reserved5).Int(r.extendRecs);
  in.Text(r.name, HVX_NAME_MAX);
  // Both arrays are cleared so that slots beyond numDims, and the dimSizes of an rVarRecord, read
  // as zero.
  r.dimSizes.fill(0);
  r.dimVarys.fill(0);
  if (zVar) {
    in.Int(r.numDims);
    if (!in.ok() || !DimCountOk(r.numDims)) return CORRUPTED_V2_HVX;
    for (std::int32_t i = 0; i < r.numDims; ++i) in.Int(r.dimSizes[static_cast<std::size_t>(i)]);
  } else {
    r.numDims = rNumDims;
  }
  // dimVarys follows for both types, one field per dimension. For an rVarRecord these are the only
  // per-dimension fields in the record.
  for (std::int32_t i = 0; i < r.numDims; ++i) in.Int(r.dimVarys[static_cast<std::size_t>(i)]);
  if (!in.ok()) return CORRUPTED_V2_HVX;
  // The pad value is cleared first, so a reused record without the flag does not keep an earlier
  // pad value.
  r.padValue.clear();
  if ((r.flags & VAR_FLAG_PADVALUE) != 0) {
    // The pad value is sized like one entry value, dataType's element size times numElems, and a
    // size the reader cannot hold counts as corruption.
    const std::int32_t size = StoredValueSize(r.dataType, r.numElems);
    if (size < 0) return CORRUPTED_V2_HVX;
    return ReadValue(in, size, r.padValue);
  }
  return HVX_OK;
}

HvxStatus ReadAttrRecord(CachedFile* f, std::int32_t offset, AttrRecord& r) {
  if (!SeekTo(f, offset)) return CORRUPTED_V2_HVX;
  FieldReader in(f);
  in.Int(r.recordSize).Int(r.recordType);
  if (!in.ok() || r.recordType != ATTR_RECORD) return CORRUPTED_V2_HVX;
  in.Int(r.next).Int(r.grHead).Int(r.scope).Int(r.num).Int(r.nGrEntries).Int(r.maxGrEntry);
  in.Int(r.reserved1).Int(r.zHead).Int(r.nZEntries).Int(r.maxZEntry).Int(r.reserved2);
  in.Text(r.name, HVX_NAME_MAX);
  return in.ok() ? HVX_OK : CORRUPTED_V2_HVX;
}

HvxStatus ReadEntryRecord(CachedFile* f, std::int32_t offset, std::int32_t expectedType, EntryRecord& r) {
  if (!SeekTo(f, offset)) return CORRUPTED_V2_HVX;
  FieldReader in(f);
  in.Int(r.recordSize).Int(r.recordType);
  // expectedType is compared as given, so the caller chooses between entry types 5 and 9.
  if (!in.ok() || r.recordType != expectedType) return CORRUPTED_V2_HVX;
  in.Int(r.next).Int(r.attrNum).Int(r.dataType).Int(r.num).Int(r.numElems);
  in.Int(r.reserved1).Int(r.reserved2).Int(r.reserved3).Int(r.reserved4).Int(r.reserved5);
  if (!in.ok()) return CORRUPTED_V2_HVX;
  // The value always follows the twelve header fields. A numElems of zero or less, or an unknown
  // data type, is reported as corrupted.
  const std::int32_t size = StoredValueSize(r.dataType, r.numElems);
  if (size < 0) return CORRUPTED_V2_HVX;
  return ReadValue(in, size, r.value);
}

HvxStatus ReadIndexRecord(CachedFile* f, std::int32_t offset, IndexRecord& r) {
  if (!SeekTo(f, offset)) return CORRUPTED_V2_HVX;
  FieldReader in(f);
  in.Int(r.recordSize).Int(r.recordType);
  if (!in.ok() || r.recordType != INDEX_RECORD) return CORRUPTED_V2_HVX;
  in.Int(r.next).Int(r.nEntries).Int(r.nUsed);
  // nEntries must fit the INDEX_SLOTS arrays, and nUsed cannot exceed nEntries.
  if (!in.ok() || r.nEntries < 0 || r.nEntries > INDEX_SLOTS || r.nUsed < 0 || r.nUsed > r.nEntries) {
    return CORRUPTED_V2_HVX;
  }
  // Slots beyond nEntries read as -1.
  r.first.fill(-1);
  r.last.fill(-1);
  r.offset.fill(-1);
  const auto n = static_cast<std::size_t>(r.nEntries);
  // The three arrays are stored one after another, each nEntries long, not interleaved per entry.
  for (std::size_t i = 0; i < n; ++i) in.Int(r.first[i]);
  for (std::size_t i = 0; i < n; ++i) in.Int(r.last[i]);
  for (std::size_t i = 0; i < n; ++i) in.Int(r.offset[i]);
  return in.ok() ? HVX_OK : CORRUPTED_V2_HVX;
}

HvxStatus WriteMagic(CachedFile* f) {
  if (!SeekTo(f, 0)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  // The 4-byte magic is written twice, filling bytes 0 to 7 just ahead of the head record at
  // HEAD_RECORD_OFFSET 8.
  out.Bytes(HVX_FILE_MAGIC, sizeof HVX_FILE_MAGIC).Bytes(HVX_FILE_MAGIC, sizeof HVX_FILE_MAGIC);
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

HvxStatus WriteHeadRecord(CachedFile* f, const HeadRecord& r) {
  if (!SeekTo(f, HEAD_RECORD_OFFSET)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  out.Int(r.recordSize).Int(r.recordType).Int(r.globalOffset).Int(r.version).Int(r.release);
  out.Int(r.encoding).Int(r.flags).Int(r.reserved1).Int(r.reserved2).Int(r.increment);
  out.Int(r.reserved3).Int(r.reserved4);
  out.Text(r.copyright, HVX_COPYRIGHT_LEN);
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

HvxStatus WriteGlobalRecord(CachedFile* f, std::int32_t offset, const GlobalRecord& r) {
  // The dimension count is checked before seeking, so nothing is written for a count the arrays
  // cannot hold.
  if (!DimCountOk(r.rNumDims) || !SeekTo(f, offset)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  out.Int(r.recordSize).Int(r.recordType).Int(r.rVarHead).Int(r.zVarHead).Int(r.attrHead);
  out.Int(r.eof).Int(r.nrVars).Int(r.numAttr).Int(r.rMaxRec).Int(r.rNumDims).Int(r.nzVars);
  out.Int(r.reserved1).Int(r.reserved2).Int(r.reserved3).Int(r.reserved4);
  for (std::int32_t i = 0; i < r.rNumDims; ++i) out.Int(r.rDimSizes[static_cast<std::size_t>(i)]);
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

HvxStatus WriteVarRecord(CachedFile* f, std::int32_t offset, const VarRecord& r) {
  if (!DimCountOk(r.numDims) || !SeekTo(f, offset)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  out.Int(r.recordSize).Int(r.recordType).Int(r.next).Int(r.dataType).Int(r.maxRec);
  out.Int(r.firstIndex).Int(r.lastIndex).Int(r.flags).Int(r.reserved1).Int(r.reserved2);
  out.Int(r.reserved3).Int(r.reserved4);
  out.Bytes(r.reservedBytes.data(), r.reservedBytes.size());
  out.Int(r.numElems).Int(r.num).Int(r.reserved5).Int(r.extendRecs);
  out.Text(r.name, HVX_NAME_MAX);
  // recordType, not numDims, decides whether numDims and dimSizes are written, matching what
  // ReadVarRecord expects for type 8.
  if (r.recordType == ZVAR_RECORD) {
    out.Int(r.numDims);
    for (std::int32_t i = 0; i < r.numDims; ++i) out.Int(r.dimSizes[static_cast<std::size_t>(i)]);
  }
  for (std::int32_t i = 0; i < r.numDims; ++i) out.Int(r.dimVarys[static_cast<std::size_t>(i)]);
  // padValue's bytes are written as stored, only when the flag bit is set.
  if ((r.flags & VAR_FLAG_PADVALUE) != 0) out.Bytes(r.padValue.data(), r.padValue.size());
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

HvxStatus WriteAttrRecord(CachedFile* f, std::int32_t offset, const AttrRecord& r) {
  if (!SeekTo(f, offset)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  out.Int(r.recordSize).Int(r.recordType).Int(r.next).Int(r.grHead).Int(r.scope).Int(r.num);
  out.Int(r.nGrEntries).Int(r.maxGrEntry).Int(r.reserved1).Int(r.zHead).Int(r.nZEntries);
  out.Int(r.maxZEntry).Int(r.reserved2);
  out.Text(r.name, HVX_NAME_MAX);
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

HvxStatus WriteEntryRecord(CachedFile* f, std::int32_t offset, const EntryRecord& r) {
  if (!SeekTo(f, offset)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  out.Int(r.recordSize).Int(r.recordType).Int(r.next).Int(r.attrNum).Int(r.dataType).Int(r.num);
  out.Int(r.numElems).Int(r.reserved1).Int(r.reserved2).Int(r.reserved3).Int(r.reserved4);
  out.Int(r.reserved5);
  // The value bytes go out as stored, directly after the header.
  out.Bytes(r.value.data(), r.value.size());
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

HvxStatus WriteIndexRecord(CachedFile* f, std::int32_t offset, const IndexRecord& r) {
  // nEntries bounds the slot loops; records with a count outside 0 to INDEX_SLOTS are refused
  // before seeking.
  if (r.nEntries < 0 || r.nEntries > INDEX_SLOTS || !SeekTo(f, offset)) return HVX_WRITE_ERROR;
  FieldWriter out(f);
  out.Int(r.recordSize).Int(r.recordType).Int(r.next).Int(r.nEntries).Int(r.nUsed);
  const auto n = static_cast<std::size_t>(r.nEntries);
  for (std::size_t i = 0; i < n; ++i) out.Int(r.first[i]);
  for (std::size_t i = 0; i < n; ++i) out.Int(r.last[i]);
  for (std::size_t i = 0; i < n; ++i) out.Int(r.offset[i]);
  return out.ok() ? HVX_OK : HVX_WRITE_ERROR;
}

std::int32_t VarRecordSize(const VarRecord& r) {
  const std::int32_t n = r.numDims;
  // The sizes match what WriteVarRecord emits: a zVarRecord adds 4 bytes for numDims and 4n for
  // dimSizes on top of 4n for dimVarys. For example, n = 2 gives 264 for an rVarRecord and 276 for
  // a zVarRecord, before any pad value.
  std::int32_t size = r.recordType == ZVAR_RECORD ? 260 + 8 * n : 256 + 4 * n;
  if ((r.flags & VAR_FLAG_PADVALUE) != 0) size += static_cast<std::int32_t>(r.padValue.size());
  return size;
}

}  // namespace hvx
