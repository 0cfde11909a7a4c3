// Writing the descriptor records of a changed file back at close; see write_back.h.
//
// Every record is written from memory at its offset. The chain links (GlobalRecord heads, the
// next offsets of variables, attributes, entries and IndexRecords) and the counts are first
// taken from the in-memory lists, so that a record that moved is always reached through its
// new place.
#include "write_back.h"

#include <algorithm>
#include <cstring>

#include "status_table.h"

namespace hvx {
namespace {

using VarList = std::vector<std::unique_ptr<HvxVariable>>;

// Rebuilds one variable chain from list order. head takes the first offset, each next takes the
// following variable's offset, and 0 ends the chain. For example, offsets 100, 300, 200 give head
// 100 and nexts 300, 200, 0. num is reset to the list position, so records stay numbered 0..n-1
// after removals. indexOffsets[k] must be the file offset of index[k].
void LinkVariables(VarList& vars, std::int32_t& head) {
  head = vars.empty() ? 0 : vars.front()->offset;
  for (std::size_t m = 0; m < vars.size(); ++m) {
    HvxVariable& v = *vars[m];
    v.rec.next = m + 1 < vars.size() ? vars[m + 1]->offset : 0;
    v.rec.num = static_cast<std::int32_t>(m);
    v.rec.firstIndex = v.indexOffsets.empty() ? 0 : v.indexOffsets.front();
    v.rec.lastIndex = v.indexOffsets.empty() ? 0 : v.indexOffsets.back();
    for (std::size_t k = 0; k < v.index.size(); ++k)
      v.index[k].next = k + 1 < v.index.size() ? v.indexOffsets[k + 1] : 0;
  }
}

void LinkEntries(std::vector<HvxEntry>& chain, std::int32_t& head, std::int32_t& count) {
  head = chain.empty() ? 0 : chain.front().offset;
  // The stored count always equals the chain length, so it cannot drift from the entries actually
  // written.
  count = static_cast<std::int32_t>(chain.size());
  for (std::size_t k = 0; k < chain.size(); ++k) chain[k].rec.next = k + 1 < chain.size() ? chain[k + 1].offset : 0;
}

void LinkAll(HvxFile& f) {
  HeadRecord& h = f.head;
  h.globalOffset = f.globalOffset;
  h.version = 2;
  h.release = 4;
  h.increment = 0;
  std::memset(h.copyright, 0, sizeof h.copyright);
  std::strncpy(h.copyright, LibraryBanner(), HVX_COPYRIGHT_LEN);

  GlobalRecord& g = f.global;
  g.nrVars = f.NrVars();
  g.nzVars = f.NzVars();
  g.numAttr = static_cast<std::int32_t>(f.attrs.size());
  // The maximum is taken over rVariables only, starting at -1, so a file with no rVariables, or
  // none with records, stores -1.
  g.rMaxRec = -1;
  for (const auto& v : f.rVars) g.rMaxRec = std::max(g.rMaxRec, v->rec.maxRec);
  LinkVariables(f.rVars, g.rVarHead);
  LinkVariables(f.zVars, g.zVarHead);
  g.attrHead = f.attrs.empty() ? 0 : f.attrs.front()->offset;
  for (std::size_t m = 0; m < f.attrs.size(); ++m) {
    AttrRecord& r = f.attrs[m]->rec;
    r.next = m + 1 < f.attrs.size() ? f.attrs[m + 1]->offset : 0;
    LinkEntries(f.attrs[m]->grEntries, r.grHead, r.nGrEntries);
    LinkEntries(f.attrs[m]->zEntries, r.zHead, r.nZEntries);
  }
}

HvxStatus WriteVariables(HvxFile& f, const VarList& vars) {
  for (const auto& vp : vars) {
    const HvxVariable& v = *vp;
    // The write uses a copy of the record, so attaching the stored pad value leaves the in-memory
    // record unchanged. Index records follow their variable, and the first failure stops the loop.
    VarRecord r = v.rec;
    if (v.HasStoredPad()) r.padValue = v.padValue;
    HvxStatus s = WriteVarRecord(f.main, v.offset, r);
    for (std::size_t k = 0; s == HVX_OK && k < v.index.size(); ++k)
      s = WriteIndexRecord(f.main, v.indexOffsets[k], v.index[k]);
    if (s != HVX_OK) return s;
  }
  return HVX_OK;
}

HvxStatus WriteEntries(HvxFile& f, const std::vector<HvxEntry>& chain) {
  for (const HvxEntry& e : chain) {
    const HvxStatus s = WriteEntryRecord(f.main, e.offset, e.rec);
    if (s != HVX_OK) return s;
  }
  return HVX_OK;
}

}  // namespace

// Links must be rebuilt before any write, so every record written carries offsets that match the
// current lists. Writes go in this order: magic, head, global record, rVariables, zVariables, then
// each attribute followed by its g/r entries and z entries. The first failing write stops the
// sequence, and its status is returned; records written before it stay in the file.
HvxStatus WriteBackDescriptors(HvxFile& f) {
  LinkAll(f);
  HvxStatus s = WriteMagic(f.main);
  if (s == HVX_OK) s = WriteHeadRecord(f.main, f.head);
  if (s == HVX_OK) s = WriteGlobalRecord(f.main, f.globalOffset, f.global);
  if (s == HVX_OK) s = WriteVariables(f, f.rVars);
  if (s == HVX_OK) s = WriteVariables(f, f.zVars);
  for (std::size_t m = 0; s == HVX_OK && m < f.attrs.size(); ++m) {
    const HvxAttribute& a = *f.attrs[m];
    s = WriteAttrRecord(f.main, a.offset, a.rec);
    if (s == HVX_OK) s = WriteEntries(f, a.grEntries);
    if (s == HVX_OK) s = WriteEntries(f, a.zEntries);
  }
  return s;
}

}  // namespace hvx
