// Space for records and values; see allocate.h.
#include "allocate.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "read_values.h"
#include "records.h"

namespace hvx {
namespace {

constexpr std::int64_t MAX_OFFSET = std::numeric_limits<std::int32_t>::max();

// Writes `records` records of pad values starting at pos. A pad value of zero bytes goes as
// one zero write: the part past the end of the stream is not stored until data after it is
// written or the file is closed, so values written over fresh padding reach the disk once.
// Other pad values go in as few writes as a buffer of at most 65535 bytes of whole values
// allows, or value by value when that buffer cannot be had.
bool WritePadPass(CachedFile* file, const HvxVariable& v, std::int64_t pos, std::int64_t records) {
  const std::int64_t valueSize = static_cast<std::int64_t>(v.padValue.size());
  const std::int64_t values = records * v.view.valuesPerPhysRecord;
  if (valueSize <= 0 || values <= 0) return true;
  if (std::all_of(v.padValue.begin(), v.padValue.end(), [](std::uint8_t b) { return b == 0; })) {
    const std::int64_t bytes = values * valueSize;
    if (pos < 0 || pos + bytes > MAX_OFFSET) return false;
    return CachedSeek(file, static_cast<std::int32_t>(pos), 0) == 0 &&
           CachedWriteZeros(static_cast<std::size_t>(bytes), file) == static_cast<std::size_t>(bytes);
  }
  const std::int64_t perWrite = std::min(values, HVX_MAX_TRANSFER_BYTES / valueSize);
  std::vector<std::uint8_t> buffer;
  try {
    buffer.resize(static_cast<std::size_t>(perWrite * valueSize));
  } catch (const std::bad_alloc&) {
    buffer.clear();
  }
  if (buffer.empty()) {
    for (std::int64_t i = 0; i < values; ++i, pos += valueSize) {
      if (!WriteAt(file, pos, v.padValue.data(), valueSize)) return false;
    }
    return true;
  }
  FillPad(buffer.data(), perWrite, v);
  for (std::int64_t done = 0; done < values;) {
    const std::int64_t n = std::min(perWrite, values - done);
    if (!WriteAt(file, pos, buffer.data(), n * valueSize)) return false;
    pos += n * valueSize;
    done += n;
  }
  return true;
}

std::int64_t ValuesRecordEnd(const IndexRecord& ir, int slot, std::int64_t bpr) {
  return std::int64_t{ir.offset[slot]} + 8 + (std::int64_t{ir.last[slot]} - ir.first[slot] + 1) * bpr;
}

bool WriteRecordHeader(CachedFile* file, std::int32_t offset, std::int32_t size, std::int32_t type) {
  return CachedSeek(file, offset, 0) == 0 && WriteInt32BE(file, size) && WriteInt32BE(file, type);
}

// A new IndexRecord of 10 slots, slot 0 in use.
IndexRecord NewIndexRecord(std::int64_t first, std::int64_t last, std::int32_t valuesOffset) {
  IndexRecord ir;
  ir.first.fill(-1);
  ir.last.fill(-1);
  ir.offset.fill(-1);
  ir.nUsed = 1;
  ir.first[0] = static_cast<std::int32_t>(first);
  ir.last[0] = static_cast<std::int32_t>(last);
  ir.offset[0] = valuesOffset;
  return ir;
}

// Places a ValuesRecord for n records at EOF and writes its header.
bool PlaceValuesRecord(HvxFile& f, std::int64_t n, std::int64_t bpr, std::int32_t& offset) {
  const std::int64_t size = 8 + n * bpr;
  if (size > MAX_OFFSET || !AppendAtEof(f, size, offset)) return false;
  return WriteRecordHeader(f.main, offset, static_cast<std::int32_t>(size), VALUES_RECORD);
}

bool PlaceIndexRecord(HvxFile& f, HvxVariable& v, const IndexRecord& ir) {
  std::int32_t offset = 0;
  if (!AppendAtEof(f, ir.recordSize, offset)) return false;
  if (!v.index.empty()) v.index.back().next = offset;
  v.index.push_back(ir);
  v.indexOffsets.push_back(offset);
  v.rec.firstIndex = v.indexOffsets.front();
  v.rec.lastIndex = offset;
  return WriteIndexRecord(f.main, offset, ir) == HVX_OK;
}

}  // namespace

bool WriteAt(CachedFile* file, std::int64_t pos, const void* src, std::int64_t n) {
  if (!file || pos < 0 || pos + n > MAX_OFFSET || n <= 0 || n > HVX_MAX_TRANSFER_BYTES) return false;
  if (CachedSeek(file, static_cast<std::int32_t>(pos), 0) != 0) return false;
  return CachedWrite(src, 1, static_cast<std::size_t>(n), file) == static_cast<std::size_t>(n);
}

bool AppendAtEof(HvxFile& f, std::int64_t size, std::int32_t& offset) {
  const std::int64_t eof = f.global.eof;
  if (size < 0 || eof < 0 || eof + size > MAX_OFFSET) return false;
  offset = static_cast<std::int32_t>(eof);
  f.global.eof = static_cast<std::int32_t>(eof + size);
  return true;
}

HvxStatus ResizeDescriptorRecord(HvxFile& f, std::int32_t& offset, std::int32_t oldSize, std::int32_t newSize) {
  const std::int64_t eof = f.global.eof;
  if (std::int64_t{offset} + oldSize == eof) {
    const std::int64_t grown = eof - oldSize + newSize;
    if (grown > MAX_OFFSET) return HVX_WRITE_ERROR;
    f.global.eof = static_cast<std::int32_t>(grown);
    return HVX_OK;
  }
  if (eof + newSize > MAX_OFFSET) return HVX_WRITE_ERROR;
  if (!WriteRecordHeader(f.main, offset, oldSize, ABANDONED_RECORD)) return HVX_WRITE_ERROR;
  std::int32_t moved = 0;
  AppendAtEof(f, newSize, moved);
  offset = moved;
  return HVX_OK;
}

std::int64_t LastAllocatedRecord(const HvxVariable& v) {
  for (auto ir = v.index.rbegin(); ir != v.index.rend(); ++ir) {
    if (ir->nUsed > 0) return ir->last[ir->nUsed - 1];
  }
  return -1;
}

HvxStatus AllocateRecords(HvxFile& f, HvxVariable& v, std::int64_t r, bool exact, std::int64_t& first,
                          std::int64_t& last) {
  const std::int64_t A = LastAllocatedRecord(v);
  first = A + 1;
  last = A;
  if (r <= A) return HVX_OK;
  const std::int64_t bpr = v.view.bytesPerPhysRecord;
  if (bpr <= 0 || r > MAX_OFFSET) return VAR_WRITE_ERROR;
  std::int64_t n = r - A;
  if (!exact) {
    const std::int64_t extension = v.rec.extendRecs > 0 ? v.rec.extendRecs : v.view.defaultExtendRecs;
    // An extension that cannot fit in the file falls back to what is needed.
    if (extension > n && A + extension <= MAX_OFFSET && 8 + extension * bpr + f.global.eof <= MAX_OFFSET) n = extension;
  }

  if (v.index.empty()) {
    // The IndexRecord first, then the ValuesRecord, both at EOF.
    if (std::int64_t{f.global.eof} + 20 + 12 * INDEX_SLOTS + 8 + n * bpr > MAX_OFFSET) return VAR_WRITE_ERROR;
    std::int32_t indexOffset = 0;
    if (!AppendAtEof(f, 20 + 12 * INDEX_SLOTS, indexOffset)) return VAR_WRITE_ERROR;
    std::int32_t valuesOffset = 0;
    if (!PlaceValuesRecord(f, n, bpr, valuesOffset)) return VAR_WRITE_ERROR;
    v.index.push_back(NewIndexRecord(0, n - 1, valuesOffset));
    v.indexOffsets.push_back(indexOffset);
    v.rec.firstIndex = indexOffset;
    v.rec.lastIndex = indexOffset;
    if (WriteIndexRecord(f.main, indexOffset, v.index.back()) != HVX_OK) return VAR_WRITE_ERROR;
    last = n - 1;
    return HVX_OK;
  }

  IndexRecord& tail = v.index.back();
  if (tail.nUsed > 0) {
    const int s = tail.nUsed - 1;
    if (ValuesRecordEnd(tail, s, bpr) == f.global.eof && tail.last[s] == A) {
      // The last ValuesRecord ends the file: it grows in place.
      const std::int64_t held = std::int64_t{tail.last[s]} - tail.first[s] + 1 + n;
      const std::int64_t size = 8 + held * bpr;
      std::int32_t unused = 0;
      if (size > MAX_OFFSET || !AppendAtEof(f, n * bpr, unused)) return VAR_WRITE_ERROR;
      tail.last[s] = static_cast<std::int32_t>(A + n);
      if (CachedSeek(f.main, tail.offset[s], 0) != 0 || !WriteInt32BE(f.main, static_cast<std::int32_t>(size))) {
        return VAR_WRITE_ERROR;
      }
      last = A + n;
      return HVX_OK;
    }
  }

  std::int32_t valuesOffset = 0;
  if (!PlaceValuesRecord(f, n, bpr, valuesOffset)) return VAR_WRITE_ERROR;
  last = A + n;
  if (tail.nUsed < tail.nEntries) {
    const int s = tail.nUsed++;
    tail.first[s] = static_cast<std::int32_t>(A + 1);
    tail.last[s] = static_cast<std::int32_t>(A + n);
    tail.offset[s] = valuesOffset;
    return HVX_OK;
  }
  return PlaceIndexRecord(f, v, NewIndexRecord(A + 1, A + n, valuesOffset)) ? HVX_OK : VAR_WRITE_ERROR;
}

HvxStatus FillPadRecords(HvxFile& f, HvxVariable& v, std::int64_t first, std::int64_t last) {
  if (first > last) return HVX_OK;
  const std::int64_t bpr = v.view.bytesPerPhysRecord;
  if (!f.SingleFile()) {
    return WritePadPass(v.valueFile, v, first * bpr, last - first + 1) ? HVX_OK : VAR_WRITE_ERROR;
  }
  // One pass per index slot that holds some of the records.
  for (const IndexRecord& ir : v.index) {
    for (int s = 0; s < ir.nUsed; ++s) {
      const std::int64_t from = std::max<std::int64_t>(first, ir.first[s]);
      const std::int64_t to = std::min<std::int64_t>(last, ir.last[s]);
      if (from > to) continue;
      const std::int64_t pos = std::int64_t{ir.offset[s]} + 8 + (from - ir.first[s]) * bpr;
      if (!WritePadPass(v.valueFile, v, pos, to - from + 1)) return VAR_WRITE_ERROR;
    }
  }
  return HVX_OK;
}

HvxStatus BringIntoExistence(HvxFile& f, HvxVariable& v, std::int64_t upTo, bool exact, std::int64_t& first,
                             std::int64_t& last) {
  if (f.SingleFile()) return AllocateRecords(f, v, upTo, exact, first, last);
  first = std::int64_t{v.rec.maxRec} + 1;
  last = upTo;
  // Every record must lie inside the value file's 32-bit offsets.
  if ((upTo + 1) * v.view.bytesPerPhysRecord > MAX_OFFSET) return VAR_WRITE_ERROR;
  return HVX_OK;
}

HvxStatus MakeRecordExist(HvxFile& f, HvxVariable& v, std::int64_t r, bool writtenWhole) {
  std::int64_t first = 0, last = 0;
  const HvxStatus s = BringIntoExistence(f, v, r, v.view.recVary == 0, first, last);
  if (s != HVX_OK) return s;
  if (first <= last) {
    if (r < first || r > last || !writtenWhole) {
      if (FillPadRecords(f, v, first, last) != HVX_OK) return VAR_WRITE_ERROR;
    } else if (FillPadRecords(f, v, first, r - 1) != HVX_OK || FillPadRecords(f, v, r + 1, last) != HVX_OK) {
      return VAR_WRITE_ERROR;
    }
  }
  // Every record below r now holds values or pad values.
  NoteRecordWritten(v, writtenWhole ? r - 1 : r);
  return HVX_OK;
}

}  // namespace hvx
