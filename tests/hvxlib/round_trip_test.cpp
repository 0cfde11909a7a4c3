// Files written through every writing path (hyper-rectangles whole and with intervals, single
// values, sequential values, whole records of several variables, entries of every scope), for
// every data type, in both forms, both majorities and both writable encodings, read back
// through the library before and after closing: every value must come back as written.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "conversion.h"
#include "descriptors.h"
#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"
#include "write_test_util.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

// Every variable has shape 3 x 4, and the test writes all 10 records, 0 to 9.
constexpr HvxLong ROWS = 3, COLS = 4, RECORDS = 10;
const std::vector<HvxLong> DIMS = {ROWS, COLS};

// One value of the data type in host form, made from a number.
Bytes HostValue(HvxDataType type, HvxLong numElems, double x) {
  // Element e is built from x + e and reduced to fit its type. For INT1 with x = 123, 123 % 100
  // gives 23. For CHAR with x = 27, 'A' + 1 gives 'B'. Types that no case names, such as REAL8,
  // EPOCH and DOUBLE, get the double v / 7.
  Bytes out;
  // Appends the raw bytes of v, so the value is in the host's byte order.
  auto put = [&out](const auto& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  };
  for (HvxLong e = 0; e < numElems; ++e) {
    const double v = x + e;
    switch (type) {
      case INT1: put(static_cast<std::int8_t>(static_cast<long>(v) % 100)); break;
      case UINT1:
      case BYTE: put(static_cast<std::uint8_t>(static_cast<long>(v) % 250)); break;
      case CHAR:
      case UCHAR: put(static_cast<char>('A' + static_cast<long>(v) % 26)); break;
      case INT2: put(static_cast<std::int16_t>(-v)); break;
      case UINT2: put(static_cast<std::uint16_t>(v)); break;
      case INT4: put(static_cast<std::int32_t>(-v * 1000)); break;
      case UINT4: put(static_cast<std::uint32_t>(v * 100000)); break;
      case REAL4:
      case FLOAT: put(static_cast<float>(v / 3)); break;
      default: put(v / 7); break;
    }
  }
  return out;
}

// The model of what the file should hold for one variable.
struct Var {
  VarKind kind;
  HvxLong number;
  HvxDataType type;
  HvxLong numElems;
  std::size_t valueSize;
  // Each record has ROWS * COLS values indexed i * COLS + j, whatever the file's majority.
  std::map<HvxLong, std::vector<Bytes>> records;  // values in index order (row by row)

  // Character types are padded with blanks, other types with zero bytes. This is what the model
  // expects from values that were never written.
  Bytes Pad() const { return Bytes(valueSize, type == CHAR || type == UCHAR ? ' ' : 0); }
  std::vector<Bytes>& Record(HvxLong r) {
    auto it = records.find(r);
    // The first touch of a record fills all 12 of its values with Pad().
    if (it == records.end()) it = records.emplace(r, std::vector<Bytes>(ROWS * COLS, Pad())).first;
    return it->second;
  }
};

using Param = std::tuple<bool /*single-file*/, bool /*row majority*/, HvxEncoding>;

class RoundTrip : public ::testing::TestWithParam<Param> {
 protected:
  bool singleFile() const { return std::get<0>(GetParam()); }
  bool rowMajor() const { return std::get<1>(GetParam()); }
  HvxEncoding encoding() const { return std::get<2>(GetParam()); }

  // Position in a hyper buffer of counts c0 x c1 of the chosen pair (k0, k1).
  std::size_t BufferIndex(HvxLong k0, HvxLong k1, HvxLong c0, HvxLong c1) const {
    // In a 2 x 2 box, pair (1, 0) sits at 1 * 2 + 0 = 2 in row majority and at 0 * 2 + 1 = 1 in
    // column majority.
    return static_cast<std::size_t>(rowMajor() ? k0 * c1 + k1 : k1 * c0 + k0);
  }

  HvxStatus Select(const Var& v, HvxLong rec, HvxLong rc, HvxLong ri, std::vector<HvxLong> idx,
                   std::vector<HvxLong> cnt, std::vector<HvxLong> itv) {
    // zVariables keep their own selection through the SelectZHyper helper. rVariables set the
    // shared rVariable record and dimension items in the same request.
    if (v.kind == VarKind::Z) return SelectZHyper(id_, v.number, rec, rc, ri, idx, cnt, itv);
    return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, v.number, ITEM_RVARS_RECNUMBER, rec, ITEM_RVARS_RECCOUNT, rc,
                   ITEM_RVARS_RECINTERVAL, ri, ITEM_RVARS_DIMINDICES, static_cast<const HvxLong*>(idx.data()),
                   ITEM_RVARS_DIMCOUNTS, static_cast<const HvxLong*>(cnt.data()), ITEM_RVARS_DIMINTERVALS,
                   static_cast<const HvxLong*>(itv.data()), OP_END);
  }
  HvxStatus Put(const Var& v, HvxLong zItem, HvxLong rItem, const void* buffer) {
    if (v.kind == VarKind::Z)
      return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, v.number, OP_PUT, zItem, buffer, OP_END);
    return HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, v.number, OP_PUT, rItem, buffer, OP_END);
  }

  double Seed(const Var& v, HvxLong r, HvxLong flat) const {
    // The rVariable offset of 500 keeps r3 and z3 apart. For z3, record 5, flat 6: 3 * 37 + 5 * 11
    // + 6 = 172.
    return static_cast<double>((v.kind == VarKind::R ? 500 : 0) + v.number * 37 + r * 11 + flat);
  }

  // A hyper write of records rec, rec + ri, ... of the box (i0, j0) + counts and intervals.
  void WriteBox(Var& v, HvxLong rec, HvxLong rc, HvxLong ri, HvxLong i0, HvxLong j0, HvxLong c0, HvxLong c1, HvxLong v0,
                HvxLong v1) {
    // The buffer holds rc records of c0 * c1 values, one record after another.
    Bytes buffer(v.valueSize * static_cast<std::size_t>(rc * c0 * c1));
    for (HvxLong k = 0; k < rc; ++k) {
      const HvxLong r = rec + k * ri;
      for (HvxLong a = 0; a < c0; ++a) {
        for (HvxLong b = 0; b < c1; ++b) {
          // The flat index lies in the full record, in row order. For box (1, 0) with intervals
          // (1, 2), a = 1 and b = 1 give 2 * 4 + 2 = 10.
          const HvxLong flat = (i0 + a * v0) * COLS + (j0 + b * v1);
          const Bytes value = HostValue(v.type, v.numElems, Seed(v, r, flat));
          v.Record(r)[static_cast<std::size_t>(flat)] = value;
          // The record block comes first, then the value's place in the box, in the file's
          // majority.
          const std::size_t at = (static_cast<std::size_t>(k * c0 * c1) + BufferIndex(a, b, c0, c1)) * v.valueSize;
          std::copy(value.begin(), value.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
    }
    // The selection must be stored before OP_PUT, which reads it.
    ASSERT_EQ(Select(v, rec, rc, ri, {i0, j0}, {c0, c1}, {v0, v1}), HVX_OK);
    ASSERT_EQ(Put(v, ITEM_ZVAR_HYPERDATA, ITEM_RVAR_HYPERDATA, buffer.data()), HVX_OK);
  }

  // Physical record r of the variable in the file's majority, from the model.
  Bytes RecordBytes(Var& v, HvxLong r) {
    // The model's values are reordered into the file's majority. The result matches a whole-record
    // hyper read and the packed record writes.
    Bytes out(v.valueSize * ROWS * COLS);
    for (HvxLong i = 0; i < ROWS; ++i) {
      for (HvxLong j = 0; j < COLS; ++j) {
        const Bytes& value = v.Record(r)[static_cast<std::size_t>(i * COLS + j)];
        std::copy(value.begin(), value.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(BufferIndex(i, j, ROWS, COLS) * v.valueSize));
      }
    }
    return out;
  }

  void CheckAll() {
    for (Var& v : vars_) {
      SCOPED_TRACE(testing::Message() << (v.kind == VarKind::R ? "r" : "z") << v.number << " type " << v.type);
      // All 10 records are read in one hyper read: the whole 3 x 4 box, record interval 1.
      Bytes got(v.valueSize * ROWS * COLS * RECORDS);
      ASSERT_EQ(Select(v, 0, RECORDS, 1, {0, 0}, DIMS, {1, 1}), HVX_OK);
      const HvxStatus s = v.kind == VarKind::Z ? GetZHyper(id_, v.number, got.data())
                                               : HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, v.number, OP_GET,
                                                         ITEM_RVAR_HYPERDATA, got.data(), OP_END);
      ASSERT_EQ(s, HVX_OK);
      for (HvxLong r = 0; r < RECORDS; ++r) {
        // The expected record is built in the file's majority, so it can be compared byte for
        // byte.
        const Bytes expected = RecordBytes(v, r);
        const Bytes record(got.begin() + static_cast<std::ptrdiff_t>(r * expected.size()),
                           got.begin() + static_cast<std::ptrdiff_t>((r + 1) * expected.size()));
        EXPECT_EQ(record, expected) << "record " << r;
      }
    }
    for (const auto& [place, value] : entries_) {
      const auto& [attr, item, number] = place;
      Bytes got(value.size());
      const HvxLong select = item == ITEM_ZENTRY_DATA ? ITEM_ZENTRY : ITEM_GENTRY;
      EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, select, number, OP_GET, item, got.data(), OP_END),
                HVX_OK);
      EXPECT_EQ(got, value) << "attribute " << attr << " entry " << number;
    }
  }

  TempDir dir_;
  HvxId id_ = nullptr;
  std::vector<Var> vars_;
  // Keyed by attribute number, data item and entry number. The item is either ITEM_ZENTRY_DATA or
  // ITEM_GENTRY_DATA.
  std::map<std::tuple<HvxLong, HvxLong, HvxLong>, Bytes> entries_;
};

TEST_P(RoundTrip, EveryPathEveryTypeReadsBackUnchanged) {
  id_ = CreateHvx(dir_.File("trip"), DIMS);
  ASSERT_NE(id_, nullptr);
  // Form, majority and encoding are set before any variable or value exists.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_HVX_FORMAT, singleFile() ? SINGLE_FILE : MULTI_FILE,
                    ITEM_HVX_MAJORITY, rowMajor() ? ROW_MAJOR : COLUMN_MAJOR, ITEM_HVX_ENCODING, encoding(), OP_END),
            HVX_OK);
  const HvxDataType types[] = {INT1,  INT2,  INT4, UINT1, UINT2,  UINT4, REAL4,
                               REAL8, EPOCH, BYTE, FLOAT, DOUBLE, CHAR,  UCHAR};
  for (HvxDataType t : types) {
    // CHAR values carry 3 elements, to test values of more than one element.
    const HvxLong elems = t == CHAR ? 3 : 1;
    Var v{VarKind::Z, NewZVar(id_, {"z" + std::to_string(t), t, elems, DIMS}), t,
          elems,      static_cast<std::size_t>(ElementSize(t) * elems),        {}};
    vars_.push_back(v);
  }
  for (HvxDataType t : {INT2, REAL8}) {
    HvxLong n = -1;
    // Two rVariables that vary in both dimensions, so every rVariable record has 12 values.
    ASSERT_EQ(CreateRVar(id_, "r" + std::to_string(t), t, 1, true, {VARY, VARY}, &n), HVX_OK);
    vars_.push_back({VarKind::R, n, t, 1, static_cast<std::size_t>(ElementSize(t)), {}});
  }

  for (Var& v : vars_) {
    // Records 0 and 1 as two whole boxes in one write.
    WriteBox(v, 0, 2, 1, 0, 0, ROWS, COLS, 1, 1);  // records 0 and 1 whole, in one piece
    // Records 3 and 5 (count 2, interval 2), rows 1 and 2, columns 0 and 2 (interval 2).
    WriteBox(v, 3, 2, 2, 1, 0, 2, 2, 1, 2);        // records 3 and 5, rows 1-2, columns 0 and 2
    // One value at record 7, indices (2, 3).
    const HvxLong idx[] = {2, 3};
    const Bytes one = HostValue(v.type, v.numElems, Seed(v, 7, 11));
    // Flat index 11 is 2 * 4 + 3.
    v.Record(7)[11] = one;
    if (v.kind == VarKind::Z) {
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, v.number, ITEM_ZVAR_RECNUMBER, 7, ITEM_ZVAR_DIMINDICES,
                        idx, OP_PUT, ITEM_ZVAR_DATA, one.data(), OP_END),
                HVX_OK);
    } else {
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, v.number, ITEM_RVARS_RECNUMBER, 7, ITEM_RVARS_DIMINDICES,
                        idx, OP_PUT, ITEM_RVAR_DATA, one.data(), OP_END),
                HVX_OK);
    }
    // Five sequential values from record 8, indices (0, 0), in the file's majority.
    const HvxLong origin[] = {0, 0};
    ASSERT_EQ(v.kind == VarKind::Z
                  ? HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, v.number, ITEM_ZVAR_SEQPOS, 8, origin, OP_END)
                  : HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, v.number, ITEM_RVAR_SEQPOS, 8, origin, OP_END),
              HVX_OK);
    for (HvxLong q = 0; q < 5; ++q) {
      // In row majority q = 4 gives (1, 0). In column majority it gives (4 % 3, 4 / 3) = (1, 1).
      const HvxLong i = rowMajor() ? q / COLS : q % ROWS;
      const HvxLong j = rowMajor() ? q % COLS : q / ROWS;
      // The seed uses 40 + q instead of the flat index, so these values are unlike those of a
      // hyper write.
      const Bytes value = HostValue(v.type, v.numElems, Seed(v, 8, 40 + q));
      v.Record(8)[static_cast<std::size_t>(i * COLS + j)] = value;
      ASSERT_EQ(Put(v, ITEM_ZVAR_SEQDATA, ITEM_RVAR_SEQDATA, value.data()), HVX_OK);
    }
  }
  // Record 9 of every variable of a kind in one request, packed in list order.
  for (VarKind kind : {VarKind::Z, VarKind::R}) {
    Bytes packed;
    std::vector<HvxLong> numbers;
    for (Var& v : vars_) {
      if (v.kind != kind) continue;
      for (HvxLong flat = 0; flat < ROWS * COLS; ++flat)
        v.Record(9)[static_cast<std::size_t>(flat)] = HostValue(v.type, v.numElems, Seed(v, 9, flat) + 0.5);
      const Bytes record = RecordBytes(v, 9);
      packed.insert(packed.end(), record.begin(), record.end());
      numbers.push_back(v.number);
      if (kind == VarKind::Z) {
        ASSERT_EQ(SelectZHyper(id_, v.number, 9, 1, 1, {0, 0}, DIMS, {1, 1}), HVX_OK);
      }
    }
    const auto count = static_cast<HvxLong>(numbers.size());
    if (kind == VarKind::Z) {
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_ZVARS_RECDATA, count,
                        static_cast<const HvxLong*>(numbers.data()), packed.data(), OP_END),
                HVX_OK);
    } else {
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVARS_RECNUMBER, 9, OP_PUT, ITEM_RVARS_RECDATA, count,
                        static_cast<const HvxLong*>(numbers.data()), packed.data(), OP_END),
                HVX_OK);
    }
  }

  // Entries of every scope and kind.
  HvxLong title = -1, valid = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, "TITLE", GLOBAL_SCOPE, &title, OP_CREATE, ITEM_ATTR,
                    "VALIDMIN", VARIABLE_SCOPE, &valid, OP_END),
            HVX_OK);
  auto putEntry = [this](HvxLong attr, HvxLong select, HvxLong item, HvxLong number, HvxDataType type, HvxLong elems,
                         double seed) {
    const Bytes value = HostValue(type, elems, seed);
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, select, number, OP_PUT, item, type, elems,
                      value.data(), OP_END),
              HVX_OK);
    // rEntry data is keyed as gEntry data, so CheckAll reads rEntries through the gEntry items.
    entries_[{attr, item == ITEM_ZENTRY_DATA ? ITEM_ZENTRY_DATA : ITEM_GENTRY_DATA, number}] = value;
  };
  putEntry(title, ITEM_GENTRY, ITEM_GENTRY_DATA, 0, CHAR, 20, 3);
  putEntry(title, ITEM_GENTRY, ITEM_GENTRY_DATA, 4, INT4, 3, 9);
  putEntry(valid, ITEM_RENTRY, ITEM_RENTRY_DATA, 1, REAL8, 1, -2);
  // vars_[0] to vars_[13] are the zVariables. Each gets a zEntry of its own type with 2 elements.
  for (HvxLong z = 0; z < 14; ++z) putEntry(valid, ITEM_ZENTRY, ITEM_ZENTRY_DATA, z, vars_[z].type, 2, 5.0 + z);

  // Values are checked while the file is still open, and checked again after closing and
  // reopening.
  CheckAll();
  ASSERT_EQ(CloseHvx(id_), HVX_OK);
  ASSERT_EQ(OpenHvx(dir_.File("trip"), &id_), HVX_OK);
  HvxLong form = 0, majority = 0, stored = 0;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_HVX_FORMAT, &form, ITEM_HVX_MAJORITY, &majority,
                    ITEM_HVX_ENCODING, &stored, OP_END),
            HVX_OK);
  EXPECT_EQ(form, singleFile() ? SINGLE_FILE : MULTI_FILE);
  EXPECT_EQ(majority, rowMajor() ? ROW_MAJOR : COLUMN_MAJOR);
  // When HOST_ENCODING was asked for, the reopened file reports IBMPC_ENCODING.
  EXPECT_EQ(stored, encoding() == HOST_ENCODING ? IBMPC_ENCODING : encoding());
  // Record 9 is the highest record written to both zVariable 0 and the rVariables.
  EXPECT_EQ(ZLong(id_, 0, ITEM_ZVAR_MAXREC), 9);
  HvxLong rMaxRec = 0;
  EXPECT_EQ(GetLong(id_, ITEM_RVARS_MAXREC, &rMaxRec), HVX_OK);
  EXPECT_EQ(rMaxRec, 9);
  CheckAll();
  // Reopened for writing, changed and closed again, the file keeps everything else.
  Var& first = vars_[0];
  // Record 2 of the first zVariable held only padding until now. Rewriting it after the reopen
  // checks that a second close keeps every other value and entry.
  WriteBox(first, 2, 1, 1, 0, 0, ROWS, COLS, 1, 1);
  ASSERT_EQ(CloseHvx(id_), HVX_OK);
  ASSERT_EQ(OpenHvx(dir_.File("trip"), &id_), HVX_OK);
  CheckAll();
  EXPECT_EQ(CloseHvx(id_), HVX_OK);
}

// Eight runs, 2 forms x 2 majorities x 2 encodings, with names such as SingleRowNetwork.
INSTANTIATE_TEST_SUITE_P(FormsMajoritiesEncodings, RoundTrip,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(HOST_ENCODING, NETWORK_ENCODING)),
                         [](const ::testing::TestParamInfo<Param>& p) {
                           return std::string(std::get<0>(p.param) ? "Single" : "Multi") +
                                  (std::get<1>(p.param) ? "Row" : "Column") +
                                  (std::get<2>(p.param) == NETWORK_ENCODING ? "Network" : "Host");
                         });

}  // namespace
