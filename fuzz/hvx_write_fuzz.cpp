// The write side: the input drives a sequence of create, put and delete requests on a new file
// (variables of both kinds, attributes, entries, single values, hyper-rectangles, pad values,
// the file's encoding, majority and form); then the file is closed, reopened and read
// completely. Any status is fine. A crash, a sanitizer report, or a file the library wrote and
// then cannot reopen, or whose values and entries do not read back as they were written, is a
// finding: the target aborts with what differed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hvxlib/hvx.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Types PickType draws from. CreateVariable gives CHAR and UCHAR variables 1 to 4 elements and
// every other type 1.
constexpr HvxDataType TYPES[] = {INT1,  INT2,  INT4, UINT1, UINT2,  UINT4, REAL4,
                                 REAL8, EPOCH, BYTE, FLOAT, DOUBLE, CHAR,  UCHAR};
constexpr HvxEncoding ENCODINGS[] = {HOST_ENCODING, NETWORK_ENCODING,    IBMPC_ENCODING, VAX_ENCODING,
                                     SUN_ENCODING,  DECSTATION_ENCODING, SGi_ENCODING,   IBMRS_ENCODING,
                                     HP_ENCODING,   DECALPHA_ENCODING};
// Caps the requests made from one input, however long the input is.
constexpr int MAX_OPS = 48;
// Dimension sizes are drawn from 1 to this value. Indices are drawn from 0 to this value, so the
// largest index is always one past the end.
constexpr int MAX_DIM_SIZE = 4;

// What the model expects of one variable. dims and varys have one entry per dimension, and Stored
// relies on varys being at least as long as the indices.
struct Variable {
  HvxDataType type = INT4;
  HvxLong numElems = 1;
  std::vector<HvxLong> dims;
  std::vector<HvxLong> varys;
  bool recVary = true;
};

// A value position: record and dimension indices as stored (non-varying ones at 0).
using Position = std::pair<HvxLong, std::vector<HvxLong>>;

// The expected state of the file. values is indexed by kind and then variable number, and only
// numbers below 64 are tracked. attrs is the number the next new attribute is expected to get.
struct Model {
  HvxLong encoding = HOST_ENCODING;
  std::vector<HvxLong> rDims;
  std::vector<Variable> vars[2];  // [0] rVariables, [1] zVariables
  std::map<Position, Bytes> values[2][64];
  int attrs = 0;
  // (attribute, chain, entry number) -> (type, count, bytes)
  std::map<std::tuple<HvxLong, HvxLong, HvxLong>, std::tuple<HvxLong, HvxLong, Bytes>> entries;
};

// g- and r-entries of an attribute share one chain (the g/r entry numbers); z-entries have
// their own. The model keys entries by chain, named by its g- or z-item.
HvxLong Chain(HvxLong entryItem) { return entryItem == ITEM_ZENTRY ? ITEM_ZENTRY : ITEM_GENTRY; }

HvxLong VarItem(bool z) { return z ? ITEM_ZVAR : ITEM_RVAR; }

// Reals are compared as bytes only where the encoding keeps every bit pattern (VAX and
// DEC Alpha reals have no infinities or NaNs).
bool Comparable(const Model& m, HvxDataType type) {
  // EPOCH counts as a real here.
  const bool real = type == REAL4 || type == REAL8 || type == FLOAT || type == DOUBLE || type == EPOCH;
  // Example: a REAL8 variable in a VAX-encoded file is not byte-compared, while an INT4 variable
  // is compared under any encoding.
  return !real || (m.encoding != VAX_ENCODING && m.encoding != DECALPHA_ENCODING);
}

// HVX_WRITE_FUZZ_TRACE=1 prints every request and its status (for reading a finding).
bool Tracing() {
  // The environment is read once per process.
  static const bool on = std::getenv("HVX_WRITE_FUZZ_TRACE") != nullptr;
  return on;
}

void Trace(const char* what, long a, long b, long c, HvxStatus s) {
  if (Tracing()) std::fprintf(stderr, "  %s (%ld, %ld, %ld): %d\n", what, a, b, c, static_cast<int>(s));
}

// Prints and aborts, so the run records the input as a crash.
[[noreturn]] void Finding(const char* what, long a = 0, long b = 0, long c = 0) {
  std::fprintf(stderr, "hvx_write_fuzz finding: %s (%ld, %ld, %ld)\n", what, a, b, c);
  std::abort();
}

// The bytes are consumed whether or not the request that uses them succeeds, so later requests
// read the same part of the input either way.
Bytes TakeValue(InputReader& in, std::size_t n) {
  Bytes v(n);
  for (auto& b : v) b = in.Byte();
  return v;
}

HvxLong PickType(InputReader& in) { return TYPES[in.Below(std::size(TYPES))]; }

// The byte size of one value, for example three times the CHAR size for a CHAR variable of 3
// elements.
HvxLong ElementBytes(HvxDataType type, HvxLong numElems) { return HvxElementSize(type) * numElems; }

// The position a logical record and indices are stored at.
Position Stored(const Variable& v, HvxLong rec, const std::vector<HvxLong>& indices) {
  // A variable that does not vary by record stores every record at record 0, and a non-varying
  // dimension stores every index at 0. Example: recVary false, rec 3, indices {2,1} and varys
  // {VARY,NOVARY} give {0,{2,0}}.
  Position p{v.recVary ? rec : 0, indices};
  for (std::size_t k = 0; k < p.second.size(); ++k)
    if (v.varys[k] != VARY) p.second[k] = 0;
  return p;
}

// Selects value (rec, indices) of variable n of a kind.
HvxStatus SelectValue(HvxId id, bool z, HvxLong n, HvxLong rec, std::vector<HvxLong> indices) {
  // indices is taken by value, so the zero appended here leaves the caller's list alone. As in
  // every list passed here, the trailing zero means an empty list still yields a valid pointer.
  indices.push_back(0);
  const HvxLong* idx = indices.data();
  if (z)
    return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, ITEM_ZVAR_RECNUMBER, rec, ITEM_ZVAR_DIMINDICES, idx, OP_END);
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, n, ITEM_RVARS_RECNUMBER, rec, ITEM_RVARS_DIMINDICES, idx, OP_END);
}

std::vector<HvxLong> PickIndices(InputReader& in, std::size_t n) {
  std::vector<HvxLong> indices(n);
  // Below(5) gives 0 to 4, so an index can be equal to or past a dimension's size.
  for (auto& i : indices) i = static_cast<HvxLong>(in.Below(MAX_DIM_SIZE + 1));  // one past the end too
  return indices;
}

void CreateVariable(HvxId id, Model& m, InputReader& in, bool z) {
  Variable v;
  v.type = PickType(in);
  v.numElems = (v.type == CHAR || v.type == UCHAR) ? 1 + in.Below(4) : 1;
  // Three draws in four make the variable record-varying.
  v.recVary = in.Below(4) != 0;
  // A zVariable gets 0 to 3 dimensions of its own, and an rVariable takes the file's r dimensions.
  const std::size_t numDims = z ? in.Below(4) : m.rDims.size();
  if (z)
    for (std::size_t k = 0; k < numDims; ++k) v.dims.push_back(1 + in.Below(MAX_DIM_SIZE));
  else
    v.dims = m.rDims;
  for (std::size_t k = 0; k < numDims; ++k) v.varys.push_back(in.Below(4) ? VARY : NOVARY);
  std::vector<HvxLong> dims = v.dims, varys = v.varys;
  dims.push_back(0);
  varys.push_back(0);
  // The name comes from the model's current count for that kind.
  const std::string name = std::string(z ? "Z" : "R") + std::to_string(m.vars[z].size());
  HvxLong number = -1;
  HvxStatus s;
  if (z)
    s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ZVAR, name.c_str(), v.type, v.numElems,
                static_cast<HvxLong>(numDims), static_cast<const HvxLong*>(dims.data()), v.recVary ? VARY : NOVARY,
                static_cast<const HvxLong*>(varys.data()), &number, OP_END);
  else
    s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_RVAR, name.c_str(), v.type, v.numElems,
                v.recVary ? VARY : NOVARY, static_cast<const HvxLong*>(varys.data()), &number, OP_END);
  Trace(z ? "create zVariable" : "create rVariable", v.type, static_cast<long>(numDims), v.recVary, s);
  // A refused create leaves the model unchanged.
  if (HvxIsError(s)) return;
  // New variables must be numbered right after the existing ones, matching their place in the
  // model.
  if (number != static_cast<HvxLong>(m.vars[z].size())) Finding("new variable's number", z, number);
  m.vars[z].push_back(v);
}

void PutValue(HvxId id, Model& m, InputReader& in, bool z) {
  // Numbers run up to the count itself, so a number one past the last variable is also tried, with
  // v null.
  const HvxLong n = static_cast<HvxLong>(in.Below(static_cast<unsigned>(m.vars[z].size()) + 1));
  const Variable* v = n < static_cast<HvxLong>(m.vars[z].size()) ? &m.vars[z][n] : nullptr;
  const HvxLong rec = static_cast<HvxLong>(in.Below(6));
  const std::vector<HvxLong> indices = PickIndices(in, v ? v->dims.size() : 0);
  // A missing variable still consumes 8 value bytes.
  const Bytes value = TakeValue(in, v ? ElementBytes(v->type, v->numElems) : 8);
  // If the selection fails nothing is put, though the input bytes are already consumed.
  if (HvxIsError(SelectValue(id, z, n, rec, indices))) return;
  const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_PUT, z ? ITEM_ZVAR_DATA : ITEM_RVAR_DATA,
                              static_cast<const void*>(value.data()), OP_END);
  Trace(z ? "put zVariable value" : "put rVariable value", n, rec, indices.empty() ? -1 : indices[0], s);
  // Puts to missing variables, or to numbers of 64 and above, are not tracked.
  if (!v || n >= 64) return;
  const Position p = Stored(*v, rec, indices);
  // A non-negative status records the value at its stored position. Any other status drops that
  // position, so an older value there is no longer checked.
  if (s >= 0)
    m.values[z][n][p] = value;
  else
    m.values[z][n].erase(p);  // a warning may have changed the value: no longer known
}

void PutHyper(HvxId id, Model& m, InputReader& in, bool z) {
  const HvxLong n = static_cast<HvxLong>(in.Below(static_cast<unsigned>(m.vars[z].size()) + 1));
  // A number one past the last variable gets no dimensions.
  const std::size_t numDims = n < static_cast<HvxLong>(m.vars[z].size()) ? m.vars[z][n].dims.size() : 0;
  // Counts and intervals of zero are drawn too: rec 0 to 3, recCount 0 to 3, recInterval 0 to 2.
  const HvxLong rec = in.Below(4), recCount = in.Below(4), recInterval = in.Below(3);
  std::vector<HvxLong> indices = PickIndices(in, numDims), counts(numDims), intervals(numDims);
  for (auto& c : counts) c = static_cast<HvxLong>(in.Below(MAX_DIM_SIZE + 1));
  for (auto& i : intervals) i = static_cast<HvxLong>(in.Below(3));
  indices.push_back(0);
  counts.push_back(0);
  intervals.push_back(0);
  static Bytes buffer(65536);
  // Only the first 64 bytes are refreshed from the input. The rest keep what earlier calls left,
  // and start as zero.
  for (std::size_t i = 0; i < 64; ++i) buffer[i] = in.Byte();
  const HvxLong* idx = indices.data();
  const HvxLong* cnt = counts.data();
  const HvxLong* itv = intervals.data();
  if (z)
    HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, ITEM_ZVAR_RECNUMBER, rec, ITEM_ZVAR_RECCOUNT, recCount,
            ITEM_ZVAR_RECINTERVAL, recInterval, ITEM_ZVAR_DIMINDICES, idx, ITEM_ZVAR_DIMCOUNTS, cnt,
            ITEM_ZVAR_DIMINTERVALS, itv, OP_PUT, ITEM_ZVAR_HYPERDATA, static_cast<const void*>(buffer.data()), OP_END);
  else
    HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, n, ITEM_RVARS_RECNUMBER, rec, ITEM_RVARS_RECCOUNT, recCount,
            ITEM_RVARS_RECINTERVAL, recInterval, ITEM_RVARS_DIMINDICES, idx, ITEM_RVARS_DIMCOUNTS, cnt,
            ITEM_RVARS_DIMINTERVALS, itv, OP_PUT, ITEM_RVAR_HYPERDATA, static_cast<const void*>(buffer.data()), OP_END);
  // The variable's tracked values are dropped whatever the status.
  if (n < 64) m.values[z][n].clear();  // the values it wrote are not followed
}

void PutVariableItem(HvxId id, Model& m, InputReader& in, bool z) {
  const HvxLong n = static_cast<HvxLong>(in.Below(static_cast<unsigned>(m.vars[z].size()) + 1));
  Variable* v = n < static_cast<HvxLong>(m.vars[z].size()) ? &m.vars[z][n] : nullptr;
  const Bytes pad = TakeValue(in, 8);
  HvxStatus s = HVX_OK;
  // Seven cases: pad value, data spec, record variance, dimension variances, initial records,
  // extend records and name.
  const unsigned what = in.Below(7);
  switch (what) {
    case 0:
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_PADVALUE : ITEM_RVAR_PADVALUE,
                  static_cast<const void*>(pad.data()), OP_END);
      break;
    case 1: {
      const HvxLong type = PickType(in), elems = 1 + in.Below(3);
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_DATASPEC : ITEM_RVAR_DATASPEC, type,
                  elems, OP_END);
      // The model follows the new type only when the variable exists and the request did not fail.
      if (v && !HvxIsError(s)) v->type = type, v->numElems = elems;
      break;
    }
    case 2: {
      const HvxLong vary = in.Below(2) ? VARY : NOVARY;
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_RECVARY : ITEM_RVAR_RECVARY, vary,
                  OP_END);
      if (v && !HvxIsError(s)) v->recVary = vary == VARY;
      break;
    }
    case 3: {
      // The variance list has as many entries as the model's dimensions. A missing variable gets
      // an empty list.
      std::vector<HvxLong> varys(v ? v->dims.size() : 0);
      for (auto& k : varys) k = in.Below(2) ? VARY : NOVARY;
      std::vector<HvxLong> list = varys;
      list.push_back(0);
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_DIMVARYS : ITEM_RVAR_DIMVARYS,
                  static_cast<const HvxLong*>(list.data()), OP_END);
      if (v && !HvxIsError(s)) v->varys = varys;
      break;
    }
    case 4:
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_INITIALRECS : ITEM_RVAR_INITIALRECS,
                  static_cast<HvxLong>(in.Below(5)), OP_END);
      break;
    case 5:
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_EXTENDRECS : ITEM_RVAR_EXTENDRECS,
                  static_cast<HvxLong>(in.Below(5)), OP_END);
      break;
    case 6: {
      const std::string name = std::string(z ? "z" : "r") + std::to_string(in.Below(8));
      s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_PUT, z ? ITEM_ZVAR_NAME : ITEM_RVAR_NAME, name.c_str(),
                  OP_END);
      break;
    }
  }
  Trace("put variable item", z, n, what, s);
  // A new type or variance (or a refused one) leaves the written values unknown.
  (void)s;
  // After cases 1 to 3 the tracked values are cleared even when the request failed. For example, a
  // new data spec changes the value size, so old bytes could no longer be compared.
  if (n < 64 && what >= 1 && what <= 3) m.values[z][n].clear();
}

void PutEntry(HvxId id, Model& m, InputReader& in) {
  // Attribute numbers go one past the model's count, to try a missing attribute too.
  const HvxLong attr = static_cast<HvxLong>(in.Below(static_cast<unsigned>(m.attrs) + 1));
  const HvxLong item = std::array<HvxLong, 3>{ITEM_GENTRY, ITEM_RENTRY, ITEM_ZENTRY}[in.Below(3)];
  const HvxLong entry = static_cast<HvxLong>(in.Below(5));
  const HvxLong type = PickType(in);
  const HvxLong count = 1 + in.Below(4);
  const Bytes value = TakeValue(in, ElementBytes(type, count));
  // The data item sits at +5 from the entry item, and it takes the type, the count and the value
  // pointer.
  const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, attr, item, entry, OP_PUT, item + 5, type, count,
                              static_cast<const void*>(value.data()), OP_END);
  Trace("put entry", attr, item, entry, s);
  // An r-entry is keyed under the g chain, so a later g-put to the same number replaces it in the
  // model.
  const auto key = std::make_tuple(attr, Chain(item), entry);
  // Kept only when the status is non-negative and the attribute is one the model knows. Otherwise
  // the key is dropped.
  if (s >= 0 && attr < m.attrs)
    m.entries[key] = {type, count, value};
  else
    m.entries.erase(key);
}

void Delete(HvxId id, Model& m, InputReader& in) {
  const unsigned what = in.Below(3);
  if (what < 2) {  // a variable of either kind
    const bool z = what == 1;
    const HvxLong n = static_cast<HvxLong>(in.Below(static_cast<unsigned>(m.vars[z].size()) + 1));
    const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, VarItem(z), n, OP_DELETE, VarItem(z), OP_END);
    Trace("delete variable", z, n, 0, s);
    if (HvxIsError(s)) return;
    // A delete that succeeds for a number the model does not hold is a finding.
    if (n >= static_cast<HvxLong>(m.vars[z].size())) Finding("deleted a variable that is not there", z, n);
    m.vars[z].erase(m.vars[z].begin() + n);
    // Later variables move down one number; their values and entries are no longer followed.
    for (auto& values : m.values[z]) values.clear();
    const HvxLong item = z ? ITEM_ZENTRY : ITEM_GENTRY;
    // Deleting an rVariable drops every g/r-chain entry, and deleting a zVariable drops every
    // z-chain entry.
    std::erase_if(m.entries, [item](const auto& e) { return std::get<1>(e.first) == item; });
  } else {
    const HvxLong attr = static_cast<HvxLong>(in.Below(static_cast<unsigned>(m.attrs) + 1));
    const bool wholeAttribute = in.Below(2) == 0;
    if (wholeAttribute) {
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, attr, OP_DELETE, ITEM_ATTR, OP_END);
      Trace("delete attribute", attr, 0, 0, s);
      if (HvxIsError(s)) return;
      // Later attributes move down one number, so every tracked entry is dropped.
      --m.attrs;
      m.entries.clear();
    } else {
      const HvxLong item = std::array<HvxLong, 3>{ITEM_GENTRY, ITEM_RENTRY, ITEM_ZENTRY}[in.Below(3)];
      const HvxLong entry = static_cast<HvxLong>(in.Below(5));
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, attr, item, entry, OP_DELETE, item, OP_END);
      Trace("delete entry", attr, item, entry, s);
      // Only a successful delete removes the key. A refused one leaves the model as it was.
      if (!HvxIsError(s)) m.entries.erase(std::make_tuple(attr, Chain(item), entry));
    }
  }
}

void PutFileItem(HvxId id, Model& m, InputReader& in) {
  switch (in.Below(3)) {
    case 0: {
      const HvxLong encoding = ENCODINGS[in.Below(std::size(ENCODINGS))];
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_PUT, ITEM_HVX_ENCODING, encoding, OP_END);
      Trace("put encoding", encoding, 0, 0, s);
      // The encoding is followed because Comparable depends on it.
      if (!HvxIsError(s)) m.encoding = encoding;
      break;
    }
    case 1:
      // Majority and format are not modelled.
      HvxCall(OP_SELECT, ITEM_HVX, id, OP_PUT, ITEM_HVX_MAJORITY, in.Below(2) ? ROW_MAJOR : COLUMN_MAJOR, OP_END);
      break;
    case 2:
      HvxCall(OP_SELECT, ITEM_HVX, id, OP_PUT, ITEM_HVX_FORMAT, in.Below(2) ? SINGLE_FILE : MULTI_FILE, OP_END);
      break;
  }
}

// Every written value and entry, read back from the reopened file.
void CheckWritten(HvxId id, const Model& m) {
  // The buffer is static and shared by every check.
  static Bytes buffer(65536);
  for (int z = 0; z < 2; ++z) {
    for (std::size_t n = 0; n < m.vars[z].size() && n < 64; ++n) {
      const Variable& v = m.vars[z][n];
      // Variables whose reals are not byte-compared are skipped whole.
      if (!Comparable(m, v.type)) continue;
      for (const auto& [position, value] : m.values[z][n]) {
        const HvxLong num = static_cast<HvxLong>(n);
        // The position was written before, so failing to select it is a finding.
        if (HvxIsError(SelectValue(id, z, num, position.first, position.second)))
          Finding("selecting a written value", z, num, position.first);
        // The first 64 bytes are filled with 0xA5 before each read, so a read that writes nothing
        // does not match the bytes left from the previous value.
        std::fill(buffer.begin(), buffer.begin() + 64, 0xA5);
        const HvxStatus s =
            HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, z ? ITEM_ZVAR_DATA : ITEM_RVAR_DATA, buffer.data(), OP_END);
        if (HvxIsError(s)) Finding("reading a written value", z, num, s);
        // Only the value's own length is compared.
        if (!std::equal(value.begin(), value.end(), buffer.begin()))
          Finding("a written value reads back different", z, num, position.first);
      }
    }
  }
  for (const auto& [key, entry] : m.entries) {
    const auto& [attr, item, number] = key;
    const auto& [type, count, value] = entry;
    HvxLong gotType = 0, gotCount = 0;
    // item is the chain's g or z item, so r-entries are read back through the g item of their
    // shared chain.
    const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, attr, item, number, OP_GET, item + 2, &gotType,
                                item + 3, &gotCount, item + 5, buffer.data(), OP_END);
    if (HvxIsError(s)) Finding("reading a written entry", attr, item, s);
    if (gotType != type || gotCount != count) Finding("a written entry's type or count differs", attr, item, number);
    // Type and count are always checked, and the bytes only for comparable types.
    if (Comparable(m, type) && !std::equal(value.begin(), value.end(), buffer.begin()))
      Finding("a written entry reads back different", attr, item, number);
  }
}

// Reads every variable's records (a few) and every attribute entry; statuses do not matter.
void ReadEverything(HvxId id) {
  static Bytes buffer(65536);
  HvxLong nr = 0, nz = 0, na = 0, rNumDims = 0;
  HvxLong rDims[HVX_MAX_DIMS] = {};
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_NUMRVARS, &nr, ITEM_HVX_NUMZVARS, &nz, ITEM_HVX_NUMATTRS, &na,
          ITEM_RVARS_NUMDIMS, &rNumDims, ITEM_RVARS_DIMSIZES, rDims, OP_END);
  for (int z = 0; z < 2; ++z) {
    for (HvxLong n = 0; n < (z ? nz : nr) && n < 64; ++n) {
      // An rVariable keeps the file's r dimensions, because only zVariables ask for their own.
      HvxLong maxRec = -1, numDims = rNumDims;
      HvxLong sizes[HVX_MAX_DIMS] = {};
      std::copy(rDims, rDims + HVX_MAX_DIMS, sizes);
      if (z)
        HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_GET, ITEM_ZVAR_MAXREC, &maxRec, ITEM_ZVAR_NUMDIMS, &numDims,
                ITEM_ZVAR_DIMSIZES, sizes, ITEM_ZVAR_PADVALUE, buffer.data(), OP_END);
      else
        HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, n, OP_GET, ITEM_RVAR_MAXREC, &maxRec, ITEM_RVAR_PADVALUE,
                buffer.data(), OP_END);
      const HvxLong zeros[HVX_MAX_DIMS] = {}, ones[HVX_MAX_DIMS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
      // Records 0 to maxRec+1, one past the last, capped at 8. A maxRec of -1 reads record 0 only.
      for (HvxLong rec = 0; rec <= maxRec + 1 && rec < 8; ++rec) {
        if (z)
          HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR_RECNUMBER, rec, ITEM_ZVAR_RECCOUNT, 1, ITEM_ZVAR_RECINTERVAL, 1,
                  ITEM_ZVAR_DIMINDICES, zeros, ITEM_ZVAR_DIMCOUNTS, static_cast<const HvxLong*>(sizes),
                  ITEM_ZVAR_DIMINTERVALS, ones, OP_GET, ITEM_ZVAR_HYPERDATA, buffer.data(), OP_END);
        else
          HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVARS_RECNUMBER, rec, ITEM_RVARS_RECCOUNT, 1, ITEM_RVARS_RECINTERVAL, 1,
                  ITEM_RVARS_DIMINDICES, zeros, ITEM_RVARS_DIMCOUNTS, static_cast<const HvxLong*>(sizes),
                  ITEM_RVARS_DIMINTERVALS, ones, OP_GET, ITEM_RVAR_HYPERDATA, buffer.data(), OP_END);
      }
    }
  }
  for (HvxLong a = 0; a < na && a < 64; ++a) {
    for (HvxLong item : {ITEM_GENTRY, ITEM_RENTRY, ITEM_ZENTRY}) {
      // Entries 0 to 5 are tried, one past the 0 to 4 that PutEntry and Delete use.
      for (HvxLong e = 0; e < 6; ++e) {
        HvxLong count = 0;
        if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, a, item, e, OP_GET, item + 3, &count, OP_END)))
          continue;
        // Data is read only for a count from 1 to 4096.
        if (count > 0 && count <= 4096) HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, item + 5, buffer.data(), OP_END);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The folder is emptied and made again for every input, so no earlier file is reopened.
  const std::string folder = WorkPath("w");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directory(folder);
  const std::string name = folder + "/W";

  InputReader in(data, size);
  Model m;
  // The file gets 0 to 2 r dimensions of size 1 to 4. The list is zero-terminated like the others.
  const std::size_t numRDims = in.Below(3);
  for (std::size_t k = 0; k < numRDims; ++k) m.rDims.push_back(1 + in.Below(MAX_DIM_SIZE));
  std::vector<HvxLong> dims = m.rDims;
  dims.push_back(0);
  HvxId id = nullptr;
  // If the file cannot be created, the input ends here with the folder cleared.
  if (HvxIsError(HvxCall(OP_CREATE, ITEM_HVX, name.c_str(), static_cast<HvxLong>(numRDims),
                         static_cast<const HvxLong*>(dims.data()), &id, OP_END))) {
    ClearWorkDir();
    return 0;
  }
  // The model starts from the encoding the new file reports.
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_ENCODING, &m.encoding, OP_END);

  // Stops after MAX_OPS requests or when the input runs out.
  for (int op = 0; op < MAX_OPS && in.Left() > 0; ++op) {
    switch (in.Below(10)) {
      case 0: CreateVariable(id, m, in, false); break;
      case 1: CreateVariable(id, m, in, true); break;
      case 2: PutValue(id, m, in, false); break;
      case 3: PutValue(id, m, in, true); break;
      // The kind for hyper puts and variable items is taken from one more draw.
      case 4: PutHyper(id, m, in, in.Below(2) == 1); break;
      case 5: PutVariableItem(id, m, in, in.Below(2) == 1); break;
      case 6: {
        const std::string attr = "A" + std::to_string(in.Below(8));
        HvxLong number = -1;
        const HvxLong scope = in.Below(2) ? GLOBAL_SCOPE : VARIABLE_SCOPE;
        const HvxStatus s =
            HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ATTR, attr.c_str(), scope, &number, OP_END);
        Trace("create attribute", number, scope, 0, s);
        if (!HvxIsError(s)) {
          // Attributes must be numbered in creation order after the existing ones.
          if (number != m.attrs) Finding("new attribute's number", number, m.attrs);
          ++m.attrs;
        }
        break;
      }
      case 7: PutEntry(id, m, in); break;
      case 8: Delete(id, m, in); break;
      case 9: PutFileItem(id, m, in); break;
    }
  }
  // The encoding is read again after all requests, since it decides which reals CheckWritten
  // compares.
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_ENCODING, &m.encoding, OP_END);
  const HvxStatus closed = HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  // A failed close is not a finding, and the input ends without reopening.
  if (HvxIsError(closed)) {
    ClearWorkDir();
    return 0;
  }

  const HvxStatus opened = HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), &id, OP_END);
  // A file that was created and closed without error must open again.
  if (HvxIsError(opened)) Finding("the written file does not open", opened);
  CheckWritten(id, m);
  ReadEverything(id);
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  ClearWorkDir();
  return 0;
}
