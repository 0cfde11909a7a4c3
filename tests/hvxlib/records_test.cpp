/*
 * Tests the codecs for each on-disk record kind. Each record is written into an in-memory file and
 * compared byte for byte with a layout built by Expect, then read back and checked field by field.
 * Damaged copies, made by rewriting one big-endian field or cutting the bytes short, must read as
 * CORRUPTED_V2_HVX without the file being marked failed. Writers must refuse counts the format
 * cannot hold. Written and FileWith wrap MemoryDisk and OpenMemory, and every opened file is
 * closed with CachedClose.
 */
#include "records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/fault_stream.h"

namespace hvx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds expected file bytes: big-endian 32-bit fields, raw bytes and NUL-padded text.
struct Expect {
  // Bytes are appended in call order, and each method returns *this so calls can be chained.
  Bytes bytes;
  Expect& Int(std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values) {
      // The cast to unsigned makes the shifts well defined for negative values; -1 becomes FF FF
      // FF FF, most significant byte first.
      const auto u = static_cast<std::uint32_t>(v);
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
                                 static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
    }
    return *this;
  }
  Expect& Raw(std::initializer_list<std::uint8_t> values) {
    bytes.insert(bytes.end(), values);
    return *this;
  }
  Expect& Text(const std::string& text, std::size_t width) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Fills the rest of the field with zeros. For example, Text("TEMP", 64) gives 4 letters and 60
    // zero bytes.
    bytes.resize(bytes.size() + width - text.size(), 0);
    return *this;
  }
  Expect& Zeros(std::size_t n) {
    bytes.resize(bytes.size() + n, 0);
    return *this;
  }
};

// Writes with `write` into an empty memory file and returns the bytes from `offset` on.
Bytes Written(std::int32_t offset, const std::function<HvxStatus(CachedFile*)>& write) {
  // Shared ownership lets the test read the disk's bytes after the file is closed.
  auto file = std::make_shared<MemoryDisk>();
  CachedFile* f = OpenMemory(file, "w+b");
  EXPECT_EQ(write(f), HVX_OK);
  // Closing flushes cached writes to the memory disk, so its bytes are complete only after this
  // call; 0 means success.
  EXPECT_EQ(CachedClose(f), 0);
  EXPECT_GE(file->bytes.size(), static_cast<std::size_t>(offset));
  // The offset drops the leading bytes before the record's position, so only the record itself is
  // compared.
  return Bytes(file->bytes.begin() + offset, file->bytes.end());
}

// A memory file holding `bytes` at `offset` (zeros before), open for reading.
CachedFile* FileWith(std::int32_t offset, const Bytes& bytes) {
  auto file = std::make_shared<MemoryDisk>();
  // The zeros before the record put it at the offset the reader is given.
  file->bytes.assign(static_cast<std::size_t>(offset), 0);
  file->bytes.insert(file->bytes.end(), bytes.begin(), bytes.end());
  return OpenMemory(file, "rb");
}

VarRecord SampleRVar() {
  VarRecord r;
  r.recordType = RVAR_RECORD;
  r.next = 0x1234;
  r.dataType = REAL4;
  r.flags = VAR_FLAG_RECVARY | VAR_FLAG_PADVALUE;
  r.numElems = 1;
  r.num = 3;
  std::strcpy(r.name, "TEMP");
  r.numDims = 2;
  r.dimVarys[0] = -1;
  r.dimVarys[1] = 0;
  r.padValue = {0x3F, 0x80, 0x00, 0x00};
  // The size comes from VarRecordSize, so the layout tests also check that this helper agrees with
  // the bytes actually written.
  r.recordSize = VarRecordSize(r);
  return r;
}

// 12 header fields, 128 zero bytes, 4 fields, a 64-byte name, 2 dimension variances and a 4-byte
// pad value: 48 + 128 + 16 + 64 + 8 + 4 = 268, the first field. The flags word is 3 here. The
// rVariable record stores no dimension count or sizes.
Bytes SampleRVarBytes() {
  return Expect{}
      .Int({268, 3, 0x1234, REAL4, -1, 0, 0, 3, 0, 0, -1, -1})
      .Zeros(128)
      .Int({1, 3, -1, 0})
      .Text("TEMP", 64)
      .Int({-1, 0})
      .Raw({0x3F, 0x80, 0x00, 0x00})
      .bytes;
}

VarRecord SampleZVar() {
  VarRecord r;
  r.recordType = ZVAR_RECORD;
  r.dataType = CHAR;
  r.maxRec = 9;
  r.firstIndex = 5000;
  r.lastIndex = 6000;
  r.flags = VAR_FLAG_RECVARY;
  r.numElems = 8;
  r.extendRecs = 4;
  std::strcpy(r.name, "LABEL");
  r.numDims = 2;
  r.dimSizes[0] = 3;
  r.dimSizes[1] = 4;
  r.dimVarys[0] = -1;
  r.dimVarys[1] = 7;  // any non-zero value is kept as stored
  r.recordSize = VarRecordSize(r);
  return r;
}

// 48 + 128 + 16 + 64 bytes, then the dimension count (2), two sizes (3, 4) and two variances: 256
// + 4 + 8 + 8 = 276. Flags hold only RECVARY, so no pad value follows.
Bytes SampleZVarBytes() {
  return Expect{}
      .Int({276, 8, 0, CHAR, 9, 5000, 6000, 1, 0, 0, -1, -1})
      .Zeros(128)
      .Int({8, 0, -1, 4})
      .Text("LABEL", 64)
      .Int({2, 3, 4, -1, 7})
      .bytes;
}

TEST(Records, MagicAndHeadRecordLayout) {
  HeadRecord head;
  std::strcpy(head.copyright, "Banner");
  // The magic is written at offset 0 and the head record after it, which makes this the only
  // layout compared from the file's start.
  const Bytes got = Written(0, [&](CachedFile* f) {
    const HvxStatus s = WriteMagic(f);
    // The head record is written only if the magic succeeded; the first failure is returned.
    return s != HVX_OK ? s : WriteHeadRecord(f, head);
  });
  const Bytes expected = Expect{}
                             .Raw({0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF})
                             .Int({1993, 1, 2001, 2, 4, 6, 1, 0, 0, 0, -1, -1})
                             .Text("Banner", HVX_COPYRIGHT_LEN)
                             .bytes;
  // 8 magic bytes plus the head record's own size field, 1993, gives 2001.
  EXPECT_EQ(got.size(), 2001u);
  EXPECT_EQ(got, expected);

  CachedFile* f = FileWith(0, got);
  HeadRecord back;
  EXPECT_EQ(ReadHeadRecord(f, back), HVX_OK);
  EXPECT_STREQ(back.copyright, "Banner");
  EXPECT_EQ(back.globalOffset, 2001);
  EXPECT_EQ(back.encoding, 6);
  // The trailing -1 field written above comes back unchanged.
  EXPECT_EQ(back.reserved4, -1);
  CachedClose(f);
}

TEST(Records, GlobalRecordOfANewFileWithTwoDimensions) {
  GlobalRecord g;
  g.rNumDims = 2;
  g.rDimSizes[0] = 180;
  g.rDimSizes[1] = 360;
  // 60 fixed bytes plus 4 per rVariable dimension: 60 + 8 = 68. The end of file is the global
  // record's offset plus 68 = 2069.
  g.recordSize = 60 + 4 * g.rNumDims;
  g.eof = NEW_GLOBAL_RECORD_OFFSET + g.recordSize;
  EXPECT_EQ(g.recordSize, 68);
  EXPECT_EQ(g.eof, 2069);
  const Bytes got = Written(2001, [&](CachedFile* f) { return WriteGlobalRecord(f, 2001, g); });
  EXPECT_EQ(got, Expect{}.Int({68, 2, 0, 0, 0, 2069, 0, 0, -1, 2, 0, 0, 0, -1, -1, 180, 360}).bytes);

  CachedFile* f = FileWith(2001, got);
  GlobalRecord back;
  // Filling with 99 shows that the reader zeroes the unused size slots rather than leaving old
  // contents.
  back.rDimSizes.fill(99);
  EXPECT_EQ(ReadGlobalRecord(f, 2001, back), HVX_OK);
  EXPECT_EQ(back.recordSize, 68);
  EXPECT_EQ(back.eof, 2069);
  EXPECT_EQ(back.rMaxRec, -1);
  EXPECT_EQ(back.rNumDims, 2);
  EXPECT_EQ(back.rDimSizes[0], 180);
  EXPECT_EQ(back.rDimSizes[1], 360);
  EXPECT_EQ(back.rDimSizes[2], 0);
  CachedClose(f);
}

TEST(Records, VarRecordLayoutsAndRoundTrips) {
  struct Case {
    const char* name;
    VarRecord record;
    Bytes bytes;
    // The reader takes the rVariable dimension count from outside, as the global record gives it.
    // A zVariable carries its own, so its case passes 0.
    std::int32_t rNumDims;
  };
  const Case cases[] = {{"rVariable with pad value", SampleRVar(), SampleRVarBytes(), 2},
                        {"zVariable", SampleZVar(), SampleZVarBytes(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes got = Written(3000, [&](CachedFile* f) { return WriteVarRecord(f, 3000, c.record); });
    ASSERT_EQ(got, c.bytes);
    EXPECT_EQ(c.record.recordSize, static_cast<std::int32_t>(c.bytes.size()));

    CachedFile* f = FileWith(3000, got);
    VarRecord back;
    EXPECT_EQ(ReadVarRecord(f, 3000, c.record.recordType, c.rNumDims, back), HVX_OK);
    CachedClose(f);
    EXPECT_EQ(back.recordSize, c.record.recordSize);
    EXPECT_EQ(back.next, c.record.next);
    EXPECT_EQ(back.dataType, c.record.dataType);
    EXPECT_EQ(back.maxRec, c.record.maxRec);
    EXPECT_EQ(back.firstIndex, c.record.firstIndex);
    EXPECT_EQ(back.lastIndex, c.record.lastIndex);
    EXPECT_EQ(back.flags, c.record.flags);
    EXPECT_EQ(back.numElems, c.record.numElems);
    EXPECT_EQ(back.num, c.record.num);
    EXPECT_EQ(back.extendRecs, c.record.extendRecs);
    EXPECT_STREQ(back.name, c.record.name);
    EXPECT_EQ(back.numDims, c.record.numDims);
    EXPECT_EQ(back.dimVarys, c.record.dimVarys);
    // Only the zVariable record stores dimension sizes, so only it is compared on them.
    if (c.record.recordType == ZVAR_RECORD) {
      EXPECT_EQ(back.dimSizes, c.record.dimSizes);
    }
    EXPECT_EQ(back.padValue, c.record.padValue);
  }
}

TEST(Records, ZVariableWithoutDimensionsIs260Bytes) {
  VarRecord r;
  r.recordType = ZVAR_RECORD;
  r.dataType = INT4;
  r.numDims = 0;
  r.recordSize = VarRecordSize(r);
  // 256 fixed bytes plus the 4-byte dimension count, with no sizes or variances for 0 dimensions.
  EXPECT_EQ(r.recordSize, 260);
  const Bytes got = Written(0, [&](CachedFile* f) { return WriteVarRecord(f, 0, r); });
  EXPECT_EQ(got.size(), 260u);
  // The last 4 bytes are the zero dimension count.
  EXPECT_EQ(Bytes(got.begin() + 256, got.end()), Bytes(4, 0));

  r.recordType = RVAR_RECORD;
  r.numDims = 3;
  // An rVariable with three dimensions adds only three 4-byte variances, because it stores no
  // count and no sizes.
  EXPECT_EQ(VarRecordSize(r), 256 + 12);
}

TEST(Records, AttrEntryAndIndexRecordLayouts) {
  AttrRecord a;
  a.next = 7000;
  a.grHead = 7200;
  a.scope = 2;
  a.num = 4;
  a.nGrEntries = 1;
  a.maxGrEntry = 0;
  std::strcpy(a.name, "FIELDNAM");
  Bytes got = Written(100, [&](CachedFile* f) { return WriteAttrRecord(f, 100, a); });
  // 13 fields (52 bytes) plus the 64-byte name gives 116.
  EXPECT_EQ(got, Expect{}.Int({116, 4, 7000, 7200, 2, 4, 1, 0, 0, 0, 0, -1, -1}).Text("FIELDNAM", 64).bytes);
  {
    CachedFile* f = FileWith(100, got);
    AttrRecord back;
    EXPECT_EQ(ReadAttrRecord(f, 100, back), HVX_OK);
    CachedClose(f);
    EXPECT_EQ(back.grHead, 7200);
    EXPECT_EQ(back.scope, 2);
    EXPECT_EQ(back.maxZEntry, -1);
    EXPECT_STREQ(back.name, "FIELDNAM");
  }

  EntryRecord e;
  e.recordType = ZENTRY_RECORD;
  e.attrNum = 4;
  e.dataType = INT2;
  e.num = 12;
  e.numElems = 3;
  e.value = {0, 1, 0, 2, 0xFF, 0xFE};
  // The header is 48 bytes, as the 54 in the expected bytes shows.
  e.recordSize = ENTRY_HEADER_SIZE + 6;
  got = Written(0, [&](CachedFile* f) { return WriteEntryRecord(f, 0, e); });
  // The second field is the record type, 9 for this zEntry.
  EXPECT_EQ(got, Expect{}.Int({54, 9, 0, 4, INT2, 12, 3, 0, 0, 0, -1, -1}).Raw({0, 1, 0, 2, 0xFF, 0xFE}).bytes);
  {
    CachedFile* f = FileWith(0, got);
    EntryRecord back;
    EXPECT_EQ(ReadEntryRecord(f, 0, ZENTRY_RECORD, back), HVX_OK);
    CachedClose(f);
    EXPECT_EQ(back.num, 12);
    EXPECT_EQ(back.numElems, 3);
    EXPECT_EQ(back.value, e.value);
  }

  IndexRecord x;
  x.next = 9000;
  x.nUsed = 2;
  // Unused slots are set to -1 so the full arrays can be compared after the round trip.
  x.first.fill(-1);
  x.last.fill(-1);
  x.offset.fill(-1);
  x.first[0] = 0, x.last[0] = 4, x.offset[0] = 5000;
  x.first[1] = 5, x.last[1] = 9, x.offset[1] = 6000;
  got = Written(0, [&](CachedFile* f) { return WriteIndexRecord(f, 0, x); });
  Expect want;
  // 5 header fields and three arrays of 10: 20 + 120 = 140. The fourth field, 10, is the slot
  // count and the fifth, 2, the used count.
  want.Int({140, 6, 9000, 10, 2});
  want.Int({0, 5, -1, -1, -1, -1, -1, -1, -1, -1});
  want.Int({4, 9, -1, -1, -1, -1, -1, -1, -1, -1});
  want.Int({5000, 6000, -1, -1, -1, -1, -1, -1, -1, -1});
  EXPECT_EQ(got, want.bytes);
  {
    CachedFile* f = FileWith(0, got);
    IndexRecord back;
    EXPECT_EQ(ReadIndexRecord(f, 0, back), HVX_OK);
    CachedClose(f);
    EXPECT_EQ(back.next, 9000);
    EXPECT_EQ(back.nUsed, 2);
    EXPECT_EQ(back.first, x.first);
    EXPECT_EQ(back.last, x.last);
    EXPECT_EQ(back.offset, x.offset);
  }
}

TEST(Records, SixtyFourCharacterNameIsStoredWithoutNulAndReadBackWhole) {
  const std::string name(64, 'N');
  VarRecord r = SampleZVar();
  // Copies 65 bytes so r.name ends with the string's NUL after all 64 letters.
  std::memcpy(r.name, name.c_str(), 65);
  const Bytes got = Written(0, [&](CachedFile* f) { return WriteVarRecord(f, 0, r); });
  // The name field spans bytes 192 to 255, after 48 + 128 + 16 header bytes, and holds the 64
  // letters with no NUL.
  EXPECT_EQ(std::string(got.begin() + 192, got.begin() + 256), name);
  EXPECT_EQ(got[256], 0);  // zNumDims follows at once
  // The big-endian count 2 puts its value in the field's last byte.
  EXPECT_EQ(got[259], 2);

  CachedFile* f = FileWith(0, got);
  VarRecord back;
  // Filling with 'x' means only the reader's own terminator can end back.name at 64 characters.
  std::memset(back.name, 'x', sizeof back.name);
  EXPECT_EQ(ReadVarRecord(f, 0, ZVAR_RECORD, 0, back), HVX_OK);
  CachedClose(f);
  EXPECT_EQ(std::string(back.name), name);
  EXPECT_EQ(back.numDims, 2);
}

// Rewrites one 32-bit field of a record's bytes.
Bytes WithField(Bytes bytes, std::size_t at, std::int32_t value) {
  const Bytes field = Expect{}.Int({value}).bytes;
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// The record followed by enough bytes that a size check, not the end of data, must stop it.
Bytes Padded(Bytes bytes) {
  // 70000 zero bytes is more than the 65535-byte limit, so running out of data cannot be the
  // reason a record is rejected.
  bytes.resize(bytes.size() + 70000, 0);
  return bytes;
}

// Keeps only the first keep bytes, cutting the record inside a field.
Bytes Truncated(Bytes bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// Builds valid records, then damages one field each. The offsets used are 4 for the record type,
// 12 for a variable's data type, 176 for its element count, 256 for the zVariable dimension count,
// and 36 for the global dimension count. Entry data type and count are at 16 and 24, and index
// slots and used count at 12 and 16.
TEST(Records, DamagedRecordsAreCorrupted) {
  GlobalRecord g;
  g.rNumDims = 2;
  g.rDimSizes = {180, 360};
  const Bytes global = Written(0, [&](CachedFile* f) { return WriteGlobalRecord(f, 0, g); });
  const Bytes rVar = SampleRVarBytes();
  const Bytes zVar = SampleZVarBytes();
  EntryRecord e;
  e.dataType = REAL8;
  e.numElems = 1;
  e.value.assign(8, 0x40);
  const Bytes entry = Written(0, [&](CachedFile* f) { return WriteEntryRecord(f, 0, e); });
  IndexRecord x;
  const Bytes index = Written(0, [&](CachedFile* f) { return WriteIndexRecord(f, 0, x); });
  AttrRecord a;
  const Bytes attr = Written(0, [&](CachedFile* f) { return WriteAttrRecord(f, 0, a); });
  HeadRecord h;
  const Bytes head = Written(8, [&](CachedFile* f) { return WriteHeadRecord(f, h); });

  enum Kind { Head, Global, RVar, ZVar, Attr, GrEntry, ZEntry, Index };
  struct Case {
    const char* name;
    Kind kind;
    Bytes bytes;
    std::int32_t rNumDims = 2;
  };
  const Case cases[] = {
      {"head: wrong type", Head, WithField(head, 4, 2)},
      {"head: copyright cut short", Head, Truncated(head, 1000)},
      {"global: type 2 in the low byte only", Global, WithField(global, 4, 0x0102)},
      {"global: 11 dimensions", Global, WithField(global, 36, 11)},
      {"global: negative dimensions", Global, WithField(global, 36, -1)},
      {"global: sizes cut short", Global, Truncated(global, 64)},
      {"global: RecordType cut short", Global, Truncated(global, 6)},
      {"rVar: zVarRecord type", RVar, WithField(rVar, 4, ZVAR_RECORD)},
      {"rVar: type 3 in the low byte only", RVar, WithField(rVar, 4, 0x10000003)},
      {"rVar: 11 dimensions from the global record", RVar, rVar, 11},
      {"rVar: dimension variances cut short", RVar, Truncated(rVar, 258)},
      {"rVar: pad value cut short", RVar, Truncated(rVar, 266)},
      {"rVar: pad value of an unknown data type", RVar, Padded(WithField(rVar, 12, 99))},
      {"rVar: pad value of no elements", RVar, WithField(rVar, 176, 0)},
      {"rVar: pad value over 65535 bytes", RVar, Padded(WithField(rVar, 176, 16384))},
      {"rVar: pad value of negative size", RVar, WithField(rVar, 176, -1)},
      {"zVar: 11 dimensions", ZVar, WithField(zVar, 256, 11)},
      {"zVar: negative dimensions", ZVar, WithField(zVar, 256, -2)},
      {"zVar: sizes cut short", ZVar, Truncated(zVar, 266)},
      {"zVar: name cut short", ZVar, Truncated(zVar, 200)},
      {"attr: wrong type", Attr, WithField(attr, 4, 5)},
      {"attr: name cut short", Attr, Truncated(attr, 115)},
      {"g/r entry: z entry type", GrEntry, WithField(entry, 4, ZENTRY_RECORD)},
      {"z entry: g/r entry type", ZEntry, entry},
      {"entry: unknown data type", GrEntry, Padded(WithField(entry, 16, 0))},
      {"entry: no elements", GrEntry, WithField(entry, 24, 0)},
      {"entry: 65536 bytes of value", GrEntry, Padded(WithField(entry, 24, 8192))},
      {"entry: element count overflowing", GrEntry, Padded(WithField(entry, 24, 0x7fffffff))},
      {"entry: value cut short", GrEntry, Truncated(entry, 55)},
      {"index: wrong type", Index, WithField(index, 4, 7)},
      {"index: 11 slots", Index, WithField(index, 12, 11)},
      {"index: negative slots", Index, WithField(index, 12, -1)},
      {"index: more used than slots", Index, WithField(index, 16, 11)},
      {"index: negative used", Index, WithField(index, 16, -1)},
      {"index: offsets cut short", Index, Truncated(index, 136)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The head record sits right after the 8 magic bytes. The other records are placed at 600 so
    // that reads honour a non-zero offset.
    const std::int32_t at = c.kind == Head ? 8 : 600;
    CachedFile* f = FileWith(at, c.bytes);
    HvxStatus s = HVX_OK;
    switch (c.kind) {
      case Head: {
        HeadRecord r;
        s = ReadHeadRecord(f, r);
        break;
      }
      case Global: {
        GlobalRecord r;
        s = ReadGlobalRecord(f, at, r);
        break;
      }
      case RVar:
      case ZVar: {
        VarRecord r;
        s = ReadVarRecord(f, at, c.kind == RVar ? RVAR_RECORD : ZVAR_RECORD, c.rNumDims, r);
        break;
      }
      case Attr: {
        AttrRecord r;
        s = ReadAttrRecord(f, at, r);
        break;
      }
      case GrEntry:
      case ZEntry: {
        EntryRecord r;
        s = ReadEntryRecord(f, at, c.kind == GrEntry ? GRENTRY_RECORD : ZENTRY_RECORD, r);
        break;
      }
      case Index: {
        IndexRecord r;
        s = ReadIndexRecord(f, at, r);
        break;
      }
    }
    EXPECT_EQ(s, CORRUPTED_V2_HVX);
    EXPECT_FALSE(CachedFailed(f));  // a short file is not an I/O failure
    CachedClose(f);
  }
}

// 65535 value bytes is the largest size the reader takes, one below the rejected case above.
TEST(Records, LargestHeldValuesAndCountsAreAccepted) {
  EntryRecord e;
  e.dataType = CHAR;
  e.numElems = 65535;
  e.value.assign(65535, 'a');
  const Bytes entry = Written(0, [&](CachedFile* f) { return WriteEntryRecord(f, 0, e); });
  CachedFile* f = FileWith(0, entry);
  EntryRecord back;
  EXPECT_EQ(ReadEntryRecord(f, 0, GRENTRY_RECORD, back), HVX_OK);
  EXPECT_EQ(back.value.size(), 65535u);
  CachedClose(f);

  VarRecord z = SampleZVar();
  z.numDims = 10;
  for (int i = 0; i < 10; ++i) z.dimSizes[static_cast<std::size_t>(i)] = i + 1;
  const Bytes zVar = Written(0, [&](CachedFile* w) { return WriteVarRecord(w, 0, z); });
  // 260 bytes plus 10 sizes and 10 variances of 4 bytes each: 260 + 80.
  EXPECT_EQ(zVar.size(), 260u + 80);
  f = FileWith(0, zVar);
  VarRecord zBack;
  EXPECT_EQ(ReadVarRecord(f, 0, ZVAR_RECORD, 0, zBack), HVX_OK);
  EXPECT_EQ(zBack.dimSizes, z.dimSizes);
  CachedClose(f);
}

// A refused record returns HVX_WRITE_ERROR before anything is written. A disk failure, by
// contrast, only shows when cached data is written back at close.
TEST(Records, WritersRefuseCountsTheyCannotHold) {
  auto file = std::make_shared<MemoryDisk>();
  CachedFile* f = OpenMemory(file, "w+b");
  VarRecord v = SampleZVar();
  v.numDims = 11;
  EXPECT_EQ(WriteVarRecord(f, 0, v), HVX_WRITE_ERROR);
  GlobalRecord g;
  g.rNumDims = -1;
  EXPECT_EQ(WriteGlobalRecord(f, 0, g), HVX_WRITE_ERROR);
  IndexRecord x;
  x.nEntries = 11;
  EXPECT_EQ(WriteIndexRecord(f, 0, x), HVX_WRITE_ERROR);
  // The end of data is still 0, so none of the refused writes left any bytes.
  EXPECT_EQ(CachedEndOfData(f), 0);
  // From here the memory disk takes no more writes, as the close result below shows.
  file->diskFullAfter = 0;
  AttrRecord a;
  EXPECT_EQ(WriteAttrRecord(f, 0, a), HVX_OK);  // still in the pool
  EXPECT_EQ(CachedClose(f), -1);                // the disk is full at write-back
}

}  // namespace
}  // namespace hvx
