// Storing attribute entry values; see write_entries.h.
#include "write_entries.h"

#include <cstring>
#include <vector>

#include "allocate.h"
#include "conversion.h"

namespace hvx {

HvxStatus StoreEntryValue(HvxFile& f, HvxAttribute& a, const EntryPlace& place, HvxDataType type, HvxLong numElems,
                          const void* host) {
  // The value is converted into the file's encoding before anything else, and the record size is
  // the entry header plus the value bytes. For example, three elements of a 4-byte type give 12
  // value bytes and a record of ENTRY_HEADER_SIZE + 12.
  const auto size = static_cast<std::size_t>(numElems) * static_cast<std::size_t>(ElementSize(type));
  std::vector<std::uint8_t> value(size);
  CopyAndOrder(host, value.data(), type, numElems, f.head.encoding);
  const auto recordSize = static_cast<std::int32_t>(ENTRY_HEADER_SIZE + size);

  std::vector<HvxEntry>& chain = *place.chain;
  for (HvxEntry& e : chain) {
    // An existing entry is found by its entry number within the chain that `place` names.
    if (e.rec.num != place.number) continue;
    // The record is resized only when the byte size of the value changes. A failure returns before
    // any field of the entry is touched.
    if (e.rec.value.size() != size) {
      const HvxStatus moved = ResizeDescriptorRecord(f, e.offset, e.rec.recordSize, recordSize);
      if (moved != HVX_OK) return moved;
      e.rec.recordSize = recordSize;
    }
    e.rec.dataType = type;
    e.rec.numElems = numElems;
    e.rec.value = std::move(value);
    return HVX_OK;
  }

  HvxEntry e;
  e.rec.recordSize = recordSize;
  e.rec.recordType = place.zChain ? ZENTRY_RECORD : GRENTRY_RECORD;
  e.rec.attrNum = a.rec.num;
  e.rec.dataType = type;
  e.rec.num = place.number;
  e.rec.numElems = numElems;
  e.rec.value = std::move(value);
  // Reserving first means the vector grows before file space is taken, so the push_back below does
  // not allocate.
  chain.reserve(chain.size() + 1);
  if (!AppendAtEof(f, recordSize, e.offset)) return HVX_WRITE_ERROR;
  // The previous tail entry is linked to the new record.
  if (!chain.empty()) chain.back().rec.next = e.offset;
  chain.push_back(std::move(e));
  AttrRecord& r = a.rec;
  if (place.zChain) {
    // The first entry of a chain becomes its head. The count and the highest entry number follow
    // every append.
    if (r.nZEntries == 0) r.zHead = chain.back().offset;
    ++r.nZEntries;
    if (place.number > r.maxZEntry) r.maxZEntry = place.number;
  } else {
    if (r.nGrEntries == 0) r.grHead = chain.back().offset;
    ++r.nGrEntries;
    if (place.number > r.maxGrEntry) r.maxGrEntry = place.number;
  }
  return HVX_OK;
}

}  // namespace hvx
