// Short forms of the requests the write-side tests repeat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"

// Creates a file with the rVariable dimensions; the handle, or null on failure.
inline HvxId CreateHvx(const std::string& name, std::vector<HvxLong> dims = {}) {
  HvxId id = nullptr;
  // The count passed to the call is dims.size() - 1, so the appended zero is never counted; with
  // no dimensions, {} becomes {0} and the call gets a count of 0 with a pointer that is still
  // valid.
  dims.push_back(0);  // keeps the array non-empty
  const HvxStatus s = HvxCall(OP_CREATE, ITEM_HVX, name.c_str(), static_cast<HvxLong>(dims.size() - 1),
                              static_cast<const HvxLong*>(dims.data()), &id, OP_END);
  EXPECT_EQ(s, HVX_OK) << name;
  // A failed create has already been reported through EXPECT_EQ with the file name, so the caller
  // gets null and the test goes on.
  return s == HVX_OK ? id : nullptr;
}

// One zVariable's creation request; by default it holds a single REAL4 element per value and
// varies by record.
struct ZVarDef {
  std::string name;
  HvxDataType type = REAL4;
  HvxLong numElems = 1;
  std::vector<HvxLong> dims;
  bool recVary = true;
  std::vector<HvxLong> varys;  // empty: every dimension varies
};

inline HvxStatus CreateZVar(HvxId id, const ZVarDef& d, HvxLong* number) {
  std::vector<HvxLong> dims = d.dims, varys = d.varys;
  // An empty varys list means every dimension varies; for example, dims {2, 3} gives {VARY, VARY}.
  if (varys.empty()) varys.assign(dims.size(), VARY);
  // Both arrays get a trailing zero so that data() is usable even for a variable with no
  // dimensions; the count passed is d.dims.size(), so these zeros are never counted.
  dims.push_back(0);
  varys.push_back(0);
  return HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ZVAR, d.name.c_str(), d.type, d.numElems,
                 static_cast<HvxLong>(d.dims.size()), static_cast<const HvxLong*>(dims.data()),
                 d.recVary ? VARY : NOVARY, static_cast<const HvxLong*>(varys.data()), number, OP_END);
}

inline HvxLong NewZVar(HvxId id, const ZVarDef& d) {
  // The number starts at -1, which is what the caller gets back if the call does not set it.
  HvxLong n = -1;
  EXPECT_EQ(CreateZVar(id, d, &n), HVX_OK) << d.name;
  return n;
}

// No dimension count or sizes are passed for an rVariable, only its varys, padded with a zero for
// the same reason as in CreateZVar.
inline HvxStatus CreateRVar(HvxId id, const std::string& name, HvxDataType type, HvxLong numElems, bool recVary,
                            std::vector<HvxLong> varys, HvxLong* number) {
  varys.push_back(0);
  return HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_RVAR, name.c_str(), type, numElems, recVary ? VARY : NOVARY,
                 static_cast<const HvxLong*>(varys.data()), number, OP_END);
}

inline HvxStatus SetFormat(HvxId id, HvxLong format) {
  return HvxCall(OP_SELECT, ITEM_HVX, id, OP_PUT, ITEM_HVX_FORMAT, format, OP_END);
}

// Selects zVariable n and a hyper-rectangle of it (record number, count, interval and per
// dimension index, count, interval).
inline HvxStatus SelectZHyper(HvxId id, HvxLong n, HvxLong rec, HvxLong recCount, HvxLong recInterval,
                              std::vector<HvxLong> indices, std::vector<HvxLong> counts,
                              std::vector<HvxLong> intervals) {
  // Each array is padded with a zero so that data() stays usable for a variable with no
  // dimensions; no count is passed with them.
  indices.push_back(0);
  counts.push_back(0);
  intervals.push_back(0);
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, ITEM_ZVAR_RECNUMBER, rec, ITEM_ZVAR_RECCOUNT, recCount,
                 ITEM_ZVAR_RECINTERVAL, recInterval, ITEM_ZVAR_DIMINDICES, static_cast<const HvxLong*>(indices.data()),
                 ITEM_ZVAR_DIMCOUNTS, static_cast<const HvxLong*>(counts.data()), ITEM_ZVAR_DIMINTERVALS,
                 static_cast<const HvxLong*>(intervals.data()), OP_END);
}

// Whole records rec .. rec + count - 1 of zVariable n, with every dimension whole.
inline HvxStatus SelectZRecords(HvxId id, HvxLong n, HvxLong rec, HvxLong count, const std::vector<HvxLong>& dims) {
  // Every index is 0, every count is the dimension's size and every interval is 1; for example,
  // dims {1000} gives index {0}, count {1000} and interval {1}.
  return SelectZHyper(id, n, rec, count, 1, std::vector<HvxLong>(dims.size(), 0), dims,
                      std::vector<HvxLong>(dims.size(), 1));
}

// The write uses the hyper-rectangle selected before it, so values must hold the record count
// times the product of the dimension counts.
inline HvxStatus PutZHyper(HvxId id, HvxLong n, const void* values) {
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_HYPERDATA, values, OP_END);
}
inline HvxStatus GetZHyper(HvxId id, HvxLong n, void* values) {
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_GET, ITEM_ZVAR_HYPERDATA, values, OP_END);
}

inline HvxLong ZLong(HvxId id, HvxLong n, HvxLong item) {
  // The -99 is what the caller sees if the get fails, and the failure is also reported.
  HvxLong v = -99;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_GET, item, &v, OP_END), HVX_OK);
  return v;
}

// A big-endian 32-bit field of a byte image.
inline std::int32_t BE32(const Bytes& b, std::size_t at) {
  // b.at throws when fewer than four bytes follow at; bytes 00 00 01 02 give 258, and FF FF FF FF
  // give -1 after the conversion to signed.
  return static_cast<std::int32_t>((std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) |
                                   (std::uint32_t{b.at(at + 2)} << 8) | std::uint32_t{b.at(at + 3)});
}
