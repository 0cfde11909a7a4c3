// Files written by an independent writer of the format, changed through the library and
// closed: everything that was not changed reads back exactly as before, in both forms and
// both writable encodings.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion.h"
#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"
#include "write_test_util.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

namespace fs = std::filesystem;

// One attribute entry as read back: data type, element count and the raw value bytes. The
// defaulted == lets whole attribute maps be compared with a single EXPECT_EQ.
struct Entry {
  HvxLong type = 0, numElems = 0;
  Bytes value;
  bool operator==(const Entry&) const = default;
};

// Everything a reader sees of a file: every value of every record of every zVariable, and
// every attribute with its entries.
struct Snapshot {
  std::map<std::string, Bytes> values;  // per variable, records one after another
  // Highest record number per variable. Take reads records 0 through this value, so a value below
  // 0 reads no records.
  std::map<std::string, HvxLong> maxRec;
  std::map<std::string, std::map<std::pair<int, HvxLong>, Entry>> attrs;  // (chain, number)
};

// Reads the whole visible content through the public call interface. First it takes the zVariable
// and attribute counts. Each zVariable is then read record by record in slabs along its first
// dimension, and every existing gEntry and zEntry of every attribute is collected. Reads use
// EXPECT rather than ASSERT, so one failed read is reported and the snapshot still gets filled,
// with zeros in place of the failed part.
Snapshot Take(HvxId id) {
  Snapshot s;
  HvxLong nz = 0, na = 0;
  EXPECT_EQ(GetLong(id, ITEM_HVX_NUMZVARS, &nz), HVX_OK);
  EXPECT_EQ(GetLong(id, ITEM_HVX_NUMATTRS, &na), HVX_OK);
  for (HvxLong n = 0; n < nz; ++n) {
    char name[HVX_NAME_MAX + 1] = {};
    HvxLong type = 0, elems = 0, dims = 0, maxRec = 0;
    HvxLong sizes[HVX_MAX_DIMS] = {};
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_GET, ITEM_ZVAR_NAME, name, ITEM_ZVAR_DATATYPE, &type,
                      ITEM_ZVAR_NUMELEMS, &elems, ITEM_ZVAR_NUMDIMS, &dims, ITEM_ZVAR_DIMSIZES, sizes, ITEM_ZVAR_MAXREC,
                      &maxRec, OP_END),
              HVX_OK);
    s.maxRec[name] = maxRec;
    // One slab per record and index of the first dimension.
    std::vector<HvxLong> idx(static_cast<std::size_t>(dims) + 1, 0), cnt(sizes, sizes + dims), itv(idx.size(), 1);
    cnt.push_back(0);
    // A count of 1 on the first dimension makes each read cover one index of it and the full
    // extent of all other dimensions.
    if (dims > 0) cnt[0] = 1;
    // Slab bytes are element size × elements × the sizes of dimensions 1 and up. For example,
    // REAL4 with 1 element and sizes {180, 360} gives 4 × 360 = 1440 bytes per slab and 180 slabs
    // per record.
    HvxLong slab = ElementSize(type) * elems;
    for (HvxLong d = 1; d < dims; ++d) slab *= sizes[d];
    Bytes& all = s.values[name];
    for (HvxLong r = 0; r <= maxRec; ++r) {
      // A variable without dimensions is read as one slab per record.
      for (HvxLong i = 0; i < (dims > 0 ? sizes[0] : 1); ++i) {
        idx[0] = i;
        Bytes part(static_cast<std::size_t>(slab));
        EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, ITEM_ZVAR_RECNUMBER, r, ITEM_ZVAR_DIMINDICES,
                          static_cast<const HvxLong*>(idx.data()), ITEM_ZVAR_DIMCOUNTS,
                          static_cast<const HvxLong*>(cnt.data()), ITEM_ZVAR_DIMINTERVALS,
                          static_cast<const HvxLong*>(itv.data()), OP_GET, ITEM_ZVAR_HYPERDATA, part.data(), OP_END),
                  HVX_OK);
        // Appending in record order, then index order, lays the records out one after another,
        // which the test relies on to split off one record's bytes.
        all.insert(all.end(), part.begin(), part.end());
      }
    }
  }
  for (HvxLong a = 0; a < na; ++a) {
    char name[HVX_NAME_MAX + 1] = {};
    HvxLong maxGr = -1, maxZ = -1;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, a, OP_GET, ITEM_ATTR_NAME, name, ITEM_ATTR_MAXGENTRY, &maxGr,
                      ITEM_ATTR_MAXZENTRY, &maxZ, OP_END),
              HVX_OK);
    // Chain 0 is the gEntry side and chain 1 the zEntry side, matching the first half of the map
    // key.
    for (int chain = 0; chain < 2; ++chain) {
      const HvxLong select = chain == 0 ? ITEM_GENTRY : ITEM_ZENTRY;
      const HvxLong exist = chain == 0 ? ITEM_GENTRY_EXISTENCE : ITEM_ZENTRY_EXISTENCE;
      for (HvxLong e = 0; e <= (chain == 0 ? maxGr : maxZ); ++e) {
        // Entry numbers can have gaps up to the maximum, so numbers that do not exist are skipped
        // rather than read.
        if (HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, a, OP_CONFIRM, exist, e, OP_END) != HVX_OK) continue;
        Entry entry;
        const HvxLong typeItem = chain == 0 ? ITEM_GENTRY_DATATYPE : ITEM_ZENTRY_DATATYPE;
        const HvxLong elemItem = chain == 0 ? ITEM_GENTRY_NUMELEMS : ITEM_ZENTRY_NUMELEMS;
        const HvxLong dataItem = chain == 0 ? ITEM_GENTRY_DATA : ITEM_ZENTRY_DATA;
        EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, a, select, e, OP_GET, typeItem, &entry.type, elemItem,
                          &entry.numElems, OP_END),
                  HVX_OK);
        // The value buffer is sized from the type and count read just above, before the data call
        // fills it.
        entry.value.resize(static_cast<std::size_t>(ElementSize(entry.type) * entry.numElems));
        EXPECT_EQ(
            HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, a, select, e, OP_GET, dataItem, entry.value.data(), OP_END),
            HVX_OK);
        s.attrs[name][{chain, e}] = entry;
      }
    }
  }
  return s;
}

// Parameterized on the base name of a shared data set.
class RealDataWrite : public ::testing::TestWithParam<const char*> {};

TEST_P(RealDataWrite, ChangesKeepEverythingElse) {
  const std::string source = SharedDataDir();
  ASSERT_TRUE(fs::exists(source + "/" + GetParam() + ".hvx")) << source;
  TempDir dir;
  for (const auto& e : fs::directory_iterator(source)) {
    const std::string file = e.path().filename().string();
    // Copies every file whose name starts with the base name and a dot, so any files that come
    // with the main file go along with it.
    if (file.rfind(std::string(GetParam()) + ".", 0) != 0) continue;
    fs::copy_file(e.path(), dir.File(file));
    // The copies are made owner-writable because the library must write the files in place.
    fs::permissions(dir.File(file), fs::perms::owner_read | fs::perms::owner_write);
  }
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(dir.File(GetParam()), &id), HVX_OK);
  // The expected snapshot is taken from the freshly opened copy, before any change.
  Snapshot expected = Take(id);

  // Change one value of the first variable, give it a pad value (its VarRecord grows and
  // moves), add a record past the last one, and add an attribute with an entry.
  char name[HVX_NAME_MAX + 1] = {};
  HvxLong maxRec = 0, type = 0;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, OP_GET, ITEM_ZVAR_NAME, name, ITEM_ZVAR_MAXREC, &maxRec,
                    ITEM_ZVAR_DATATYPE, &type, OP_END),
            HVX_OK);
  // The float writes below are 4 bytes wide, so the first variable must be REAL4.
  ASSERT_EQ(type, REAL4);
  const float changed = 123.5f, pad = -7.25f;
  const HvxLong index[HVX_MAX_DIMS] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 0, ITEM_ZVAR_DIMINDICES, index, OP_PUT,
                    ITEM_ZVAR_DATA, &changed, ITEM_ZVAR_PADVALUE, &pad, OP_END),
            HVX_OK);
  Bytes& values = expected.values[name];
  std::memcpy(values.data(), &changed, 4);  // index 0 of record 0, in the host decoding
  // Records are all the same size, so the byte count divided by the record count gives one record.
  // For example, 1440 × 180 × 3 bytes over 3 records gives 259200.
  const std::size_t recordBytes = values.size() / static_cast<std::size_t>(maxRec + 1);
  const HvxLong next = maxRec + 1;
  // Only a record-varying variable gets a new record. For a NOVARY one, the expected values stay
  // as they are.
  const bool recVary = ZLong(id, 0, ITEM_ZVAR_RECVARY) != NOVARY;
  if (recVary) {
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, next, ITEM_ZVAR_DIMINDICES, index,
                      OP_PUT, ITEM_ZVAR_DATA, &changed, OP_END),
              HVX_OK);
    // The expected new record holds the pad value everywhere except index 0, which was written
    // with the changed value.
    Bytes added(recordBytes);
    // Steps by 4 because the variable is REAL4.
    for (std::size_t i = 0; i < added.size(); i += 4) std::memcpy(&added[i], &pad, 4);
    std::memcpy(added.data(), &changed, 4);
    values.insert(values.end(), added.begin(), added.end());
    expected.maxRec[name] = next;
  }
  HvxLong attr = -1;
  // Creates the global attribute HISTORY, selects its gEntry 0 and puts 7 CHAR elements in one
  // call.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_CREATE, ITEM_ATTR, "HISTORY", GLOBAL_SCOPE, &attr, OP_SELECT,
                    ITEM_GENTRY, 0, OP_PUT, ITEM_GENTRY_DATA, CHAR, 7, "changed", OP_END),
            HVX_OK);
  expected.attrs["HISTORY"][{0, 0}] = Entry{CHAR, 7, Bytes{'c', 'h', 'a', 'n', 'g', 'e', 'd'}};
  // Closing writes everything out, so the reopen below sees only what reached the file.
  ASSERT_EQ(CloseHvx(id), HVX_OK);

  ASSERT_EQ(OpenHvx(dir.File(GetParam()), &id), HVX_OK);
  const Snapshot got = Take(id);
  EXPECT_EQ(got.maxRec, expected.maxRec);
  EXPECT_EQ(got.attrs, expected.attrs);
  for (const auto& [var, bytes] : expected.values) {
    const Bytes& have = got.values.at(var);
    ASSERT_EQ(have.size(), bytes.size()) << var;
    // mismatch reports the first differing byte instead of printing whole buffers. The sizes are
    // asserted equal first, so it stays in range.
    const auto diff = std::mismatch(have.begin(), have.end(), bytes.begin());
    EXPECT_TRUE(diff.first == have.end()) << var << " differs from byte " << (diff.first - have.begin());
  }
  float stored = 0;
  // The pad value read back shows that the grown and moved VarRecord kept it.
  EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_PADVALUE, &stored), HVX_OK);
  EXPECT_EQ(stored, pad);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

INSTANTIATE_TEST_SUITE_P(SharedData, RealDataWrite, ::testing::Values("coads", "etopo60", "winds"));

}  // namespace
