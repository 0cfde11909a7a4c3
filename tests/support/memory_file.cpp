/*
 * Builds an HvxFile descriptor directly, with no bytes on disk, so that tests can reach descriptor
 * states without writing a file. The constructor fills the header and global record and registers
 * the descriptor. The Add methods then append rVariables, zVariables, attributes and entries,
 * keeping the global and attribute counts in step as they go. Finish must be called last, after
 * all additions, because it computes each variable's view and resets the selection.
 */
#include "support/memory_file.h"

#include <cstring>

namespace hvx {

namespace {

// Zero-fills all HVX_NAME_MAX + 1 bytes and copies at most HVX_NAME_MAX characters, so the last
// byte always stays zero; a longer name is cut to its first HVX_NAME_MAX characters.
void SetName(char* dst, const std::string& name) {
  std::memset(dst, 0, HVX_NAME_MAX + 1);
  std::memcpy(dst, name.data(), std::min<std::size_t>(name.size(), HVX_NAME_MAX));
}

}  // namespace

MemoryFile::MemoryFile(std::initializer_list<std::int32_t> rDims, bool rowMajor) : file_(std::make_unique<HvxFile>()) {
  HvxFile& f = *file_;
  f.keptName = "MEMORY";
  // The descriptor always claims the single-file form; only the majority is chosen by the caller.
  f.head.flags = (rowMajor ? FLAG_ROW_MAJOR : 0) | FLAG_SINGLE_FILE;
  f.global.rNumDims = static_cast<std::int32_t>(rDims.size());
  int i = 0;
  for (std::int32_t s : rDims) f.global.rDimSizes[i++] = s;
  RebuildConversionTable(f);
  RegisterFile(&f);
}

// The body runs before file_ frees the descriptor, so it is unregistered while it still exists.
MemoryFile::~MemoryFile() { UnregisterFile(file_.get()); }

HvxVariable& MemoryFile::AddRVariable(const std::string& name, std::initializer_list<std::int32_t> varys) {
  auto v = std::make_unique<HvxVariable>();
  v->kind = VarKind::R;
  v->rec.recordType = RVAR_RECORD;
  v->rec.dataType = REAL4;
  v->rec.flags = VAR_FLAG_RECVARY;
  // Numbers are zero-based and taken before the push, so the first rVariable gets 0, the second 1.
  v->rec.num = file_->NrVars();
  v->rec.numDims = file_->global.rNumDims;
  SetName(v->rec.name, name);
  int i = 0;
  for (std::int32_t x : varys) v->rec.dimVarys[i++] = x;
  file_->rVars.push_back(std::move(v));
  // Kept equal to the vector size after each push, so the global record matches the variables
  // held.
  file_->global.nrVars = file_->NrVars();
  return *file_->rVars.back();
}

HvxVariable& MemoryFile::AddZVariable(const std::string& name, std::initializer_list<std::int32_t> sizes,
                                      std::initializer_list<std::int32_t> varys) {
  auto v = std::make_unique<HvxVariable>();
  v->kind = VarKind::Z;
  v->rec.recordType = ZVAR_RECORD;
  v->rec.dataType = REAL4;
  v->rec.flags = VAR_FLAG_RECVARY;
  v->rec.num = file_->NzVars();
  SetName(v->rec.name, name);
  // Unlike rVariables, a zVariable takes its dimension count from its own sizes; the varys are
  // copied positionally.
  v->rec.numDims = static_cast<std::int32_t>(sizes.size());
  int i = 0;
  for (std::int32_t s : sizes) v->rec.dimSizes[i++] = s;
  i = 0;
  for (std::int32_t x : varys) v->rec.dimVarys[i++] = x;
  file_->zVars.push_back(std::move(v));
  file_->global.nzVars = file_->NzVars();
  return *file_->zVars.back();
}

HvxAttribute& MemoryFile::AddAttribute(const std::string& name, std::int32_t scope) {
  auto a = std::make_unique<HvxAttribute>();
  a->rec.scope = scope;
  // Numbered in order of addition, from 0, matching the global attribute count set below.
  a->rec.num = static_cast<std::int32_t>(file_->attrs.size());
  SetName(a->rec.name, name);
  file_->attrs.push_back(std::move(a));
  file_->global.numAttr = static_cast<std::int32_t>(file_->attrs.size());
  return *file_->attrs.back();
}

void MemoryFile::AddEntry(HvxAttribute& a, bool zChain, std::int32_t number) {
  HvxEntry e;
  e.rec.recordType = zChain ? ZENTRY_RECORD : GRENTRY_RECORD;
  e.rec.attrNum = a.rec.num;
  e.rec.dataType = INT4;
  e.rec.num = number;
  e.rec.numElems = 1;
  // Four zero bytes: one INT4 element, to match numElems and dataType above.
  e.rec.value.assign(4, 0);
  auto& chain = zChain ? a.zEntries : a.grEntries;
  chain.push_back(e);
  auto& count = zChain ? a.rec.nZEntries : a.rec.nGrEntries;
  auto& max = zChain ? a.rec.maxZEntry : a.rec.maxGrEntry;
  ++count;
  // Duplicate numbers are each counted; max keeps the highest, so adding entries 5 then 2 gives a
  // count of 2 and a max of 5.
  max = std::max(max, number);
}

void MemoryFile::Finish() {
  for (auto& v : file_->rVars) ComputeDimensionView(*file_, *v);
  for (auto& v : file_->zVars) ComputeDimensionView(*file_, *v);
  ResetSelection(*file_);
}

}  // namespace hvx
