// Reading values: hyper-rectangles against a reference, single and sequential values, whole
// records, the 65535-byte limits, conversion and damaged files.
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hvxlib/hvx.h"
#include "read_values.h"
#include "records.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

// Tests the library's value reading by writing files whose every stored value follows a formula of
// record number and indices, then comparing each read against a buffer computed independently from
// that formula. Shape describes one REAL4 zVariable, Record encodes one stored record from it, and
// Build writes the file. Complete fills the defaults of a Sel, and Expected derives the buffer a
// hyper read must deliver, with PAD for records past MaxRec. SelectHyper and Hyper issue the
// select call and then the get call. Further tests cover single and sequential values, whole
// records of several variables, the 65535-byte limits, encodings and files with damaged values or
// index offsets.
constexpr float PAD = -1.0f;

// A zVariable of REAL4 values whose value at record r and indices x is r*1000 + x0*100 +
// x1*10 + x2 (with x[d] = 0 for a dimension without variance, the one value the file holds).
struct Shape {
  // Sizes of the zVariable's dimensions; Value weights at most three of them.
  std::vector<std::int32_t> sizes;
  // Any nonzero entry marks a dimension as varying, as Varies reads it.
  std::vector<std::int32_t> varys;  // empty: all vary
  bool recVary = true;
  bool rowMajor = true;
  bool singleFile = true;
  // Number of physical records written. Expected takes MaxRec as records - 1 unless maxRec is set.
  int records = 10;
  // When set, it is written as the variable's MaxRec even if more records are physically written,
  // so reads past it must come back padded.
  std::optional<std::int32_t> maxRec;
  // Record ranges, one pair per index slot, handed to the layout as given; empty leaves the
  // layout's own choice.
  std::vector<std::pair<std::int32_t, std::int32_t>> slots;
};

// A dimension varies when no varys were given or its entry is nonzero.
bool Varies(const Shape& s, std::size_t d) { return s.varys.empty() || s.varys[d] != 0; }

// Indices of non-varying dimensions are ignored, because the file holds only their one value. For
// example, record 6 at {2, 3} with the second dimension not varying gives 6000 + 200 = 6200.
float Value(std::int64_t r, const Shape& s, const std::vector<std::int64_t>& x) {
  static const int weight[] = {100, 10, 1};
  double v = static_cast<double>(r) * 1000;
  for (std::size_t d = 0; d < x.size(); ++d)
    if (Varies(s, d)) v += static_cast<double>(x[d] * weight[d]);
  return static_cast<float>(v);
}

// The physical record r as the file stores it.
Bytes Record(const Shape& s, int r) {
  const std::size_t n = s.sizes.size();
  std::vector<std::int64_t> stride(n, 1);
  std::int64_t values = 1;
  // The stride of d is the product of the sizes of the varying dimensions that come after d in
  // majority order.
  for (std::size_t d = 0; d < n; ++d) {
    if (Varies(s, d)) values *= s.sizes[d];
    for (std::size_t j = 0; j < n; ++j) {
      const bool after = s.rowMajor ? j > d : j < d;
      if (after && Varies(s, j)) stride[d] *= s.sizes[j];
    }
  }
  // With no dimensions, values stays 1: one value per record.
  std::vector<double> out(static_cast<std::size_t>(values));
  std::vector<std::int64_t> x(n, 0);
  for (;;) {
    std::int64_t at = 0;
    for (std::size_t d = 0; d < n; ++d) at += x[d] * stride[d];
    out[static_cast<std::size_t>(at)] = Value(r, s, x);
    // The counter always steps the first dimension fastest, whatever the majority; each value
    // still lands at its majority position through the strides. A non-varying dimension stays at
    // index 0.
    std::size_t d = 0;  // odometer over the varying dimensions
    for (; d < n; ++d) {
      if (!Varies(s, d)) continue;
      if (++x[d] < s.sizes[d]) break;
      x[d] = 0;
    }
    // d reaches n only once every varying dimension has wrapped; with no dimensions this happens
    // after the single value.
    if (d == n) break;
  }
  return EncodeValues(REAL4, IBMPC_ENCODING, out);
}

// Writes a file holding one zVariable named V. Its pad value is PAD encoded in the file's
// encoding, and records 0 to records - 1 follow the formula.
BuiltFile Build(const TempDir& dir, const std::string& name, const Shape& s) {
  FileLayout f;
  f.rowMajor = s.rowMajor;
  f.singleFile = s.singleFile;
  VarLayout v;
  v.name = "V";
  v.dimSizes = s.sizes;
  v.dimVarys = s.varys;
  v.recVary = s.recVary;
  v.padValue = EncodeValues(REAL4, f.encoding, {PAD});
  for (int r = 0; r < s.records; ++r) v.records.push_back(Record(s, r));
  v.maxRec = s.maxRec;
  v.slots = s.slots;
  f.zVars = {v};
  return WriteHvxFile(dir.path(), name, f);
}

// R, RC and RI are the record number, count and interval; I, C and V are the dimension indices,
// counts and intervals. The defaults select one record, record 0.
struct Sel {
  std::int32_t R = 0, RC = 1, RI = 1;
  std::vector<HvxLong> I, C, V;  // empty: the whole dimension
};

// Must run before Expected and Hyper when a Sel leaves vectors empty, since Expected indexes I, C
// and V for every dimension. The defaults select every value: indices 0, counts equal to the
// sizes, intervals 1.
void Complete(const Shape& s, Sel& sel) {
  const std::size_t n = s.sizes.size();
  if (sel.I.empty()) sel.I.assign(n, 0);
  if (sel.C.empty()) sel.C.assign(s.sizes.begin(), s.sizes.end());
  if (sel.V.empty()) sel.V.assign(n, 1);
}

// The buffer a hyper read must deliver, computed from the definition.
std::vector<float> Expected(const Shape& s, const Sel& sel) {
  // With records 0 and no maxRec this is -1, so every record asked for comes back as PAD.
  const std::int64_t maxRec = s.maxRec.value_or(s.records - 1);
  const int n = static_cast<int>(s.sizes.size());
  std::vector<int> order(static_cast<std::size_t>(n));
  // Column majority reverses the order, so the first dimension moves fastest. For example, sizes
  // {2, 3} give order {1, 0}, and the walk yields 0, 100, 10, 110, 20, 120.
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = s.rowMajor ? k : n - 1 - k;
  std::vector<float> out;
  for (std::int64_t k = 0; k < sel.RC; ++k) {
    // Computed in 64 bits so that R near INT_MAX plus k x RI cannot wrap. Without record variance
    // every record asked for delivers record 0.
    const std::int64_t r = s.recVary ? sel.R + k * std::int64_t{sel.RI} : 0;
    std::vector<std::int64_t> c(static_cast<std::size_t>(n), 0);
    for (;;) {
      std::vector<std::int64_t> x(static_cast<std::size_t>(n));
      for (int d = 0; d < n; ++d) x[d] = sel.I[d] + c[d] * sel.V[d];
      out.push_back(r > maxRec ? PAD : Value(r, s, x));
      int k2 = n - 1;  // innermost in majority order moves fastest
      for (; k2 >= 0; --k2) {
        const int d = order[static_cast<std::size_t>(k2)];
        if (++c[d] < sel.C[d]) break;
        c[d] = 0;
      }
      if (k2 < 0) break;
    }
  }
  return out;
}

// Empty vectors, such as those of a variable with no dimensions, are replaced by a one-element
// array, so the call never receives the data pointer of an empty vector.
HvxStatus SelectHyper(HvxId id, const Sel& sel) {
  const HvxLong dummy[1] = {0};
  auto arr = [&dummy](const std::vector<HvxLong>& v) { return v.empty() ? dummy : v.data(); };
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, sel.R, ITEM_ZVAR_RECCOUNT, sel.RC,
                 ITEM_ZVAR_RECINTERVAL, sel.RI, ITEM_ZVAR_DIMINDICES, arr(sel.I), ITEM_ZVAR_DIMCOUNTS, arr(sel.C),
                 ITEM_ZVAR_DIMINTERVALS, arr(sel.V), OP_END);
}

// A failed selection is returned as is and no read is attempted. out must hold every value the
// selection delivers.
HvxStatus Hyper(HvxId id, const Sel& sel, std::vector<float>& out) {
  const HvxStatus s = SelectHyper(id, sel);
  if (s != HVX_OK) return s;
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, OP_GET, ITEM_ZVAR_HYPERDATA, static_cast<void*>(out.data()),
                 OP_END);
}

// Each case writes its own file, compares every delivered value with Expected and checks that
// nothing was written just past the expected size.
TEST(HyperRead, MatchesTheDefinition) {
  using V = std::vector<std::int32_t>;
  auto shape = [](V sizes, V varys = {}) {
    Shape s;
    s.sizes = std::move(sizes);
    s.varys = std::move(varys);
    return s;
  };
  struct Case {
    const char* what;
    Shape shape;
    Sel sel;
    HvxStatus status;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* what, Shape s, Sel sel, HvxStatus status) {
    cases.push_back({what, std::move(s), std::move(sel), status});
  };
  // Sels read as {R, RC, RI, I, C, V}; empty vectors mean the whole dimension.
  add("whole records 0-4 in one slot", shape({3, 4}), {0, 5, 1, {}, {}, {}}, HVX_OK);
  {
    Shape s = shape({3, 4});
    s.maxRec = 2;
    // The status reports padding whenever any record delivered lies past MaxRec.
    add("MaxRec 2: records 0-2 read, slots 3 and 4 padded", s, {0, 5, 1, {}, {}, {}}, VIRTUAL_RECORD_DATA);
  }
  {
    Shape s = shape({3, 4});
    s.slots = {{0, 4}, {5, 9}};
    add("records 3-6 across two index slots", s, {3, 4, 1, {}, {}, {}}, HVX_OK);
    add("records 5-9 inside the second slot", s, {5, 5, 1, {}, {}, {}}, HVX_OK);
  }
  add("record interval 2", shape({3, 4}), {1, 3, 2, {}, {}, {}}, HVX_OK);
  // Records 3, 6, 9 and 12 are read; 12 lies past MaxRec 9, so it pads.
  add("record interval 3 running past MaxRec", shape({3, 4}), {3, 4, 3, {}, {}, {}}, VIRTUAL_RECORD_DATA);
  {
    Shape s = shape({3, 4});
    s.recVary = false;
    s.records = 1;
    // Expected fills every record with record 0's values. The two cases differ only in the status
    // the case names state.
    add("no record variance, whole record: copies", s, {0, 3, 1, {}, {}, {}}, VIRTUAL_RECORD_DATA);
    add("no record variance, part of the record: copies, no status", s, {4, 3, 1, {1, 0}, {1, 4}, {}}, HVX_OK);
    add("no record variance, one record", s, {7, 1, 1, {}, {}, {}}, HVX_OK);
    // With no record written, MaxRec falls to -1 and everything is PAD.
    s.records = 0;
    add("no record variance and no record", s, {0, 2, 1, {}, {}, {}}, VIRTUAL_RECORD_DATA);
  }
  // A count of 4 over the non-varying middle dimension delivers its one stored value four times at
  // each position.
  add("3-D with a non-varying middle dimension read 4 times", shape({2, 4, 3}, {-1, 0, -1}), {0, 2, 1, {}, {}, {}},
      HVX_OK);
  add("3-D non-varying middle dimension taken once", shape({2, 4, 3}, {-1, 0, -1}), {0, 2, 1, {0, 2, 0}, {2, 1, 3}, {}},
      HVX_OK);
  add("non-varying outermost dimension", shape({3, 4, 5}, {0, -1, -1}), {1, 2, 1, {}, {}, {}}, HVX_OK);
  add("non-varying innermost dimension", shape({3, 4, 5}, {-1, -1, 0}), {1, 2, 1, {}, {}, {}}, HVX_OK);
  // With no dimension varying, each record holds one value, r x 1000.
  add("non-varying dimensions only", shape({3, 4}, {0, 0}), {0, 3, 1, {1, 2}, {2, 2}, {}}, HVX_OK);
  add("innermost with an interval", shape({4, 5}), {2, 1, 1, {1, 0}, {2, 3}, {2, 2}}, HVX_OK);
  add("innermost run, rows apart", shape({4, 5}), {2, 2, 1, {0, 1}, {4, 3}, {1, 1}}, HVX_OK);
  // Starts above 0 with an interval above 1 in the innermost dimension: the offset of value i
  // is I + i x V, not (I + i) x V.
  add("innermost from 1 every third", shape({4, 5}), {2, 1, 1, {1, 1}, {2, 2}, {2, 3}}, HVX_OK);
  add("innermost from 2 every second, 3-D", shape({3, 4, 5}), {1, 2, 1, {0, 1, 2}, {2, 2, 2}, {1, 2, 2}}, HVX_OK);
  add("middle interval over whole rows", shape({3, 4, 5}), {1, 1, 1, {1, 1, 0}, {2, 2, 5}, {1, 2, 1}}, HVX_OK);
  add("whole inner planes, outer part", shape({3, 4, 5}), {0, 3, 1, {1, 0, 0}, {2, 4, 5}, {}}, HVX_OK);
  add("single value as a hyper read", shape({3, 4, 5}), {9, 1, 1, {2, 3, 4}, {1, 1, 1}, {}}, HVX_OK);
  {
    Shape s = shape({3, 4, 5});
    s.rowMajor = false;
    add("column majority, part of every dimension", s, {0, 2, 1, {0, 1, 2}, {3, 2, 2}, {}}, HVX_OK);
    add("column majority, whole records", s, {4, 3, 1, {}, {}, {}}, HVX_OK);
    add("column majority, interval in the last dimension", s, {4, 1, 1, {1, 0, 0}, {2, 2, 3}, {1, 3, 2}}, HVX_OK);
  }
  {
    Shape s = shape({5, 4, 3});
    s.rowMajor = false;
    add("column majority, innermost (first) from 1 every third", s, {2, 2, 1, {1, 1, 0}, {2, 2, 3}, {3, 2, 1}}, HVX_OK);
  }
  {
    Shape s = shape({4, 3}, {-1, 0});
    s.rowMajor = false;
    add("column majority, non-varying last dimension", s, {1, 2, 1, {}, {}, {}}, HVX_OK);
  }
  {
    Shape s = shape({});
    add("no dimensions: one value per record", s, {2, 5, 1, {}, {}, {}}, HVX_OK);
    s.maxRec = 4;
    add("no dimensions past MaxRec", s, {2, 5, 1, {}, {}, {}}, VIRTUAL_RECORD_DATA);
  }
  {
    Shape s = shape({3, 4});
    s.records = 0;
    add("no records at all", s, {0, 3, 1, {}, {}, {}}, VIRTUAL_RECORD_DATA);
  }
  // Records INT_MAX - 1 to INT_MAX + 1 are all past MaxRec 9 and must pad without wrapping.
  add("record numbers beyond the largest 32-bit number", shape({3, 4}), {INT_MAX - 1, 3, 1, {}, {}, {}},
      VIRTUAL_RECORD_DATA);
  add("record interval beyond the largest 32-bit number", shape({3, 4}), {5, 3, INT_MAX, {}, {}, {}},
      VIRTUAL_RECORD_DATA);
  // The single-file run spreads the records over two slots; the multi-file run keeps slots empty.
  // Setting maxRec 6 afterwards applies only to the third case of each run.
  for (bool single : {true, false}) {
    Shape s = shape({4, 5});
    s.singleFile = single;
    s.slots = single ? std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {3, 9}} : s.slots;
    add(single ? "single-file, records over two slots, part" : "multi-file, part", s, {1, 3, 1, {1, 0}, {2, 3}, {2, 2}},
        HVX_OK);
    add(single ? "single-file, whole, over two slots" : "multi-file, whole", s, {1, 4, 1, {}, {}, {}}, HVX_OK);
    s.maxRec = 6;
    add(single ? "single-file, whole, past MaxRec" : "multi-file, whole, past MaxRec", s, {5, 4, 1, {}, {}, {}},
        VIRTUAL_RECORD_DATA);
  }

  // One directory holds every case's file, kept apart by the numbered names.
  TempDir dir;
  int n = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Complete(c.shape, c.sel);
    const BuiltFile b = Build(dir, "case" + std::to_string(n++), c.shape);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
    const std::vector<float> expected = Expected(c.shape, c.sel);
    // Four extra floats hold 12345 as a sentinel; the check below looks at the first of them.
    std::vector<float> got(expected.size() + 4, 12345.0f);
    EXPECT_EQ(Hyper(id, c.sel, got), c.status);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(got[i], expected[i]) << "at " << i;
      // Stops at the first mismatch so that a shifted buffer reports one failure, not many.
      if (got[i] != expected[i]) break;
    }
    EXPECT_EQ(got[expected.size()], 12345.0f) << "wrote past the buffer";
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

// Fixes the column-majority order with literal numbers instead of Expected: the first dimension
// moves fastest.
TEST(HyperRead, ColumnMajorityOrder) {
  Shape s;
  s.sizes = {2, 3};
  s.rowMajor = false;
  TempDir dir;
  const BuiltFile b = Build(dir, "col", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  std::vector<float> got(6);
  ASSERT_EQ(Hyper(id, {0, 1, 1, {0, 0}, {2, 3}, {1, 1}}, got), HVX_OK);
  EXPECT_EQ(got, (std::vector<float>{0, 100, 10, 110, 20, 120}));
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// BIG has 40000 INT2 values, 80000 bytes in its one record; SMALL has 20 REAL4 values. The buffer
// has room for more than 65535 bytes and starts filled with 0xEE, so writes can be seen.
TEST(HyperRead, LimitsAndIndexChecks) {
  FileLayout f;
  VarLayout v;
  v.name = "BIG";
  v.dataType = INT2;
  v.dimSizes = {40000};
  v.records = {EncodeRamp(INT2, f.encoding, 40000, 0)};
  f.zVars = {v};
  VarLayout small;
  small.name = "SMALL";
  small.dimSizes = {4, 5};
  small.records = {EncodeRamp(REAL4, f.encoding, 20, 0)};
  f.zVars.push_back(small);
  TempDir dir;
  const BuiltFile b = WriteHvxFile(dir.path(), "limits", f);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  std::vector<std::uint8_t> buffer(65536 + 16, 0xEE);
  // The selection itself is expected to succeed; the size and index checks are made by the get
  // call.
  auto read = [&](HvxLong var, std::int32_t recCount, std::vector<HvxLong> I, std::vector<HvxLong> C,
                  std::vector<HvxLong> V) {
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, var, ITEM_ZVAR_RECCOUNT, recCount, ITEM_ZVAR_DIMINDICES,
                      static_cast<const HvxLong*>(I.data()), ITEM_ZVAR_DIMCOUNTS, static_cast<const HvxLong*>(C.data()),
                      ITEM_ZVAR_DIMINTERVALS, static_cast<const HvxLong*>(V.data()), OP_END),
              HVX_OK);
    return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, var, OP_GET, ITEM_ZVAR_HYPERDATA,
                   static_cast<void*>(buffer.data()), OP_END);
  };
  // 32768 INT2 values are 65536 bytes, one more than the limit, and nothing may be written.
  EXPECT_EQ(read(0, 1, {0}, {32768}, {1}), IBM_PC_OVERFLOW);
  EXPECT_EQ(buffer[0], 0xEE);  // nothing read
  // 32767 values from index 100 are 65534 bytes, so byte 65534 must stay 0xEE.
  EXPECT_EQ(read(0, 1, {100}, {32767}, {1}), HVX_OK);
  EXPECT_EQ(buffer[0], 100);
  EXPECT_EQ(buffer[65534], 0xEE);
  // Two records of 16384 INT2 values also make 65536 bytes.
  EXPECT_EQ(read(0, 2, {0}, {16384}, {1}), IBM_PC_OVERFLOW);
  // 0x40000000 records of 4 bytes: 2^32 bytes, which is 0 in 32 bits.
  EXPECT_EQ(read(1, 0x40000000, {0, 0}, {1, 1}, {1, 1}), IBM_PC_OVERFLOW);
  // INT_MAX records of 4 bytes overflow as well.
  EXPECT_EQ(read(1, INT_MAX, {0, 0}, {1, 1}, {1, 1}), IBM_PC_OVERFLOW);
  // (C - 1) x V + I must stay below the size.
  EXPECT_EQ(read(1, 1, {1, 0}, {2, 5}, {3, 1}), BAD_DIM_INDEX);
  // (2 - 1) x 3 + 0 = 3 is below 4, so this passes where the start 1 above reached 4.
  EXPECT_EQ(read(1, 1, {0, 0}, {2, 5}, {3, 1}), HVX_OK);
  // (1 - 1) x 1 + 4 would fit, but a count of 2 from 4 reaches 5, the size.
  EXPECT_EQ(read(1, 1, {0, 4}, {1, 2}, {1, 1}), BAD_DIM_INDEX);
  // (2 - 1) x INT_MAX + 1 does not fit in 32 bits and must still be rejected.
  EXPECT_EQ(read(1, 1, {0, 1}, {1, 2}, {1, INT_MAX}), BAD_DIM_INDEX);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// Calls HyperRead directly, bypassing the select call, so it must reject bad counts itself.
// PrepareValueAccess must run first for v.sel to be usable.
TEST(HyperRead, DirectCallsCheckTheSelectionToo) {
  Shape s;
  s.sizes = {4, 5};
  TempDir dir;
  const BuiltFile b = Build(dir, "direct", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  HvxVariable& v = *id->zVars[0];
  ASSERT_EQ(PrepareValueAccess(*id, v), HVX_OK);
  Selection sel = v.sel;
  sel.dimCounts[0] = 5;
  float buffer[64];
  EXPECT_EQ(HyperRead(*id, v, sel, buffer), BAD_DIM_INDEX);
  sel.dimCounts[0] = 4;
  // 2^20 records of 20 REAL4 values far exceed 65535 bytes.
  sel.recCount = 1 << 20;
  EXPECT_EQ(HyperRead(*id, v, sel, buffer), IBM_PC_OVERFLOW);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// ---- Single and sequential values ------------------------------------------------------------

TEST(ReadValue, ValuesAndPad) {
  // Ten records are written but MaxRec is 6; the second dimension does not vary.
  Shape s;
  s.sizes = {3, 4};
  s.varys = {-1, 0};
  s.maxRec = 6;
  TempDir dir;
  const BuiltFile b = Build(dir, "single", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  const struct {
    std::int32_t record;
    HvxLong x0, x1;
    HvxStatus status;
    float value;
  } cases[] = {
      {0, 0, 0, HVX_OK, 0},
      {6, 2, 3, HVX_OK, 6200},  // the index of a non-varying dimension is ignored
      {3, 1, 1, HVX_OK, 3100},
      {7, 0, 0, VIRTUAL_RECORD_DATA, PAD},
      {INT_MAX, 2, 3, VIRTUAL_RECORD_DATA, PAD},
  };
  for (const auto& c : cases) {
    const HvxLong idx[] = {c.x0, c.x1};
    // The sentinel must be replaced in every case, either by the value or by PAD.
    float value = 12345;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, c.record, ITEM_ZVAR_DIMINDICES, idx,
                      OP_GET, ITEM_ZVAR_DATA, &value, OP_END),
              c.status)
        << c.record;
    EXPECT_EQ(value, c.value) << c.record;
  }
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// The file is in NETWORK_ENCODING and holds one scalar INT2 record; the pad bytes are given in
// that encoding as the value 1.
TEST(ReadValue, PadIsDeliveredInTheDecoding) {
  FileLayout f;
  f.encoding = NETWORK_ENCODING;
  f.singleFile = false;
  VarLayout v;
  v.name = "N";
  v.dataType = INT2;
  v.padValue = {0x00, 0x01};
  v.records = {EncodeValues(INT2, f.encoding, {0x0203})};
  f.zVars = {v};
  TempDir dir;
  const BuiltFile b = WriteHvxFile(dir.path(), "net", f);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  std::uint8_t value[2] = {};
  EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_DATA, value), HVX_OK);
  // The expected bytes put the least significant byte first, so the stored 0x0203 arrives as 03
  // 02.
  EXPECT_EQ(value[0], 0x03);
  EXPECT_EQ(value[1], 0x02);
  EXPECT_EQ(
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 1, OP_GET, ITEM_ZVAR_DATA, value, OP_END),
      VIRTUAL_RECORD_DATA);
  // Record 1 lies past MaxRec 0, so the pad comes back as 0x0001, decoded like any stored value.
  EXPECT_EQ(value[0], 0x01);
  EXPECT_EQ(value[1], 0x00);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(ReadValue, VaxAndNetworkRealsArriveAsHostReals) {
  TempDir dir;
  int n = 0;
  for (HvxEncoding encoding : {VAX_ENCODING, NETWORK_ENCODING, SUN_ENCODING, DECSTATION_ENCODING}) {
    for (bool single : {true, false}) {
      FileLayout f;
      f.encoding = encoding;
      f.singleFile = single;
      // VAX files are written in column majority; with one dimension the order of values is
      // unchanged.
      f.rowMajor = encoding != VAX_ENCODING;
      VarLayout r4;
      r4.name = "R4";
      r4.dimSizes = {3};
      r4.records = {EncodeValues(REAL4, encoding, {1.5, -26.795, 1e-3})};
      VarLayout r8 = r4;
      r8.name = "R8";
      r8.dataType = REAL8;
      r8.records = {EncodeValues(REAL8, encoding, {1.5, -26.795, 1e-3})};
      f.zVars = {r4, r8};
      const BuiltFile b = WriteHvxFile(dir.path(), "enc" + std::to_string(n++), f);
      HvxId id = nullptr;
      ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
      float floats[3] = {};
      double doubles[3] = {};
      EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_HYPERDATA, floats), HVX_OK);
      EXPECT_EQ(GetZVar(id, 1, ITEM_ZVAR_HYPERDATA, doubles), HVX_OK);
      EXPECT_EQ(floats[0], 1.5f) << encoding;
      EXPECT_EQ(floats[1], -26.795f) << encoding;
      EXPECT_EQ(floats[2], 1e-3f) << encoding;
      EXPECT_EQ(doubles[0], 1.5) << encoding;
      EXPECT_NEAR(doubles[1], -26.795, 1e-12) << encoding;  // VAX D keeps 3 bits less
      EXPECT_EQ(CloseHvx(id), HVX_OK);
    }
  }
}

// Each record stores two values, because the second dimension does not vary. The single-file run
// splits the records over two slots, so the walk crosses a slot.
TEST(ReadSequential, WalksStoredValuesAndStopsAtTheEnd) {
  for (bool single : {true, false}) {
    Shape s;
    s.sizes = {2, 3};
    s.varys = {-1, 0};
    s.records = 3;
    s.singleFile = single;
    s.slots = single ? std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 2}} : s.slots;
    TempDir dir;
    const BuiltFile b = Build(dir, "seq", s);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
    const HvxLong idx[] = {1, 2};
    // Starts at record 1, index {1, 2}; the index 2 of the non-varying dimension is ignored, so
    // the first value is 1100.
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_SEQPOS, 1, idx, OP_END), HVX_OK);
    std::vector<float> got;
    float value = 0;
    HvxStatus st = HVX_OK;
    while ((st = GetZVar(id, 0, ITEM_ZVAR_SEQDATA, &value)) == HVX_OK) got.push_back(value);
    EXPECT_EQ(st, END_OF_VAR);
    EXPECT_EQ(got, (std::vector<float>{1100, 2000, 2100}));
    HvxLong record = -1, where[2] = {-1, -1};
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, OP_CONFIRM, ITEM_ZVAR_SEQPOS, &record, where, OP_END),
              HVX_OK);
    // After the end, the position rests at record 3, index 0, one past the last record, and later
    // reads still report END_OF_VAR.
    EXPECT_EQ(record, 3);
    EXPECT_EQ(where[0], 0);
    EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_SEQDATA, &value), END_OF_VAR);
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
}

// ---- Whole records -----------------------------------------------------------------------------

TEST(ReadRecords, PacksRecordsOfSeveralVariables) {
  // Two rVariables share one dimension of 3: A has two REAL4 records and B has one INT2 record.
  // The zVariables are Z with two values and BIG, whose 32768 INT2 values are 65536 bytes with no
  // records.
  FileLayout f;
  f.rDimSizes = {3};
  VarLayout a;
  a.name = "A";
  a.records = {EncodeRamp(REAL4, f.encoding, 3, 0), EncodeRamp(REAL4, f.encoding, 3, 10)};
  VarLayout b = a;
  b.name = "B";
  b.dataType = INT2;
  b.records = {EncodeRamp(INT2, f.encoding, 3, 100)};
  f.rVars = {a, b};
  VarLayout z;
  z.name = "Z";
  z.dimSizes = {2};
  z.records = {EncodeRamp(REAL4, f.encoding, 2, 50), EncodeRamp(REAL4, f.encoding, 2, 60)};
  VarLayout big;
  big.name = "BIG";
  big.dataType = INT2;
  big.dimSizes = {32768};
  f.zVars = {z, big};
  TempDir dir;
  const BuiltFile built = WriteHvxFile(dir.path(), "recs", f);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(built.name, &id), HVX_OK);

  std::uint8_t buffer[64];
  std::memset(buffer, 0xEE, sizeof buffer);
  const HvxLong both[] = {1, 0};
  // B then A at rVariable record 1 are packed in the order given: 6 bytes of INT2 and then 12
  // bytes of REAL4, with nothing past byte 17.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVARS_RECNUMBER, 1, OP_GET, ITEM_RVARS_RECDATA, 2, both,
                    static_cast<void*>(buffer), OP_END),
            VIRTUAL_RECORD_DATA);  // B has no record 1: padded
  std::int16_t b3[3];
  float a3[3];
  std::memcpy(b3, buffer, 6);
  std::memcpy(a3, buffer + 6, 12);
  EXPECT_EQ(b3[0], 0);
  EXPECT_EQ(a3[0], 10.0f);
  EXPECT_EQ(a3[2], 12.0f);
  EXPECT_EQ(buffer[18], 0xEE);

  const HvxLong zOnly[] = {0};
  // Z's own record number 1 is used, so its values start at 60.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 1, OP_GET, ITEM_ZVARS_RECDATA, 1, zOnly,
                    static_cast<void*>(buffer), OP_END),
            HVX_OK);
  float z2[2];
  std::memcpy(z2, buffer, 8);
  EXPECT_EQ(z2[0], 60.0f);

  // In zMode the numbers are zMode numbers and each variable uses its own record number.
  const HvxLong mixed[] = {2, 0};
  // In zMode the two rVariables take numbers 0 and 1, Z is 2 and BIG is 3. Z is read at record 1
  // and A at its own record 0.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZMODE, 1, ITEM_ZVAR, 2, ITEM_ZVAR_RECNUMBER, 1, OP_GET,
                    ITEM_ZVARS_RECDATA, 2, mixed, static_cast<void*>(buffer), OP_END),
            HVX_OK);
  std::memcpy(z2, buffer, 8);
  std::memcpy(a3, buffer + 8, 12);
  EXPECT_EQ(z2[1], 61.0f);
  EXPECT_EQ(a3[1], 1.0f);

  // zMode stays on for these cases. {0, 3} is A plus BIG, more than 65535 bytes; 7 names no
  // variable; and the rVariable form is refused in zMode.
  const HvxLong bad[] = {0, 7};
  const HvxLong negative[] = {-1};
  const HvxLong tooBig[] = {0, 3};
  struct {
    HvxLong item, count;
    const HvxLong* numbers;
    HvxStatus status;
  } cases[] = {
      {ITEM_ZVARS_RECDATA, 0, zOnly, BAD_VAR_NUM},      {ITEM_ZVARS_RECDATA, -3, zOnly, BAD_VAR_NUM},
      {ITEM_ZVARS_RECDATA, 2, bad, BAD_VAR_NUM},        {ITEM_ZVARS_RECDATA, 1, negative, BAD_VAR_NUM},
      {ITEM_ZVARS_RECDATA, 2, tooBig, IBM_PC_OVERFLOW}, {ITEM_RVARS_RECDATA, 1, zOnly, ILLEGAL_IN_zMODE},
  };
  for (const auto& c : cases) {
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, c.item, c.count, c.numbers, static_cast<void*>(buffer), OP_END),
              c.status);
    // Every refused call must leave the buffer untouched.
    EXPECT_EQ(buffer[0], 0xEE);
  }
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// ---- Damaged files ---------------------------------------------------------------------------

TEST(ReadDamaged, UnheldRecordsAndShortFilesGiveReadErrors) {
  // Record 2 is at or below MaxRec 4 but held by no slot.
  Shape s;
  s.sizes = {2, 3};
  s.slots = {{0, 1}, {3, 4}};  // record 2 at or below MaxRec but held by no slot
  s.records = 5;
  TempDir dir;
  const BuiltFile b = Build(dir, "holes", s);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  float buffer[64];
  const struct {
    Sel sel;
    HvxStatus status;
  } cases[] = {
      {{2, 1, 1, {0, 0}, {2, 3}, {1, 1}}, VAR_READ_ERROR},
      {{2, 1, 1, {1, 0}, {1, 2}, {1, 1}}, VAR_READ_ERROR},
      {{1, 3, 1, {0, 0}, {2, 3}, {1, 1}}, VAR_READ_ERROR},
      {{3, 2, 1, {0, 0}, {2, 3}, {1, 1}}, HVX_OK},
  };
  // Reading record 2, whether whole, in part or inside a run from 1 to 3, fails, while records 3
  // and 4 in the second slot read normally.
  for (const auto& c : cases) {
    std::vector<float> out(64);
    EXPECT_EQ(Hyper(id, c.sel, out), c.status);
  }
  const HvxLong idx[] = {1, 1};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 2, ITEM_ZVAR_DIMINDICES, idx, OP_GET,
                    ITEM_ZVAR_DATA, buffer, OP_END),
            VAR_READ_ERROR);
  EXPECT_EQ(CloseHvx(id), HVX_OK);

  // A file cut inside its values: the records that are still there read, the rest fail.
  Shape t;
  t.sizes = {2, 3};
  t.records = 4;
  const BuiltFile cut = Build(dir, "cut", t);
  // A record is six REAL4 values, 24 bytes. The cut keeps records 0 and 1 whole and 5 bytes of
  // record 2.
  TruncateFile(cut.mainPath, cut.zValuesOffsets[0][0] + 8 + 24 * 2 + 5);
  ASSERT_EQ(OpenHvx(cut.name, &id), HVX_OK);
  std::vector<float> out(64);
  EXPECT_EQ(Hyper(id, {1, 1, 1, {0, 0}, {2, 3}, {1, 1}}, out), HVX_OK);
  // The last value of record 1, at index {1, 2}, is 1000 + 100 + 20 = 1120.
  EXPECT_EQ(out[5], 1120.0f);
  EXPECT_EQ(Hyper(id, {2, 1, 1, {0, 0}, {2, 3}, {1, 1}}, out), VAR_READ_ERROR);
  EXPECT_EQ(Hyper(id, {0, 4, 1, {0, 0}, {2, 3}, {1, 1}}, out), VAR_READ_ERROR);
  EXPECT_EQ(Hyper(id, {3, 1, 1, {0, 0}, {1, 1}, {1, 1}}, out), VAR_READ_ERROR);
  EXPECT_EQ(CloseHvx(id), HVX_OK);

  // A multi-file value file shorter than MaxRec says.
  t.singleFile = false;
  const BuiltFile shortValues = Build(dir, "shortvalues", t);
  // The value file keeps 71 bytes: records 0 and 1 and all but the last byte of record 2.
  TruncateFile(shortValues.zValueFiles[0], 24 * 3 - 1);
  ASSERT_EQ(OpenHvx(shortValues.name, &id), HVX_OK);
  EXPECT_EQ(Hyper(id, {1, 1, 1, {0, 0}, {2, 3}, {1, 1}}, out), HVX_OK);
  EXPECT_EQ(Hyper(id, {2, 1, 1, {0, 0}, {2, 3}, {1, 1}}, out), VAR_READ_ERROR);
  const HvxLong lastValue[] = {1, 2};  // bytes 68 to 71 of a value file of 71 bytes
  // Index {1, 1} of record 2 lies at 48 + 4 x 4 = 64, bytes 64 to 67, still present, so it reads
  // 2110.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_SEQPOS, 2, idx, OP_GET, ITEM_ZVAR_SEQDATA, buffer,
                    OP_END),
            HVX_OK);
  EXPECT_EQ(buffer[0], 2110.0f);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_SEQPOS, 2, lastValue, OP_GET, ITEM_ZVAR_SEQDATA,
                    buffer, OP_END),
            VAR_READ_ERROR);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

TEST(ReadDamaged, IndexOffsetsOutsideTheFile) {
  Shape s;
  s.sizes = {2};
  s.records = 2;
  TempDir dir;
  const BuiltFile b = Build(dir, "offsets", s);
  const std::int32_t idx = b.zIndexOffsets[0][0];
  // The field patched here holds the file offset tied to the first slot; each bad value must make
  // both the single-value read and the hyper read fail without ending the open.
  const std::int32_t offsetField = idx + INDEX_FIRST + 8 * INDEX_SLOTS;
  float out[8];
  for (std::int32_t bad : {-8, -100000, INT_MAX - 4, INT_MAX}) {
    PatchInt32(b.mainPath, offsetField, bad);
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
    EXPECT_EQ(
        HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 1, OP_GET, ITEM_ZVAR_DATA, out, OP_END),
        VAR_READ_ERROR)
        << bad;
    EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_HYPERDATA, out), VAR_READ_ERROR) << bad;
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }
  // A slot whose first record lies far below the record asked for: the distance times the
  // record size must not wrap.
  PatchInt32(b.mainPath, offsetField, b.zValuesOffsets[0][0]);
  PatchInt32(b.mainPath, idx + INDEX_FIRST, INT_MIN);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(b.name, &id), HVX_OK);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, 1, OP_GET, ITEM_ZVAR_DATA, out, OP_END),
            VAR_READ_ERROR);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

}  // namespace
