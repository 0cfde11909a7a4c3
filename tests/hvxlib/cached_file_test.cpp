#include "cached_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/fault_stream.h"

namespace hvx {
namespace {

constexpr int B = 512;

Transfer R(std::int64_t at, std::size_t n) { return {Transfer::Read, at, n}; }
Transfer W(std::int64_t at, std::size_t n) { return {Transfer::Write, at, n}; }

std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed = 7) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 131 + seed) % 251);
  return v;
}

std::shared_ptr<MemoryDisk> FileOf(std::size_t n) {
  auto file = std::make_shared<MemoryDisk>();
  file->bytes = Pattern(n);
  return file;
}

// Reads one byte at pos and checks it against the pattern the file started with.
void ReadByteAt(CachedFile* f, std::int32_t pos) {
  std::uint8_t byte = 0;
  ASSERT_EQ(CachedSeek(f, pos, 0), 0);
  ASSERT_EQ(CachedRead(&byte, 1, 1, f), 1u);
  EXPECT_EQ(byte, Pattern(static_cast<std::size_t>(pos) + 1)[static_cast<std::size_t>(pos)]);
}

void WriteByteAt(CachedFile* f, std::int32_t pos, std::uint8_t byte) {
  ASSERT_EQ(CachedSeek(f, pos, 0), 0);
  ASSERT_EQ(CachedWrite(&byte, 1, 1, f), 1u);
}

TEST(CachedFile, NullHandleFailsEveryOperation) {
  std::uint8_t byte = 0;
  EXPECT_EQ(CachedSetBuffers(nullptr, 4), -1);
  EXPECT_EQ(CachedSeek(nullptr, 0, 0), -1);
  EXPECT_EQ(CachedTell(nullptr), -1);
  EXPECT_EQ(CachedRead(&byte, 1, 1, nullptr), 0u);
  EXPECT_EQ(CachedWrite(&byte, 1, 1, nullptr), 0u);
  EXPECT_EQ(CachedClose(nullptr), -1);
  EXPECT_EQ(CachedEndOfData(nullptr), -1);
  EXPECT_TRUE(CachedFailed(nullptr));
}

TEST(CachedFile, SeekOrigins) {
  auto file = FileOf(1000);
  CachedFile* f = OpenMemory(file);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CachedTell(f), 0);
  EXPECT_EQ(CachedSeek(f, 100, 0), 0);
  EXPECT_EQ(CachedSeek(f, -40, 1), 0);
  EXPECT_EQ(CachedTell(f), 60);
  EXPECT_EQ(CachedSeek(f, -61, 1), -1);  // would be negative
  EXPECT_EQ(CachedSeek(f, -1, 0), -1);
  EXPECT_EQ(CachedSeek(f, 0, 3), -1);
  EXPECT_EQ(CachedTell(f), 60);           // refused seeks leave the position
  EXPECT_EQ(CachedSeek(f, 12345, 2), 0);  // the offset is ignored at the end of data
  EXPECT_EQ(CachedTell(f), 1000);
  EXPECT_EQ(CachedSeek(f, 5000, 0), 0);  // beyond the end of data is allowed
  EXPECT_EQ(CachedTell(f), 5000);
  EXPECT_EQ(CachedSeek(f, 0x7fffffff, 1), -1);  // past the 32-bit positions
  EXPECT_EQ(CachedClose(f), 0);
  EXPECT_TRUE(file->Writes().empty());

  auto appended = FileOf(700);
  f = OpenMemory(appended, "ab");
  EXPECT_EQ(CachedTell(f), 700);
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, ReadPastEndOfDataChangesNothing) {
  auto file = FileOf(1000);
  CachedFile* f = OpenMemory(file);
  std::uint8_t buf[4] = {1, 2, 3, 4};
  ASSERT_EQ(CachedSeek(f, 998, 0), 0);
  EXPECT_EQ(CachedRead(buf, 1, 4, f), 0u);
  EXPECT_EQ(CachedRead(buf, 4, 0, f), 0u);  // zero bytes is a failure too
  EXPECT_EQ(CachedTell(f), 998);
  EXPECT_FALSE(CachedFailed(f));
  EXPECT_EQ(buf[0], 1);
  EXPECT_TRUE(file->transfers.empty());
  EXPECT_EQ(CachedRead(buf, 2, 1, f), 1u);  // the last two bytes are there
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, WriteBeyondEndLeavesZeroFilledStreamWithoutHoles) {
  for (std::int32_t p : {0, 5, 512, 1300, 5000}) {
    SCOPED_TRACE(p);
    auto file = std::make_shared<MemoryDisk>();
    CachedFile* f = OpenMemory(file, "w+b");
    const char data[] = "0123456789";
    ASSERT_EQ(CachedSeek(f, p, 0), 0);
    ASSERT_EQ(CachedWrite(data, 1, 10, f), 10u);
    EXPECT_EQ(CachedEndOfData(f), p + 10);
    ASSERT_EQ(CachedClose(f), 0);
    ASSERT_EQ(file->bytes.size(), static_cast<std::size_t>(p) + 10);
    EXPECT_EQ(file->holesCreated, 0);
    for (std::int32_t i = 0; i < p; ++i) ASSERT_EQ(file->bytes[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(std::memcmp(file->bytes.data() + p, data, 10), 0);
  }
}

TEST(CachedFile, ExtendingCompletesAPartialLastBlockFromTheStream) {
  auto file = FileOf(700);  // block 1 is partial and not cached
  const auto original = file->bytes;
  CachedFile* f = OpenMemory(file);
  WriteByteAt(f, 3000, 0xAB);
  ASSERT_EQ(CachedClose(f), 0);
  ASSERT_EQ(file->bytes.size(), 3001u);
  EXPECT_EQ(file->holesCreated, 0);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), file->bytes.begin()));
  for (std::size_t i = 700; i < 3000; ++i) ASSERT_EQ(file->bytes[i], 0) << i;
  EXPECT_EQ(file->bytes[3000], 0xAB);
}

TEST(CachedFile, EvictsTheLeastRecentlyUsedCleanBuffer) {
  auto file = FileOf(4 * B);
  CachedFile* f = OpenMemory(file);
  for (int block : {0, 1, 0, 2}) ReadByteAt(f, block * B + 3);
  file->ClearLog();
  ReadByteAt(f, 0 * B + 10);  // still cached
  ReadByteAt(f, 2 * B + 10);
  EXPECT_TRUE(file->transfers.empty());
  ReadByteAt(f, 1 * B + 10);  // block 1 was evicted
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{R(1 * B, B)}));
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, PrefersACleanBufferAndOtherwiseWritesBackTheLeastRecentlyUsedDirtyOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> touches;  // block, written
    std::vector<Transfer> onReadOfBlock3;
  };
  const Case cases[] = {
      {"dirty 0 older than clean 1", {{0, true}, {1, false}}, {R(3 * B, B)}},
      {"both dirty, 0 older", {{0, true}, {1, true}}, {W(0, B), R(3 * B, B)}},
      {"both dirty, 1 older", {{1, true}, {0, true}}, {W(1 * B, B), R(3 * B, B)}},
      {"both dirty, 0 touched again", {{0, true}, {1, true}, {0, false}}, {W(1 * B, B), R(3 * B, B)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = FileOf(4 * B);
    CachedFile* f = OpenMemory(file);
    for (auto [block, written] : c.touches) {
      if (written) {
        WriteByteAt(f, block * B, 0xEE);
      } else {
        ReadByteAt(f, block * B + 1);
      }
    }
    file->ClearLog();
    ReadByteAt(f, 3 * B + 5);
    EXPECT_EQ(file->transfers, c.onReadOfBlock3);
    ASSERT_EQ(CachedClose(f), 0);
    for (auto [block, written] : c.touches) {
      if (written) {
        EXPECT_EQ(file->bytes[static_cast<std::size_t>(block * B)], 0xEE);
      }
    }
  }
}

TEST(CachedFile, WholeMiddleBlocksOfALargeReadBypassThePool) {
  auto file = FileOf(10 * B);
  CachedFile* f = OpenMemory(file);
  const std::int32_t from = 3 * B + 100, to = 7 * B + 100;
  std::vector<std::uint8_t> got(static_cast<std::size_t>(to - from));
  ASSERT_EQ(CachedSeek(f, from, 0), 0);
  ASSERT_EQ(CachedRead(got.data(), 1, got.size(), f), got.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), file->bytes.begin() + from));
  EXPECT_EQ(CachedTell(f), to);
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{R(3 * B, B), R(4 * B, 3 * B), R(7 * B, B)}));

  file->ClearLog();
  ReadByteAt(f, 3 * B);
  ReadByteAt(f, 7 * B);
  EXPECT_TRUE(file->transfers.empty());  // only blocks 3 and 7 were kept
  ReadByteAt(f, 5 * B);
  EXPECT_EQ(file->ReadCount(), 1);
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, LargeReadTakesCachedMiddleBlocksFromThePool) {
  auto file = FileOf(10 * B);
  CachedFile* f = OpenMemory(file);
  ASSERT_EQ(CachedSetBuffers(f, 3), 0);
  WriteByteAt(f, 5 * B + 7, 0xEE);  // newer than the stream
  file->ClearLog();
  std::vector<std::uint8_t> got(5 * B);
  ASSERT_EQ(CachedSeek(f, 3 * B, 0), 0);
  ASSERT_EQ(CachedRead(got.data(), B, 5, f), 5u);
  auto expected = std::vector<std::uint8_t>(file->bytes.begin() + 3 * B, file->bytes.begin() + 8 * B);
  expected[2 * B + 7] = 0xEE;
  EXPECT_EQ(got, expected);
  // Block 3 opens the request through the pool; 4 and the run 6-7 come from the stream.
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{R(3 * B, B), R(4 * B, B), R(6 * B, 2 * B)}));
  EXPECT_EQ(CachedClose(f), 0);
  EXPECT_EQ(file->bytes[5 * B + 7], 0xEE);
}

TEST(CachedFile, LargeReadOverUnwrittenBlocksDeliversZeros) {
  // A byte far beyond the stream stays in a dirty buffer; the blocks between are holes that
  // the stream does not have yet.
  auto file = FileOf(B + 10);
  CachedFile* f = OpenMemory(file);
  ASSERT_EQ(CachedSetBuffers(f, 4), 0);
  WriteByteAt(f, 6 * B, 0x55);
  file->ClearLog();
  std::vector<std::uint8_t> got(6 * B + 1, 0xFF);
  ASSERT_EQ(CachedSeek(f, 0, 0), 0);
  ASSERT_EQ(CachedRead(got.data(), 1, got.size(), f), got.size());
  EXPECT_FALSE(CachedFailed(f));
  EXPECT_TRUE(std::equal(file->bytes.begin(), file->bytes.end(), got.begin()));
  for (std::size_t i = B + 10; i < 6 * B; ++i) ASSERT_EQ(got[i], 0) << i;
  EXPECT_EQ(got[6 * B], 0x55);
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{R(0, B), R(B, 10)}));
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, WholeMiddleBlocksOfALargeWriteGoStraightToTheStream) {
  auto file = std::make_shared<MemoryDisk>();
  CachedFile* f = OpenMemory(file, "w+b");
  const auto data = Pattern(4 * B, 99);
  ASSERT_EQ(CachedSeek(f, 100, 0), 0);
  ASSERT_EQ(CachedWrite(data.data(), 4, B, f), static_cast<std::size_t>(B));
  // Block 0 is cached and dirty; it is written first so that blocks 1 to 3 leave no hole.
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{W(0, B), W(B, 3 * B)}));
  EXPECT_EQ(CachedEndOfData(f), 100 + 4 * B);
  file->ClearLog();
  ASSERT_EQ(CachedClose(f), 0);
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{W(4 * B, 100)}));
  ASSERT_EQ(file->bytes.size(), 100u + 4 * B);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), file->bytes.begin() + 100));
  EXPECT_EQ(file->holesCreated, 0);
}

TEST(CachedFile, CloseWritesDirtyBuffersBackInSlotOrderFillingGapsFromBuffers) {
  auto file = std::make_shared<MemoryDisk>();
  CachedFile* f = OpenMemory(file, "w+b");
  ASSERT_EQ(CachedSetBuffers(f, 3), 0);
  WriteByteAt(f, 2 * B + 1, 2);  // slot 0
  WriteByteAt(f, 0 * B + 1, 0);  // slot 1
  WriteByteAt(f, 1 * B + 1, 1);  // slot 2
  EXPECT_TRUE(file->transfers.empty());
  ASSERT_EQ(CachedClose(f), 0);
  // Block 2 starts beyond the stream: blocks 0 and 1 are written from their buffers first
  // and are clean afterwards.
  EXPECT_EQ(file->transfers, (std::vector<Transfer>{W(0, B), W(B, B), W(2 * B, 2)}));
  ASSERT_EQ(file->bytes.size(), 2u * B + 2);
  EXPECT_EQ(file->bytes[1], 0);
  EXPECT_EQ(file->bytes[B + 1], 1);
  EXPECT_EQ(file->bytes[2 * B + 1], 2);
}

TEST(CachedFile, SettingBuffersAfterUseIsRefusedAndKeepsThePool) {
  auto file = FileOf(8 * B);
  CachedFile* f = OpenMemory(file);
  EXPECT_EQ(CachedSetBuffers(f, 0), -1);
  EXPECT_EQ(CachedSetBuffers(f, -3), -1);
  ASSERT_EQ(CachedSetBuffers(f, 3), 0);
  ReadByteAt(f, 0);
  EXPECT_EQ(CachedSetBuffers(f, 5), -1);
  EXPECT_FALSE(CachedFailed(f));
  ReadByteAt(f, B);
  ReadByteAt(f, 2 * B);
  file->ClearLog();
  ReadByteAt(f, 0);  // three buffers still hold blocks 0 to 2
  EXPECT_TRUE(file->transfers.empty());
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, ShortTransfersAreRetriedFiveTimesThenPoisonTheHandle) {
  struct Case {
    bool write;
    int shortOnes;
    bool poisoned;
  };
  for (const Case c : {Case{false, 4, false}, Case{false, 5, true}, Case{true, 4, false}, Case{true, 5, true}}) {
    SCOPED_TRACE(testing::Message() << (c.write ? "write " : "read ") << c.shortOnes);
    auto file = FileOf(4 * B);
    CachedFile* f = OpenMemory(file);
    std::uint8_t byte = 1;
    if (c.write) {
      WriteByteAt(f, 0, 0xEE);
      WriteByteAt(f, B, 0xEE);
      file->shortWrites = c.shortOnes;
    } else {
      file->shortReads = c.shortOnes;
    }
    file->ClearLog();
    ASSERT_EQ(CachedSeek(f, 2 * B, 0), 0);
    // A write-back of block 0 (when writing) and then the load of block 2.
    EXPECT_EQ(CachedRead(&byte, 1, 1, f), c.poisoned ? 0u : 1u);
    EXPECT_EQ(CachedFailed(f), c.poisoned);
    const Transfer first = c.write ? W(0, B) : R(2 * B, B);
    EXPECT_EQ(std::count(file->transfers.begin(), file->transfers.end(), first), c.shortOnes < 5 ? c.shortOnes + 1 : 5);
    if (c.poisoned) {
      EXPECT_EQ(CachedSeek(f, 0, 0), -1);
      EXPECT_EQ(CachedTell(f), -1);
      EXPECT_EQ(CachedRead(&byte, 1, 1, f), 0u);
      EXPECT_EQ(CachedWrite(&byte, 1, 1, f), 0u);
      EXPECT_EQ(CachedSetBuffers(f, 4), -1);
      file->ClearLog();
      // Close frees everything but writes nothing back; discarded dirty data is reported.
      EXPECT_EQ(CachedClose(f), c.write ? -1 : 0);
      EXPECT_TRUE(file->Writes().empty());
      EXPECT_TRUE(file->closed);
    } else {
      EXPECT_EQ(CachedClose(f), 0);
    }
  }
}

TEST(CachedFile, FailedSeekPoisonsAtOnce) {
  auto file = FileOf(4 * B);
  CachedFile* f = OpenMemory(file);
  file->seeksBeforeFailure = 0;
  std::uint8_t byte = 0;
  EXPECT_EQ(CachedRead(&byte, 1, 1, f), 0u);
  EXPECT_EQ(file->seeks, 1);
  EXPECT_TRUE(file->transfers.empty());
  EXPECT_TRUE(CachedFailed(f));
  EXPECT_EQ(CachedClose(f), 0);
}

TEST(CachedFile, FullDiskFailsTheWriteAndTheClose) {
  auto file = std::make_shared<MemoryDisk>();
  file->diskFullAfter = 1000;
  CachedFile* f = OpenMemory(file, "w+b");
  const auto data = Pattern(4 * B);
  EXPECT_EQ(CachedWrite(data.data(), 1, data.size(), f), 0u);
  EXPECT_TRUE(CachedFailed(f));
  EXPECT_EQ(CachedClose(f), -1);

  // Full only at close: the write-back fails and close says so.
  file = std::make_shared<MemoryDisk>();
  file->diskFullAfter = 100;
  f = OpenMemory(file, "w+b");
  EXPECT_EQ(CachedWrite(data.data(), 1, 300, f), 300u);
  EXPECT_EQ(CachedClose(f), -1);

  file = FileOf(10);
  file->failClose = true;
  EXPECT_EQ(CachedClose(OpenMemory(file)), -1);
}

TEST(CachedFile, TransfersThatPassThe32BitPositionsAreRefused) {
  auto file = FileOf(10);
  CachedFile* f = OpenMemory(file);
  std::uint8_t buf[16] = {};
  ASSERT_EQ(CachedSeek(f, 0x7ffffff8, 0), 0);
  EXPECT_EQ(CachedWrite(buf, 1, 16, f), 0u);
  EXPECT_EQ(CachedWrite(buf, SIZE_MAX / 2, 4, f), 0u);
  EXPECT_FALSE(CachedFailed(f));
  EXPECT_EQ(CachedEndOfData(f), 10);
  EXPECT_EQ(CachedClose(f), 0);
  EXPECT_TRUE(file->Writes().empty());
}

// Random reads and writes of every size against a plain byte array: what the layer delivers,
// and what the stream holds after close, must match it.
TEST(CachedFile, RandomTransfersMatchAPlainByteArray) {
  for (int buffers : {1, 2, 5}) {
    SCOPED_TRACE(buffers);
    std::mt19937 rng(1234 + static_cast<unsigned>(buffers));
    auto file = FileOf(3000);
    std::vector<std::uint8_t> model = file->bytes;
    CachedFile* f = OpenMemory(file);
    ASSERT_EQ(CachedSetBuffers(f, buffers), 0);
    for (int step = 0; step < 3000; ++step) {
      const bool large = rng() % 8 == 0;
      const auto pos = static_cast<std::int32_t>(rng() % (model.size() + 700));
      const auto n = static_cast<std::size_t>(1 + rng() % (large ? 4000 : 40));
      ASSERT_EQ(CachedSeek(f, pos, 0), 0);
      if (rng() % 2 == 0) {
        std::vector<std::uint8_t> data(n);
        for (auto& d : data) d = static_cast<std::uint8_t>(rng());
        ASSERT_EQ(CachedWrite(data.data(), 1, n, f), n);
        if (pos + n > model.size()) model.resize(pos + n, 0);
        std::copy(data.begin(), data.end(), model.begin() + pos);
      } else {
        std::vector<std::uint8_t> got(n);
        const bool fits = pos + n <= model.size();
        ASSERT_EQ(CachedRead(got.data(), 1, n, f), fits ? n : 0u) << step;
        if (fits) {
          ASSERT_TRUE(std::equal(got.begin(), got.end(), model.begin() + pos)) << step;
        }
      }
      ASSERT_EQ(CachedEndOfData(f), static_cast<std::int32_t>(model.size()));
    }
    ASSERT_EQ(CachedClose(f), 0);
    EXPECT_EQ(file->bytes, model);
    EXPECT_EQ(file->holesCreated, 0);
  }
}

// Zero writes mixed with writes and reads, over stored bytes, cached blocks and beyond the end
// of the stream: the stream ends as a byte array that took the same writes, without holes.
TEST(CachedFile, ZeroWritesMatchAPlainByteArray) {
  for (int buffers : {1, 3, 25}) {
    SCOPED_TRACE(buffers);
    std::mt19937 rng(77 + static_cast<unsigned>(buffers));
    auto file = FileOf(3000);
    std::vector<std::uint8_t> model = file->bytes;
    CachedFile* f = OpenMemory(file);
    ASSERT_EQ(CachedSetBuffers(f, buffers), 0);
    for (int step = 0; step < 2000; ++step) {
      const auto pos = static_cast<std::int32_t>(rng() % (model.size() + 3000));
      const auto n = static_cast<std::size_t>(1 + rng() % (rng() % 4 == 0 ? 6000 : 40));
      ASSERT_EQ(CachedSeek(f, pos, 0), 0);
      const unsigned op = rng() % 3;
      if (op == 0) {
        ASSERT_EQ(CachedWriteZeros(n, f), n);
        if (pos + n > model.size()) model.resize(pos + n, 0);
        std::fill_n(model.begin() + pos, n, 0);
      } else if (op == 1) {
        std::vector<std::uint8_t> data(n);
        for (auto& d : data) d = static_cast<std::uint8_t>(1 + rng() % 255);
        ASSERT_EQ(CachedWrite(data.data(), 1, n, f), n);
        if (pos + n > model.size()) model.resize(pos + n, 0);
        std::copy(data.begin(), data.end(), model.begin() + pos);
      } else {
        std::vector<std::uint8_t> got(n);
        const bool fits = pos + n <= model.size();
        ASSERT_EQ(CachedRead(got.data(), 1, n, f), fits ? n : 0u) << step;
        if (fits) {
          ASSERT_TRUE(std::equal(got.begin(), got.end(), model.begin() + pos)) << step;
        }
      }
      ASSERT_EQ(CachedEndOfData(f), static_cast<std::int32_t>(model.size()));
      ASSERT_EQ(CachedTell(f), pos + static_cast<std::int32_t>(op < 2 || pos + n <= model.size() ? n : 0));
    }
    ASSERT_EQ(CachedClose(f), 0);
    EXPECT_EQ(file->bytes, model);
    EXPECT_EQ(file->holesCreated, 0);
  }
}

// Zeros past the end of the stream are not written until something after them is, and then
// in large transfers; zeros that end the file reach the stream at close.
TEST(CachedFile, ZerosPastTheEndOfTheStreamAreWrittenLate) {
  auto file = std::make_shared<MemoryDisk>();
  CachedFile* f = OpenMemory(file, "w+b");
  const auto data = Pattern(100 * B);
  ASSERT_EQ(CachedWrite(data.data(), 1, 10 * B, f), static_cast<std::size_t>(10 * B));
  ASSERT_EQ(CachedWriteZeros(1000 * B + 3, f), static_cast<std::size_t>(1000 * B + 3));
  EXPECT_EQ(CachedEndOfData(f), 1010 * B + 3);
  const std::size_t before = file->transfers.size();
  ASSERT_EQ(CachedSeek(f, 10 * B, 0), 0);
  ASSERT_EQ(CachedWrite(data.data(), 1, 100 * B, f), static_cast<std::size_t>(100 * B));
  // The data over the zeros went to the stream after the first block, which the zero write
  // left in the pool: no zeros were written under it.
  EXPECT_EQ(std::vector<Transfer>(file->transfers.begin() + static_cast<std::ptrdiff_t>(before), file->transfers.end()),
            (std::vector<Transfer>{W(10 * B, B), W(11 * B, 99 * B)}));
  file->ClearLog();
  ASSERT_EQ(CachedClose(f), 0);
  // The zeros after the data go in 64 KB transfers; the last, partial block was in the pool.
  EXPECT_EQ(file->Writes(), (std::vector<Transfer>{W(110 * B, 128 * B), W(238 * B, 128 * B), W(366 * B, 128 * B),
                                                   W(494 * B, 128 * B), W(622 * B, 128 * B), W(750 * B, 128 * B),
                                                   W(878 * B, 128 * B), W(1006 * B, 4 * B), W(1010 * B, 3)}));
  ASSERT_EQ(file->bytes.size(), 1010u * B + 3);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 10 * B, file->bytes.begin()));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), file->bytes.begin() + 10 * B));
  EXPECT_TRUE(std::all_of(file->bytes.begin() + 110 * B, file->bytes.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(file->holesCreated, 0);

  // Zeros alone at the end of a file: close writes them.
  file = std::make_shared<MemoryDisk>();
  f = OpenMemory(file, "w+b");
  ASSERT_EQ(CachedSeek(f, 2 * B, 0), 0);
  ASSERT_EQ(CachedWriteZeros(3 * B, f), static_cast<std::size_t>(3 * B));
  ASSERT_EQ(CachedClose(f), 0);
  EXPECT_EQ(file->bytes, std::vector<std::uint8_t>(5 * B, 0));
  EXPECT_EQ(file->holesCreated, 0);
}

TEST(CachedFile, RealFileRoundTrip) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("cached_file_test_" + std::to_string(getpid()))).string();
  EXPECT_EQ(CachedOpen(path.c_str(), "rb"), nullptr);  // does not exist

  const auto data = Pattern(70000, 3);
  CachedFile* f = CachedOpen(path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(CachedSetBuffers(f, 25), 0);
  ASSERT_EQ(CachedSeek(f, 10, 0), 0);
  ASSERT_EQ(CachedWrite(data.data(), 1, data.size(), f), data.size());
  ASSERT_EQ(CachedClose(f), 0);
  EXPECT_EQ(std::filesystem::file_size(path), data.size() + 10);

  f = CachedOpen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CachedEndOfData(f), static_cast<std::int32_t>(data.size() + 10));
  std::vector<std::uint8_t> got(data.size() + 10);
  ASSERT_EQ(CachedRead(got.data(), 1, got.size(), f), got.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin() + 10));
  EXPECT_EQ(got[0], 0);
  WriteByteAt(f, 5, 0x42);  // read and write on one update stream
  ASSERT_EQ(CachedClose(f), 0);

  f = CachedOpen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::uint8_t byte = 0;
  ASSERT_EQ(CachedSeek(f, 5, 0), 0);
  ASSERT_EQ(CachedRead(&byte, 1, 1, f), 1u);
  EXPECT_EQ(byte, 0x42);
  EXPECT_EQ(CachedClose(f), 0);
  std::filesystem::remove(path);
}

// The pool's choices, as the layer's rules state them with plain scans: find the block in the
// most recently used slot, else scan from the first slot up to the first empty one; take the
// first empty slot, else the least recently used clean one, else the least recently used of
// all after writing it back.
class ReferencePool {
 public:
  ReferencePool(int n, std::int64_t fileSize) : block_(n, -1), dirty_(n, 0), stamp_(n, -1), size_(fileSize) {}

  // One single-byte access of block b; appends the transfers it causes.
  void Access(std::int32_t b, bool write, std::vector<Transfer>& log) {
    int slot = Find(b);
    if (slot < 0) {
      slot = Free(log);
      log.push_back(R(std::int64_t{b} * B, Length(b)));
      block_[static_cast<std::size_t>(slot)] = b;
      dirty_[static_cast<std::size_t>(slot)] = 0;
    }
    if (write) dirty_[static_cast<std::size_t>(slot)] = 1;
    stamp_[static_cast<std::size_t>(slot)] = counter_++;
    mostRecent_ = slot;
  }

 private:
  std::size_t Length(std::int32_t b) const {
    return static_cast<std::size_t>(std::min<std::int64_t>(B, size_ - std::int64_t{b} * B));
  }
  int Find(std::int32_t b) const {
    if (mostRecent_ >= 0 && block_[static_cast<std::size_t>(mostRecent_)] == b) return mostRecent_;
    for (std::size_t i = 0; i < block_.size() && block_[i] != -1; ++i) {
      if (block_[i] == b) return static_cast<int>(i);
    }
    return -1;
  }
  int Free(std::vector<Transfer>& log) {
    int chosen = -1;
    for (std::size_t i = 0; i < block_.size(); ++i) {
      if (block_[i] == -1) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < block_.size(); ++i) {
      if (dirty_[i] == 0 && (chosen < 0 || stamp_[i] < stamp_[static_cast<std::size_t>(chosen)]))
        chosen = static_cast<int>(i);
    }
    if (chosen < 0) {
      for (std::size_t i = 0; i < block_.size(); ++i) {
        if (chosen < 0 || stamp_[i] < stamp_[static_cast<std::size_t>(chosen)]) chosen = static_cast<int>(i);
      }
      const std::int32_t b = block_[static_cast<std::size_t>(chosen)];
      log.push_back(W(std::int64_t{b} * B, Length(b)));
    }
    if (chosen == mostRecent_) mostRecent_ = -1;
    return chosen;
  }

  std::vector<std::int32_t> block_;
  std::vector<int> dirty_;
  std::vector<std::int64_t> stamp_;
  std::int64_t size_;
  int mostRecent_ = -1;
  std::int64_t counter_ = 1;
};

TEST(CachedFile, PoolChoicesMatchThePlainScansOverLongRuns) {
  // Sizes around the library's pools; accesses that mostly stay near a moving centre, so that
  // hits, misses, clean and dirty evictions all occur, and the last block is partial.
  for (int buffers : {1, 3, 10, 25, 40}) {
    SCOPED_TRACE(buffers);
    const std::int32_t blocks = 120;
    auto file = FileOf(static_cast<std::size_t>(blocks) * B - 77);
    const std::int64_t size = static_cast<std::int64_t>(file->bytes.size());
    CachedFile* f = OpenMemory(file);
    ASSERT_EQ(CachedSetBuffers(f, buffers), 0);
    ReferencePool reference(buffers, size);
    std::vector<Transfer> expected;
    std::mt19937 rng(99 + static_cast<unsigned>(buffers));
    std::int32_t centre = 0;
    for (int step = 0; step < 20000; ++step) {
      if (rng() % 50 == 0) centre = static_cast<std::int32_t>(rng() % blocks);
      const auto spread = static_cast<std::int32_t>(rng() % 4 == 0 ? blocks : buffers + 2);
      const std::int32_t b = (centre + static_cast<std::int32_t>(rng() % static_cast<unsigned>(spread))) % blocks;
      const std::int32_t pos = b * B + static_cast<std::int32_t>(rng() % 400);
      const bool write = rng() % 5 == 0;
      reference.Access(b, write, expected);
      if (write) {
        WriteByteAt(f, pos, static_cast<std::uint8_t>(step));
      } else {
        std::uint8_t byte = 0;
        ASSERT_EQ(CachedSeek(f, pos, 0), 0);
        ASSERT_EQ(CachedRead(&byte, 1, 1, f), 1u);
      }
      ASSERT_EQ(file->transfers.size(), expected.size()) << step;
    }
    EXPECT_EQ(file->transfers, expected);
    ASSERT_EQ(CachedClose(f), 0);
  }
}

// ---- Files opened for reading only: mapped -------------------------------------------------------

class ReadOnlyFile : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }
  const std::string& Write(const std::vector<std::uint8_t>& bytes) {
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (!bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    }
    std::fclose(out);
    return path_;
  }
  const std::string path_ =
      (std::filesystem::temp_directory_path() / ("cached_file_ro_" + std::to_string(getpid()))).string();
};

TEST_F(ReadOnlyFile, StreamReadsStopAtTheEndOfTheFile) {
  const auto data = Pattern(1000, 5);
  std::unique_ptr<Stream> s = OpenFileStream(Write(data).c_str(), "rb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Size(), 1000);
  std::vector<std::uint8_t> got(100, 0xEE);
  ASSERT_TRUE(s->Seek(950));
  EXPECT_EQ(s->Read(got.data(), 100), 50u);  // short: only 50 bytes are left
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 50, data.begin() + 950));
  EXPECT_EQ(got[50], 0xEE);
  EXPECT_EQ(s->Read(got.data(), 1), 0u);  // at the end
  ASSERT_TRUE(s->Seek(5000));
  EXPECT_EQ(s->Read(got.data(), 10), 0u);  // beyond it
  EXPECT_FALSE(s->Seek(-1));
  EXPECT_EQ(s->Write(data.data(), 10), 0u);  // opened for reading
  EXPECT_EQ(s->View(489, 512), nullptr);     // passes the end
  EXPECT_NE(s->View(488, 512), nullptr);
  EXPECT_TRUE(s->Close());
}

TEST_F(ReadOnlyFile, EmptyFileOpensWithNothingToRead) {
  // An empty regular file (nothing to map) and a device, which is read through stdio.
  for (const std::string& path : {Write({}), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    CachedFile* f = CachedOpen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(CachedEndOfData(f), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(CachedRead(&byte, 1, 1, f), 0u);
    EXPECT_FALSE(CachedFailed(f));
    EXPECT_EQ(CachedClose(f), 0);
  }
}

TEST_F(ReadOnlyFile, FileShortenedBeforeOpenEndsWhereItNowEnds) {
  Write(Pattern(3000, 9));
  std::filesystem::resize_file(path_, 700);  // block 1 is now partial
  CachedFile* f = CachedOpen(path_.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CachedEndOfData(f), 700);
  std::vector<std::uint8_t> got(10);
  ASSERT_EQ(CachedSeek(f, 690, 0), 0);
  ASSERT_EQ(CachedRead(got.data(), 1, 10, f), 10u);
  const auto data = Pattern(700, 9);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + 690));
  ASSERT_EQ(CachedSeek(f, 695, 0), 0);
  EXPECT_EQ(CachedRead(got.data(), 1, 10, f), 0u);  // passes the end: refused, not poisoned
  EXPECT_FALSE(CachedFailed(f));
  EXPECT_EQ(CachedClose(f), 0);
}

TEST_F(ReadOnlyFile, FileShortenedUnderneathFailsTheReadInsteadOfCrashing) {
  // Another program cuts the file while it is open: its pages vanish from the mapping. Blocks
  // the pool shows in place and blocks not yet loaded both fail cleanly and poison the handle.
  Write(Pattern(40 * B, 3));
  for (const std::int32_t at : {0, 30 * B}) {
    SCOPED_TRACE(at);
    Write(Pattern(40 * B, 3));
    CachedFile* f = CachedOpen(path_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> got(16);
    ASSERT_EQ(CachedRead(got.data(), 1, 16, f), 16u);  // block 0 is now in the pool
    std::filesystem::resize_file(path_, 0);
    ASSERT_EQ(CachedSeek(f, at, 0), 0);
    EXPECT_EQ(CachedRead(got.data(), 1, 16, f), 0u);
    EXPECT_TRUE(CachedFailed(f));
    CachedClose(f);
  }
}

TEST_F(ReadOnlyFile, RandomReadsMatchTheFileAndWritesStayInThePool) {
  const auto data = Pattern(20 * B + 123, 4);
  for (int buffers : {1, 2, 10}) {
    SCOPED_TRACE(buffers);
    CachedFile* f = CachedOpen(Write(data).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(CachedSetBuffers(f, buffers), 0);
    std::mt19937 rng(77 + static_cast<unsigned>(buffers));
    for (int step = 0; step < 2000; ++step) {
      const auto pos = static_cast<std::int32_t>(rng() % data.size());
      const auto n = static_cast<std::size_t>(1 + rng() % (rng() % 8 == 0 ? 3000 : 30));
      std::vector<std::uint8_t> got(n);
      ASSERT_EQ(CachedSeek(f, pos, 0), 0);
      const bool fits = pos + n <= data.size();
      ASSERT_EQ(CachedRead(got.data(), 1, n, f), fits ? n : 0u) << step;
      if (fits) {
        ASSERT_TRUE(std::equal(got.begin(), got.end(), data.begin() + pos)) << step;
      }
    }
    // A write into a cached block changes the pool's copy, never the file or its mapping; the
    // file cannot take it back, so closing reports the loss.
    WriteByteAt(f, 3 * B + 7, 0x5A);
    std::uint8_t byte = 0;
    ASSERT_EQ(CachedSeek(f, 3 * B + 7, 0), 0);
    ASSERT_EQ(CachedRead(&byte, 1, 1, f), 1u);
    EXPECT_EQ(byte, 0x5A);
    ASSERT_EQ(CachedSeek(f, 3 * B + 8, 0), 0);
    ASSERT_EQ(CachedRead(&byte, 1, 1, f), 1u);
    EXPECT_EQ(byte, data[3 * B + 8]);
    EXPECT_EQ(CachedClose(f), -1);
    std::ifstream in(path_, std::ios::binary);
    const std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, data);
  }
}

// Kilobytes of the file's mapping that are resident in this process (from /proc/self/smaps),
// -1 when the mapping is not found.
long MappedKilobytes(const std::string& path) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    // A mapping's first line starts with its address range ("7f..-7f.. r--p ... path").
    const bool header = line.find_first_not_of("0123456789abcdef") == line.find('-') && line.find('-') != 0 &&
                        line.find('-') != std::string::npos;
    if (header) {
      inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      return std::stol(line.substr(4));
    }
  }
  return -1;
}

// Large reads (rows of a big grid) hand the file pages they copied back, so that reading a
// big record does not hold it twice (what stays mapped is about the last few pages touched, a
// large page of the file's cache at most); pages read again, alone or through blocks the pool
// shows in place, come back with the same bytes.
TEST_F(ReadOnlyFile, LargeReadsGiveTheirPagesBackAndReadAgainAlike) {
  const auto data = Pattern(16 * 1024 * 1024 + 321, 6);
  CachedFile* f = CachedOpen(Write(data).c_str(), "rb");
  ASSERT_NE(f, nullptr);
  const std::size_t row = 17 * 1024 + 40;  // a row of 4330 four-byte values
  std::vector<std::uint8_t> got(row);
  for (std::size_t at = 0; at + row <= data.size(); at += row) {
    ASSERT_EQ(CachedSeek(f, static_cast<std::int32_t>(at), 0), 0);
    ASSERT_EQ(CachedRead(got.data(), 1, row, f), row);
    ASSERT_TRUE(std::equal(got.begin(), got.end(), data.begin() + at)) << at;
  }
  const long resident = MappedKilobytes(std::filesystem::canonical(path_).string());
  ASSERT_GE(resident, 0);
  EXPECT_LT(resident, 4096) << "of a 16 MB file";

  std::mt19937 rng(3);
  for (int step = 0; step < 3000; ++step) {
    const auto pos = static_cast<std::int32_t>(rng() % data.size());
    const auto n = static_cast<std::size_t>(1 + rng() % (step % 3 == 0 ? 40000 : 600));
    std::vector<std::uint8_t> again(n);
    ASSERT_EQ(CachedSeek(f, pos, 0), 0);
    const bool fits = pos + n <= data.size();
    ASSERT_EQ(CachedRead(again.data(), 1, n, f), fits ? n : 0u) << step;
    if (fits) {
      ASSERT_TRUE(std::equal(again.begin(), again.end(), data.begin() + pos)) << step;
    }
  }
  EXPECT_FALSE(CachedFailed(f));
  EXPECT_EQ(CachedClose(f), 0);
}

}  // namespace
}  // namespace hvx
