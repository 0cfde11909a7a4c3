// Writing values and changing descriptors: records coming into existence with pad values,
// allocation in the single-file form (in-place growth, new slots, a second IndexRecord),
// descriptor records that move, CANNOT_CHANGE once records exist, and the places where the
// write stores the last of several copies a read would deliver.
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "descriptors.h"
#include "hvxlib/hvx.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"
#include "write_test_util.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

// Fixture that holds one open handle per test in id_; TearDown closes it only when it is non-null,
// so a test that closes the handle itself must set id_ to nullptr first.
class PutValues : public ::testing::Test {
 protected:
  // Creates the file "put" in the temporary directory and keeps the handle in id_ so that Reopen
  // and TearDown act on it; the single-file format is requested before any variable exists, and a
  // refusal there is reported with EXPECT, so the test goes on in the default format.
  HvxId Create(bool singleFile, std::vector<HvxLong> dims = {}) {
    id_ = CreateHvx(dir_.File("put"), std::move(dims));
    if (singleFile) {
      EXPECT_EQ(SetFormat(id_, SINGLE_FILE), HVX_OK);
    }
    return id_;
  }
  // Closes and reopens the same path, so any check made afterwards sees what reached the disk
  // rather than what is held in memory.
  void Reopen() {
    ASSERT_EQ(CloseHvx(id_), HVX_OK);
    ASSERT_EQ(OpenHvx(dir_.File("put"), &id_), HVX_OK);
  }
  void TearDown() override {
    if (id_) {
      EXPECT_EQ(CloseHvx(id_), HVX_OK);
    }
  }
  // Reads the whole main file that the tests inspect: the handle is created as "put", but the
  // checks read the bytes of "PUT.HVX".
  Bytes MainBytes() { return ReadFileBytes(dir_.File("PUT.HVX")); }
  // Indexes the open handle's zVariable list without a bounds check, so n must be the number of an
  // existing zVariable.
  HvxVariable& Z(int n) { return *id_->zVars[static_cast<std::size_t>(n)]; }

  template <class T>
  std::vector<T> ReadRecords(HvxLong n, HvxLong first, HvxLong count, const std::vector<HvxLong>& dims) {
    HvxLong values = 1;
    for (HvxLong d : dims) values *= d;
    std::vector<T> out(static_cast<std::size_t>(values * count));
    EXPECT_EQ(SelectZRecords(id_, n, first, count, dims), HVX_OK);
    const HvxStatus s = GetZHyper(id_, n, out.data());
    EXPECT_TRUE(s == HVX_OK || s == VIRTUAL_RECORD_DATA) << s;
    return out;
  }

  TempDir dir_;
  HvxId id_ = nullptr;
};

TEST_F(PutValues, MultiFileRecordsComingIntoExistenceArePadded) {
  // Runs twice, once writing record 5 as a whole and once writing only its middle value, so that
  // both write paths are seen creating records 2 to 5.
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole record" : "one value");
    Create(false);
    const HvxLong n = NewZVar(id_, {"v", INT4, 1, {3}});
    const std::int32_t pad = -1;
    // The pad value is set before any write, so every value that comes into existence without
    // being written reads back as -1.
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_PADVALUE, &pad, OP_END), HVX_OK);
    const std::int32_t first[6] = {1, 2, 3, 4, 5, 6};
    // Two records of three values are written from the six values in first, which makes MAXREC 1.
    ASSERT_EQ(SelectZRecords(id_, n, 0, 2, {3}), HVX_OK);
    ASSERT_EQ(PutZHyper(id_, n, first), HVX_OK);
    ASSERT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), 1);

    const std::int32_t values[3] = {40, 41, 42};
    const HvxLong index[] = {1};
    if (whole) {
      ASSERT_EQ(SelectZRecords(id_, n, 5, 1, {3}), HVX_OK);
      ASSERT_EQ(PutZHyper(id_, n, values), HVX_OK);
    } else {
      // Writes only index 1 of record 5; records 2 to 4 and the other two values of record 5 come
      // into existence padded.
      ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, ITEM_ZVAR_RECNUMBER, 5, ITEM_ZVAR_DIMINDICES, index,
                        OP_PUT, ITEM_ZVAR_DATA, &values[1], OP_END),
                HVX_OK);
    }
    EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), 5);
    Reopen();
    // The variable file holds exactly six records of 3 × 4 = 12 bytes, 72 bytes in all, so the
    // padded gap records 2 to 4 are stored on disk as well.
    EXPECT_EQ(ReadFileBytes(dir_.File("PUT.Z0")).size(), 6u * 12u);
    std::vector<std::int32_t> expected = {1, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    if (whole) {
      expected.insert(expected.end(), {40, 41, 42});
    } else {
      expected.insert(expected.end(), {-1, 41, -1});
    }
    EXPECT_EQ(ReadRecords<std::int32_t>(n, 0, 6, {3}), expected);
    // The directory is wiped and id_ cleared so the next pass starts from a fresh file and
    // TearDown does not close the handle a second time.
    ASSERT_EQ(CloseHvx(id_), HVX_OK);
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directory(dir_.path());
    id_ = nullptr;
  }
}

TEST_F(PutValues, SingleFileAllocatesTheExtensionAndGrowsInPlace) {
  Create(true);
  // UINT1 with 100 values makes each record exactly 100 bytes.
  const HvxLong n = NewZVar(id_, {"bytes", UINT1, 1, {100}});
  const std::uint8_t pad = 7;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_PADVALUE, &pad, OP_END), HVX_OK);
  std::vector<std::uint8_t> record(100);
  std::iota(record.begin(), record.end(), 0);
  ASSERT_EQ(SelectZRecords(id_, n, 0, 1, {100}), HVX_OK);
  ASSERT_EQ(PutZHyper(id_, n, record.data()), HVX_OK);
  // 511 / 100 + 1 = 6 records in one ValuesRecord.
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXALLOCREC), 5);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_NUMINDEXENTRIES), 1);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), 0);
  // File position of the first ValuesRecord, taken from entry 0 of the first IndexRecord and used
  // after reopening to read the raw bytes.
  const std::int32_t valuesOffset = Z(n).index[0].offset[0];

  // Record 6 lies just past the six allocated slots. Because this ValuesRecord ends the file, it
  // grows in place to hold records 0 to 11, so MAXALLOCREC becomes 11 while there is still only
  // one index entry.
  ASSERT_EQ(SelectZRecords(id_, n, 6, 1, {100}), HVX_OK);
  ASSERT_EQ(PutZHyper(id_, n, record.data()), HVX_OK);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXALLOCREC), 11);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_NUMINDEXENTRIES), 1);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_NUMINDEXRECS), 1);
  // The end of file known in memory before closing; the file on disk must be exactly this long
  // after the reopen.
  const std::int32_t eof = id_->global.eof;
  Reopen();

  const Bytes b = MainBytes();
  // The size field covers an 8-byte header plus 12 records of 100 bytes: 8 + 1200 = 1208.
  EXPECT_EQ(BE32(b, static_cast<std::size_t>(valuesOffset)), 8 + 12 * 100);
  EXPECT_EQ(BE32(b, static_cast<std::size_t>(valuesOffset) + 4), 7);
  EXPECT_EQ(static_cast<std::int32_t>(b.size()), eof);
  // Only records 0 and 6 hold 0 to 99; the other ten slots, including 7 to 11 that the growth
  // added, hold the pad value 7.
  for (int r = 0; r < 12; ++r) {
    const std::size_t at = static_cast<std::size_t>(valuesOffset) + 8 + static_cast<std::size_t>(r) * 100;
    const bool written = r == 0 || r == 6;
    for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(b[at + i], written ? i : 7) << "record " << r << " value " << i;
  }
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), 6);
}

TEST_F(PutValues, EleventhValuesRecordOpensASecondIndexRecord) {
  Create(true);
  const HvxLong a = NewZVar(id_, {"a", INT2, 1, {2}});
  const HvxLong b = NewZVar(id_, {"b", INT2, 1, {2}});
  // EXTENDRECS 1 on both variables lets each new record be allocated on its own rather than in a
  // larger block.
  for (HvxLong v : {a, b})
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, v, OP_PUT, ITEM_ZVAR_EXTENDRECS, 1, OP_END), HVX_OK);
  // Alternating writes: neither variable's last ValuesRecord ever ends the file.
  for (std::int16_t r = 0; r < 11; ++r) {
    for (HvxLong v : {a, b}) {
      // The values encode both the variable and the record, so a read can tell whose data it got:
      // variable 1, record 3 writes {103, -3}.
      const std::int16_t values[2] = {static_cast<std::int16_t>(100 * v + r), static_cast<std::int16_t>(-r)};
      ASSERT_EQ(SelectZRecords(id_, v, r, 1, {2}), HVX_OK);
      ASSERT_EQ(PutZHyper(id_, v, values), HVX_OK);
    }
  }
  EXPECT_EQ(ZLong(id_, a, ITEM_ZVAR_NUMINDEXRECS), 2);
  EXPECT_EQ(ZLong(id_, a, ITEM_ZVAR_NUMINDEXENTRIES), 11);
  // The ValuesRecord is placed first, the new IndexRecord right after it.
  const HvxVariable& va = Z(static_cast<int>(a));
  // One record of two INT2 values makes the ValuesRecord 8 + 4 = 12 bytes long, so the second
  // IndexRecord starts 12 bytes after it.
  EXPECT_EQ(va.indexOffsets[1], va.index[1].offset[0] + 8 + 4);
  // The first IndexRecord links to the second through its next field, which is how entries past
  // the tenth are reached.
  EXPECT_EQ(va.index[0].next, va.indexOffsets[1]);
  // One hyper write over records held in four slots and two IndexRecords.
  const std::int16_t run[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(SelectZRecords(id_, a, 8, 4, {2}), HVX_OK);
  ASSERT_EQ(PutZHyper(id_, a, run), HVX_OK);
  // Record 11 did not exist before, so it gets a new slot and a twelfth index entry, while records
  // 8 to 10 are rewritten in their existing slots.
  EXPECT_EQ(ZLong(id_, a, ITEM_ZVAR_MAXREC), 11);
  EXPECT_EQ(ZLong(id_, a, ITEM_ZVAR_NUMINDEXENTRIES), 12);
  Reopen();
  EXPECT_EQ(ReadRecords<std::int16_t>(a, 8, 4, {2}), std::vector<std::int16_t>(run, run + 8));
  EXPECT_EQ(ZLong(id_, b, ITEM_ZVAR_NUMINDEXRECS), 2);
  for (HvxLong v : {a, b}) {
    const std::vector<std::int16_t> got = ReadRecords<std::int16_t>(v, 0, 11, {2});
    // For a, records 8 to 10 were overwritten by run, so only records 0 to 7 still carry the
    // alternating pattern; b keeps it in all 11 records.
    for (std::int16_t r = 0; r < (v == a ? 8 : 11); ++r) {
      EXPECT_EQ(got[2 * r], 100 * v + r);
      EXPECT_EQ(got[2 * r + 1], -r);
    }
  }
}

TEST_F(PutValues, DescriptorChangesAreRefusedOnceARecordIsWritten) {
  Create(false, {2});
  HvxLong r = -1;
  // The rVariable varies by record and in its one dimension; the file has one rDimension of size 2
  // from Create.
  ASSERT_EQ(CreateRVar(id_, "r", INT4, 1, true, {VARY}, &r), HVX_OK);
  const HvxLong z = NewZVar(id_, {"z", INT4, 1, {2}});
  const HvxLong varys[] = {NOVARY};
  // Before any record: every change is taken.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_HVX_ENCODING, HOST_ENCODING, ITEM_HVX_MAJORITY, COLUMN_MAJOR,
                    ITEM_HVX_MAJORITY, ROW_MAJOR, OP_END),
            HVX_OK);
  // The data type goes to UINT4 and back to INT4 in the same call, which is accepted before the
  // first record.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, z, OP_PUT, ITEM_ZVAR_RECVARY, VARY, ITEM_ZVAR_DATASPEC, UINT4,
                    1, ITEM_ZVAR_DATASPEC, INT4, 1, OP_END),
            HVX_OK);
  const std::int32_t values[2] = {1, 2};
  ASSERT_EQ(SelectZRecords(id_, z, 0, 1, {2}), HVX_OK);
  // From this write on, the file holds a record, and the refusals below depend on it.
  ASSERT_EQ(PutZHyper(id_, z, values), HVX_OK);

  // Each call runs while the array is initialised, in the listed order, and each must return
  // CANNOT_CHANGE, including the format and the initial records.
  struct Case {
    const char* what;
    HvxStatus status;
  } cases[] = {
      {"encoding", HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_HVX_ENCODING, NETWORK_ENCODING, OP_END)},
      {"majority", HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_HVX_MAJORITY, COLUMN_MAJOR, OP_END)},
      {"format", HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_HVX_FORMAT, SINGLE_FILE, OP_END)},
      {"record variance", HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, z, OP_PUT, ITEM_ZVAR_RECVARY, 0, OP_END)},
      {"variances", HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, z, OP_PUT, ITEM_ZVAR_DIMVARYS, varys, OP_END)},
      {"type class", HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, z, OP_PUT, ITEM_ZVAR_DATASPEC, REAL4, 1, OP_END)},
      {"initial records", HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, z, OP_PUT, ITEM_ZVAR_INITIALRECS, 3, OP_END)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, CANNOT_CHANGE) << c.what;
  // The refused move to REAL4 left the type at INT4.
  EXPECT_EQ(ZLong(id_, z, ITEM_ZVAR_DATATYPE), INT4);
  // Within its class the type may still change, and an rVariable without records may change.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, z, OP_PUT, ITEM_ZVAR_DATASPEC, UINT4, 1, OP_END), HVX_OK);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, r, OP_PUT, ITEM_RVAR_DIMVARYS, varys, OP_END), HVX_OK);
  // Stored pad values and entries block the encoding as well.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, r, OP_PUT, ITEM_RVAR_PADVALUE, values, OP_END), HVX_OK);
  Reopen();
  // The in-class change to UINT4 made after the record was written survives the reopen.
  EXPECT_EQ(ZLong(id_, z, ITEM_ZVAR_DATATYPE), UINT4);
  HvxLong v = 0;
  // The change of r's dimension variance to NOVARY was kept on disk.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, r, OP_GET, ITEM_RVAR_DIMVARYS, &v, OP_END), HVX_OK);
  EXPECT_EQ(v, NOVARY);
}

TEST_F(PutValues, GrownVarRecordMovesUnlessItEndsTheFile) {
  Create(false);
  const HvxLong a = NewZVar(id_, {"a", REAL8, 1, {2}});
  const HvxLong b = NewZVar(id_, {"b", REAL8, 1, {2}});
  const std::int32_t oldA = Z(static_cast<int>(a)).offset;
  const std::int32_t oldB = Z(static_cast<int>(b)).offset;
  // Descriptor record size this test expects for a REAL8 variable with one dimension and no pad
  // value; b was created right after a, so oldB must be oldA + size.
  const std::int32_t size = 260 + 8;
  EXPECT_EQ(oldB, oldA + size);
  const double padA = -9.5, padB = 3.25;
  // Adding a pad value makes a's record larger; since b's record lies after it, a moves to the end
  // of the file at oldB + size.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, a, OP_PUT, ITEM_ZVAR_PADVALUE, &padA, OP_END), HVX_OK);
  EXPECT_EQ(Z(static_cast<int>(a)).offset, oldB + size);  // moved to EOF
  // b no longer ends the file either; a does, and grows in place when its pad value changes.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, a, OP_PUT, ITEM_ZVAR_PADVALUE, &padB, OP_END), HVX_OK);
  // a now ends the file, so a second pad value leaves its offset unchanged.
  EXPECT_EQ(Z(static_cast<int>(a)).offset, oldB + size);
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, b, OP_PUT, ITEM_ZVAR_PADVALUE, &padB, OP_END), HVX_OK);
  // b moves to the end of the file, after a's enlarged record: a sits at oldB + size and is size +
  // 8 long with its 8-byte REAL8 pad, so b lands at oldB + 2 × size + 8.
  EXPECT_EQ(Z(static_cast<int>(b)).offset, oldB + 2 * size + 8);
  Reopen();
  const Bytes bytes = MainBytes();
  // The abandoned records at both old offsets keep their size field and carry -1 in the following
  // word.
  EXPECT_EQ(BE32(bytes, static_cast<std::size_t>(oldA)), size);
  EXPECT_EQ(BE32(bytes, static_cast<std::size_t>(oldA) + 4), -1);
  EXPECT_EQ(BE32(bytes, static_cast<std::size_t>(oldB)), size);
  EXPECT_EQ(BE32(bytes, static_cast<std::size_t>(oldB) + 4), -1);
  double got[2] = {};
  EXPECT_EQ(GetZVar(id_, a, ITEM_ZVAR_PADVALUE, &got[0]), HVX_OK);
  EXPECT_EQ(GetZVar(id_, b, ITEM_ZVAR_PADVALUE, &got[1]), HVX_OK);
  EXPECT_EQ(got[0], padB);
  EXPECT_EQ(got[1], padB);
  char name[HVX_NAME_MAX + 1] = {};
  // b's name is still found through its moved record after the reopen.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, b, OP_GET, ITEM_ZVAR_NAME, name, OP_END), HVX_OK);
  EXPECT_STREQ(name, "b");
}

TEST_F(PutValues, WritesStoreTheLastOfTheCopiesAReadDelivers) {
  for (bool singleFile : {false, true}) {
    SCOPED_TRACE(singleFile ? "single-file" : "multi-file");
    // A separate temporary directory for each pass, so the second pass starts with no file.
    TempDir dir;
    id_ = CreateHvx(dir.File("last"));
    if (singleFile) {
      ASSERT_EQ(SetFormat(id_, SINGLE_FILE), HVX_OK);
    }
    // Without record variance the third slot of RC = 3 becomes record 0.
    const HvxLong fixed = NewZVar(id_, {"fixed", REAL4, 1, {2}, false});
    const float slots[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(SelectZRecords(id_, fixed, 0, 3, {2}), HVX_OK);
    ASSERT_EQ(PutZHyper(id_, fixed, slots), HVX_OK);
    // The three records written to a variable without record variance collapse into record 0, so
    // MAXREC stays 0.
    EXPECT_EQ(ZLong(id_, fixed, ITEM_ZVAR_MAXREC), 0);
    // A dimension without variance keeps the values at its last chosen index, whole or not.
    const HvxLong flat = NewZVar(id_, {"flat", INT2, 1, {3, 4}, true, {VARY, NOVARY}});
    std::int16_t grid[12];
    // Each value encodes its row and column as 10 × row + column: i = 7 is row 1, column 3, and
    // gives 13.
    for (int i = 0; i < 12; ++i) grid[i] = static_cast<std::int16_t>(10 * (i / 4) + i % 4);
    ASSERT_EQ(SelectZRecords(id_, flat, 0, 1, {3, 4}), HVX_OK);
    ASSERT_EQ(PutZHyper(id_, flat, grid), HVX_OK);
    const std::int16_t part[4] = {-1, -2, -3, -4};  // rows 1..2, columns 0..1
    // Record 1 of flat, rows 1 to 2 and columns 0 to 1, each with interval 1.
    ASSERT_EQ(SelectZHyper(id_, flat, 1, 1, 1, {1, 0}, {2, 2}, {1, 1}), HVX_OK);
    ASSERT_EQ(PutZHyper(id_, flat, part), HVX_OK);
    ASSERT_EQ(CloseHvx(id_), HVX_OK);
    ASSERT_EQ(OpenHvx(dir.File("last"), &id_), HVX_OK);

    float got[2] = {};
    ASSERT_EQ(SelectZRecords(id_, fixed, 0, 1, {2}), HVX_OK);
    EXPECT_EQ(GetZHyper(id_, fixed, got), HVX_OK);
    // Record 0 holds the last of the three slots written, {5, 6}.
    EXPECT_EQ(got[0], 5);
    EXPECT_EQ(got[1], 6);
    std::int16_t row[2 * 12] = {};
    ASSERT_EQ(SelectZRecords(id_, flat, 0, 2, {3, 4}), HVX_OK);
    EXPECT_EQ(GetZHyper(id_, flat, row), HVX_OK);
    // In record 0, every value of a row equals that row's column-3 value, 10 × row + 3; i = 5
    // reads 13.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(row[i], 10 * (i / 4) + 3) << i;
    // Record 1 came into existence padded (zero), then took the last column of the part.
    const std::int16_t second[12] = {0, 0, 0, 0, -2, -2, -2, -2, -4, -4, -4, -4};
    // part is laid out row by row, {-1, -2} for row 1 and {-3, -4} for row 2; the column-1 values
    // -2 and -4 fill rows 1 and 2, and row 0 keeps the zero it was padded with.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(row[12 + i], second[i]) << i;
    ASSERT_EQ(CloseHvx(id_), HVX_OK);
    // The handle is already closed, so id_ is cleared to keep TearDown from closing it again.
    id_ = nullptr;
  }
}

TEST_F(PutValues, InitialRecordsAreAllocatedExactlyAndPadded) {
  Create(true);
  const HvxLong n = NewZVar(id_, {"init", INT4, 1, {5}});
  const HvxLong fixed = NewZVar(id_, {"fixed", INT4, 1, {5}, false});
  // Zero initial records are refused.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_INITIALRECS, 0, OP_END),
            BAD_INITIAL_RECS);
  // A variable without record variance refuses initial records altogether.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, fixed, OP_PUT, ITEM_ZVAR_INITIALRECS, 2, OP_END),
            BAD_INITIAL_RECS);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_EXTENDRECS, -1, OP_END), BAD_EXTEND_RECS);
  const std::int32_t pad = 77;
  // The pad value is set earlier in the same call, so the four initial records are filled with 77.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_PADVALUE, &pad, ITEM_ZVAR_INITIALRECS, 4,
                    OP_END),
            HVX_OK);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), 3);
  // Four initial records are allocated as exactly records 0 to 3, with no extra slots, as
  // MAXALLOCREC 3 shows.
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXALLOCREC), 3);
  const std::int32_t valuesOffset = Z(static_cast<int>(n)).index[0].offset[0];
  Reopen();
  const Bytes b = MainBytes();
  // Four records of five INT4 values give 20 values of 4 bytes: 8 + 80 bytes.
  EXPECT_EQ(BE32(b, static_cast<std::size_t>(valuesOffset)), 8 + 4 * 20);
  std::int32_t stored = 0;
  for (int i = 0; i < 20; ++i) {
    std::memcpy(&stored, &b[static_cast<std::size_t>(valuesOffset) + 8 + 4 * static_cast<std::size_t>(i)], 4);
    ASSERT_EQ(stored, 77) << i;
  }
}

TEST_F(PutValues, SequentialValuesRunAcrossRecords) {
  Create(false);
  const HvxLong n = NewZVar(id_, {"seq", INT2, 1, {2, 3}});
  const HvxLong start[] = {1, 1};
  // The sequential position starts in record 1 at indices {1, 1}, which is value 4 of the record's
  // six in row-major order.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, ITEM_ZVAR_SEQPOS, 1, start, OP_END), HVX_OK);
  for (std::int16_t v = 1; v <= 4; ++v)
    ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_SEQDATA, &v, OP_END), HVX_OK);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), 2);
  const std::vector<std::int16_t> got = ReadRecords<std::int16_t>(n, 0, 3, {2, 3});
  // Values 1 and 2 fill positions 4 and 5 of record 1, and 3 and 4 run on into positions 0 and 1
  // of record 2; record 0 and the rest are never written and read as 0.
  EXPECT_EQ(got, (std::vector<std::int16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0}));

  const HvxLong fixed = NewZVar(id_, {"fixed", INT2, 1, {2}, false});
  const HvxLong origin[] = {1};
  const std::int16_t v = 5;
  // Without record variance only record 0 exists, so index 1 is its last value.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, fixed, ITEM_ZVAR_SEQPOS, 0, origin, OP_PUT, ITEM_ZVAR_SEQDATA,
                    &v, OP_END),
            HVX_OK);
  // The sequential position has passed the last value of the only record, so the next write is
  // refused and MAXREC stays 0.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, fixed, OP_PUT, ITEM_ZVAR_SEQDATA, &v, OP_END), END_OF_VAR);
  EXPECT_EQ(ZLong(id_, fixed, ITEM_ZVAR_MAXREC), 0);
}

TEST_F(PutValues, RefusedValueWritesChangeNothing) {
  Create(true);
  // One record holds 100 × 100 REAL8 values, 80,000 bytes.
  const HvxLong n = NewZVar(id_, {"v", REAL8, 1, {100, 100}});
  std::vector<double> values(100 * 100);
  const std::int32_t eof = id_->global.eof;
  // Start 50 plus count 51 reaches index 101 of a dimension of size 100, so the write is refused
  // with BAD_DIM_INDEX.
  ASSERT_EQ(SelectZHyper(id_, n, 0, 1, 1, {0, 50}, {100, 51}, {1, 1}), HVX_OK);
  EXPECT_EQ(PutZHyper(id_, n, values.data()), BAD_DIM_INDEX);
  ASSERT_EQ(SelectZRecords(id_, n, 0, 1, {100, 100}), HVX_OK);
  // A whole 80,000-byte record is refused here with IBM_PC_OVERFLOW.
  EXPECT_EQ(PutZHyper(id_, n, values.data()), IBM_PC_OVERFLOW);
  // Read-only mode must refuse every write path: hyper writes, single values and multi-variable
  // record writes.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_READONLY_MODE, -1, OP_END), HVX_OK);
  ASSERT_EQ(SelectZRecords(id_, n, 0, 1, {10, 10}), HVX_OK);
  EXPECT_EQ(PutZHyper(id_, n, values.data()), READ_ONLY_MODE);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_DATA, values.data(), OP_END),
            READ_ONLY_MODE);
  const HvxLong list[] = {n};
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_ZVARS_RECDATA, 1, list, values.data(), OP_END),
            READ_ONLY_MODE);
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_READONLY_MODE, 0, OP_END), HVX_OK);
  // With read-only mode off again, the multi-variable write reaches the same overflow check as the
  // hyper write.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_ZVARS_RECDATA, 1, list, values.data(), OP_END),
            IBM_PC_OVERFLOW);
  const HvxLong bad[] = {3};
  // Only zVariable 0 exists, so number 3 is refused.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_ZVARS_RECDATA, 1, bad, values.data(), OP_END), BAD_VAR_NUM);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_RVAR_DATA, values.data(), OP_END), NO_VAR_SELECTED);
  // None of the refused writes allocated a record or moved the end of the file.
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXREC), -1);
  EXPECT_EQ(ZLong(id_, n, ITEM_ZVAR_MAXALLOCREC), -1);
  EXPECT_EQ(id_->global.eof, eof);
}

TEST_F(PutValues, EntryValuesAreCreatedReplacedAndMoved) {
  Create(false);
  NewZVar(id_, {"z", INT4, 1, {}});
  HvxLong attr = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CREATE, ITEM_ATTR, "UNITS", VARIABLE_SCOPE, &attr, OP_END), HVX_OK);
  // No entry selected, a z-entry on a global attribute, g-entries of a variable attribute in zMode.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_ZENTRY_DATA, CHAR, 1, "x", OP_END), NO_ENTRY_SELECTED);
  // The r-entry written is number 3, the one chosen through ITEM_GENTRY, as the MAXRENTRY of 3
  // read back later shows.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZENTRY, 0, ITEM_GENTRY, 3, OP_PUT, ITEM_ZENTRY_DATA, CHAR, 6,
                    "metres", ITEM_RENTRY_DATA, CHAR, 2, "km", OP_END),
            HVX_OK);
  const std::int32_t first = id_->attrs[0]->zEntries[0].offset;
  const std::int32_t second = id_->attrs[0]->grEntries[0].offset;
  // The r-entry record starts right after the z-entry record, whose size is 48 + 6 for six
  // characters.
  EXPECT_EQ(second, first + 48 + 6);
  // Same size: replaced in place. Another size: the old record is abandoned.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZENTRY, 0, OP_PUT, ITEM_ZENTRY_DATA, CHAR, 6, "inches", OP_END),
            HVX_OK);
  // Six new characters fit the old record exactly, so the entry keeps its offset.
  EXPECT_EQ(id_->attrs[0]->zEntries[0].offset, first);
  const double scale[2] = {0.5, 2};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZENTRY, 0, OP_PUT, ITEM_ZENTRY_DATA, REAL8, 2, scale, OP_END),
            HVX_OK);
  // Two REAL8 values do not match the 54-byte record, so a new record is placed at the end of the
  // file, after the 48 + 2-byte r-entry record.
  EXPECT_EQ(id_->attrs[0]->zEntries[0].offset, second + 48 + 2);
  // Changing the stored REAL8 values to REAL4 is refused, while EPOCH with the same count is
  // taken.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZENTRY, 0, OP_PUT, ITEM_ZENTRY_DATASPEC, REAL4, 2, OP_END),
            CANNOT_CHANGE);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZENTRY, 0, OP_PUT, ITEM_ZENTRY_DATASPEC, EPOCH, 2, OP_END), HVX_OK);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZENTRY, 5, OP_PUT, ITEM_ZENTRY_DATASPEC, EPOCH, 2, OP_END),
            NO_SUCH_ENTRY);
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZMODE, 1, ITEM_GENTRY, 0, OP_END), HVX_OK);
  // In zMode 1, g-entries of a variable-scope attribute cannot be written.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, OP_PUT, ITEM_GENTRY_DATA, CHAR, 1, "x", OP_END),
            ILLEGAL_IN_zMODE);
  Reopen();
  const Bytes b = MainBytes();
  // The abandoned z-entry record keeps its size and carries -1 in the following word.
  EXPECT_EQ(BE32(b, static_cast<std::size_t>(first)), 48 + 6);
  EXPECT_EQ(BE32(b, static_cast<std::size_t>(first) + 4), -1);
  HvxLong type = 0, elems = 0, count = 0, max = 0;
  double got[2] = {};
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, ITEM_ZENTRY, 0, OP_GET, ITEM_ZENTRY_DATATYPE, &type,
                    ITEM_ZENTRY_NUMELEMS, &elems, ITEM_ZENTRY_DATA, got, ITEM_ATTR_NUMRENTRIES, &count,
                    ITEM_ATTR_MAXRENTRY, &max, OP_END),
            HVX_OK);
  EXPECT_EQ(type, EPOCH);
  EXPECT_EQ(elems, 2);
  // The values written as REAL8 read back unchanged after the type became EPOCH.
  EXPECT_EQ(got[1], 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(max, 3);
}

TEST_F(PutValues, ZModeTwoWritesAnRVariableThroughItsVaryingDimensions) {
  Create(true, {3, 4});
  HvxLong r = -1;
  // r does not vary in the first rDimension (size 3) and varies in the second (size 4).
  ASSERT_EQ(CreateRVar(id_, "r", INT4, 1, true, {NOVARY, VARY}, &r), HVX_OK);
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZMODE, 2, OP_END), HVX_OK);
  const HvxLong varys[] = {VARY};
  // In zMode 2 the rVariable is addressed as a zVariable, and its dimension variances cannot be
  // changed.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, r, OP_PUT, ITEM_ZVAR_DIMVARYS, varys, OP_END),
            ILLEGAL_IN_zMODE);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_RVAR_RECVARY, 0, OP_END), ILLEGAL_IN_zMODE);
  // Only the varying dimension is visible in zMode 2, so the variable appears with one dimension
  // of 4 values.
  EXPECT_EQ(ZLong(id_, r, ITEM_ZVAR_NUMDIMS), 1);
  const std::int32_t values[8] = {10, 11, 12, 13, 20, 21, 22, 23};
  ASSERT_EQ(SelectZRecords(id_, r, 0, 2, {4}), HVX_OK);
  ASSERT_EQ(PutZHyper(id_, r, values), HVX_OK);
  // In zMode 1 a z-entry number below NrVars is the r-entry of that rVariable.
  HvxLong attr = -1;
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZMODE, 1, OP_CREATE, ITEM_ATTR, "UNITS", VARIABLE_SCOPE, &attr,
                    OP_SELECT, ITEM_ZENTRY, r, OP_PUT, ITEM_ZENTRY_DATA, CHAR, 1, "K", OP_END),
            HVX_OK);
  Reopen();
  std::int32_t got[2 * 12] = {};
  const HvxLong idx[] = {0, 0}, cnt[] = {3, 4}, itv[] = {1, 1};
  // Reads both records through all 3 × 4 rDimension values, 24 values in all.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, r, ITEM_RVARS_RECCOUNT, 2, ITEM_RVARS_DIMINDICES, idx,
                    ITEM_RVARS_DIMCOUNTS, cnt, ITEM_RVARS_DIMINTERVALS, itv, OP_GET, ITEM_RVAR_HYPERDATA, got, OP_END),
            HVX_OK);
  // Each of the three rows of a record repeats that record's four values: k = 17 is record 1,
  // column 1, so values[5] = 21.
  for (int k = 0; k < 24; ++k) EXPECT_EQ(got[k], values[(k / 12) * 4 + k % 4]) << k;
  char unit = 0;
  // The z-entry written in zMode 1 under number r reads back as r-entry r.
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, ITEM_RENTRY, r, OP_GET, ITEM_RENTRY_DATA, &unit, OP_END),
            HVX_OK);
  EXPECT_EQ(unit, 'K');
}

}  // namespace
