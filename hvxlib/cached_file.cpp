// Block-cached file handle over a byte stream; see cached_file.h.
#include "hvxlib/cached_file.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace hvx {

namespace {

constexpr std::uint32_t CACHED_FILE_MARK = 0x48564346u;  // set at open, cleared at close
constexpr std::uint32_t CLOSED_FILE_MARK = 0;
constexpr std::int32_t CACHE_BLOCK_SIZE = 512;
constexpr int TRANSFER_ATTEMPTS = 5;
constexpr int INITIAL_BUFFERS = 2;
constexpr std::int64_t MAX_POSITION = std::numeric_limits<std::int32_t>::max();

// A stdio file. Repositioning is deferred to the next transfer and skipped when the stream
// already stands at the position in the same direction: a sequential run of reads (or of
// writes) then costs no seek calls. A change of direction always repositions, as update
// streams require.
class StdioStream final : public Stream {
 public:
  explicit StdioStream(std::FILE* file) : file_(file) {}
  ~StdioStream() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool Seek(std::int64_t offset) override {
    if (offset < 0) return false;
    target_ = offset;
    return true;
  }
  std::size_t Read(void* dst, std::size_t n) override {
    if (!Position(Direction::Reading)) return 0;
    const std::size_t moved = std::fread(dst, 1, n, file_);
    Advance(moved, moved == n);
    return moved;
  }
  std::size_t Write(const void* src, std::size_t n) override {
    if (!Position(Direction::Writing)) return 0;
    const std::size_t moved = std::fwrite(src, 1, n, file_);
    Advance(moved, moved == n);
    return moved;
  }
  std::int64_t Size() override {
    direction_ = Direction::None;
    if (fseeko(file_, 0, SEEK_END) != 0) return -1;
    return static_cast<std::int64_t>(ftello(file_));
  }
  bool Close() override {
    std::FILE* file = file_;
    file_ = nullptr;
    return std::fclose(file) == 0;
  }

 private:
  enum class Direction { None, Reading, Writing };

  bool Position(Direction d) {
    if (direction_ == d && position_ == target_) return true;
    direction_ = Direction::None;
    if (fseeko(file_, static_cast<off_t>(target_), SEEK_SET) != 0) return false;
    direction_ = d;
    position_ = target_;
    return true;
  }
  // After a short transfer the stream's state is unknown: the next one repositions.
  void Advance(std::size_t moved, bool whole) {
    position_ += static_cast<std::int64_t>(moved);
    target_ = position_;
    if (!whole) {
      std::clearerr(file_);
      direction_ = Direction::None;
    }
  }

  std::FILE* file_;
  std::int64_t target_ = 0;
  std::int64_t position_ = 0;
  Direction direction_ = Direction::None;
};

// Stdio buffer: sequential small transfers (blocks loaded one by one while descriptors are
// read) cost one system call per buffer, and large transfers are read or written mostly
// straight between the caller's memory and the file.
constexpr std::size_t STDIO_BUFFER_SIZE = 4 * 1024;

}  // namespace

std::unique_ptr<Stream> OpenStdioStream(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::FILE* file = std::fopen(path, mode);
  if (file == nullptr) return nullptr;
  std::setvbuf(file, nullptr, _IOFBF, STDIO_BUFFER_SIZE);
  std::unique_ptr<Stream> stream(new (std::nothrow) StdioStream(file));
  if (!stream) std::fclose(file);
  return stream;
}

struct CachedFile {
  std::uint32_t mark = CLOSED_FILE_MARK;
  std::unique_ptr<Stream> stream;
  std::int32_t position = 0;
  std::int32_t endOfData = 0;
  bool error = false;
  int n = 0;
  // One entry per slot. A buffer is allocated on the slot's first use.
  std::vector<std::unique_ptr<std::uint8_t[]>> buffer;
  std::vector<std::int32_t> block;   // -1: empty slot
  std::vector<std::int16_t> dirty;
  std::vector<std::int64_t> stamp;   // -1: fresh slot
  int mostRecent = -1;
  std::int32_t physicalSize = 0;
  std::int32_t lastPhysicalBlock = -1;
  std::int64_t useCounter = 1;
  bool writeFailed = false;  // a physical write failed: written data may be missing
};

namespace {

bool Valid(const CachedFile* f) { return f != nullptr && f->mark == CACHED_FILE_MARK; }

bool AllocateSlots(CachedFile* f, int n) {
  try {
    f->buffer.clear();
    f->buffer.resize(static_cast<std::size_t>(n));
    f->block.assign(static_cast<std::size_t>(n), -1);
    f->dirty.assign(static_cast<std::size_t>(n), 0);
    f->stamp.assign(static_cast<std::size_t>(n), -1);
  } catch (const std::bad_alloc&) {
    f->buffer.clear();
    f->block.clear();
    f->dirty.clear();
    f->stamp.clear();
    f->n = 0;
    return false;
  }
  f->n = n;
  f->mostRecent = -1;
  return true;
}

std::int64_t BlockStart(std::int32_t b) { return static_cast<std::int64_t>(b) * CACHE_BLOCK_SIZE; }

// One physical transfer at an absolute position, with up to five attempts. Any failure sets
// the error flag.
bool PhysicalRead(CachedFile* f, std::int64_t at, void* dst, std::size_t count) {
  if (count == 0) return true;
  for (int attempt = 0; attempt < TRANSFER_ATTEMPTS; ++attempt) {
    if (!f->stream->Seek(at)) {
      f->error = true;
      return false;
    }
    if (f->stream->Read(dst, count) == count) return true;
  }
  f->error = true;
  return false;
}

bool PhysicalWrite(CachedFile* f, std::int64_t at, const void* src, std::size_t count) {
  if (count == 0) return true;
  for (int attempt = 0; attempt < TRANSFER_ATTEMPTS; ++attempt) {
    if (!f->stream->Seek(at)) {
      f->error = true;
      f->writeFailed = true;
      return false;
    }
    if (f->stream->Write(src, count) == count) return true;
  }
  f->error = true;
  f->writeFailed = true;
  return false;
}

// Records that bytes up to `end` (exclusive) are now physically in the stream.
void CoverPhysical(CachedFile* f, std::int64_t end) {
  if (end > f->physicalSize) {
    f->physicalSize = static_cast<std::int32_t>(end);
    f->lastPhysicalBlock = static_cast<std::int32_t>((end - 1) / CACHE_BLOCK_SIZE);
  }
}

int FindBlock(const CachedFile* f, std::int32_t b) {
  if (f->mostRecent >= 0 && f->block[static_cast<std::size_t>(f->mostRecent)] == b) {
    return f->mostRecent;
  }
  for (int i = 0; i < f->n; ++i) {
    if (f->block[static_cast<std::size_t>(i)] == b) return i;
  }
  return -1;
}

void Touch(CachedFile* f, int slot) {
  f->stamp[static_cast<std::size_t>(slot)] = f->useCounter++;
  f->mostRecent = slot;
}

// Makes the stream reach the end of block k without holes, so that block k + 1 can be
// written next. Cached blocks are written from their buffers (and become clean), others
// as zeros.
bool ExtendStream(CachedFile* f, std::int32_t k) {
  static const std::uint8_t zeros[CACHE_BLOCK_SIZE] = {};
  // Complete a partial last block.
  if (f->lastPhysicalBlock >= 0 && f->physicalSize % CACHE_BLOCK_SIZE != 0 &&
      f->lastPhysicalBlock <= k) {
    const std::int32_t b = f->lastPhysicalBlock;
    const int slot = FindBlock(f, b);
    if (slot >= 0) {
      if (!PhysicalWrite(f, BlockStart(b), f->buffer[static_cast<std::size_t>(slot)].get(),
                         CACHE_BLOCK_SIZE)) {
        return false;
      }
      f->dirty[static_cast<std::size_t>(slot)] = 0;
    } else {
      std::uint8_t area[CACHE_BLOCK_SIZE] = {};
      const auto have = static_cast<std::size_t>(f->physicalSize - BlockStart(b));
      if (!PhysicalRead(f, BlockStart(b), area, have)) return false;
      if (!PhysicalWrite(f, BlockStart(b), area, CACHE_BLOCK_SIZE)) return false;
    }
    CoverPhysical(f, BlockStart(b + 1));
  }
  for (std::int32_t b = f->lastPhysicalBlock + 1; b <= k; ++b) {
    const int slot = FindBlock(f, b);
    const std::uint8_t* src = zeros;
    if (slot >= 0) src = f->buffer[static_cast<std::size_t>(slot)].get();
    if (!PhysicalWrite(f, BlockStart(b), src, CACHE_BLOCK_SIZE)) return false;
    if (slot >= 0) f->dirty[static_cast<std::size_t>(slot)] = 0;
    CoverPhysical(f, BlockStart(b + 1));
  }
  return true;
}

// Writes a dirty buffer back: the part of its block below the end of data.
bool WriteBack(CachedFile* f, int slot) {
  const auto s = static_cast<std::size_t>(slot);
  const std::int32_t b = f->block[s];
  const std::int64_t start = BlockStart(b);
  if (start > f->physicalSize && !ExtendStream(f, b - 1)) return false;
  std::int64_t count = f->endOfData - start;
  if (count > CACHE_BLOCK_SIZE) count = CACHE_BLOCK_SIZE;
  if (count > 0) {
    if (!PhysicalWrite(f, start, f->buffer[s].get(), static_cast<std::size_t>(count))) {
      return false;
    }
    CoverPhysical(f, start + count);
  }
  f->dirty[s] = 0;
  return true;
}

// Returns a zeroed slot that holds no block, or -1 (error flag set).
int GetFreeBuffer(CachedFile* f) {
  int chosen = -1;
  for (int i = 0; i < f->n; ++i) {
    if (f->block[static_cast<std::size_t>(i)] == -1) {
      chosen = i;
      break;
    }
  }
  if (chosen >= 0) {
    auto& buf = f->buffer[static_cast<std::size_t>(chosen)];
    if (!buf) {
      buf.reset(new (std::nothrow) std::uint8_t[CACHE_BLOCK_SIZE]);
      if (!buf) {
        f->error = true;
        return -1;
      }
    }
  } else {
    // The least recently used clean buffer, else the least recently used of all.
    for (int i = 0; i < f->n; ++i) {
      const auto s = static_cast<std::size_t>(i);
      if (f->dirty[s] == 0 &&
          (chosen < 0 || f->stamp[s] < f->stamp[static_cast<std::size_t>(chosen)])) {
        chosen = i;
      }
    }
    if (chosen < 0) {
      for (int i = 0; i < f->n; ++i) {
        if (chosen < 0 || f->stamp[static_cast<std::size_t>(i)] <
                              f->stamp[static_cast<std::size_t>(chosen)]) {
          chosen = i;
        }
      }
      if (!WriteBack(f, chosen)) return -1;
    }
  }
  const auto s = static_cast<std::size_t>(chosen);
  std::memset(f->buffer[s].get(), 0, CACHE_BLOCK_SIZE);
  f->block[s] = -1;
  f->dirty[s] = 0;
  if (f->mostRecent == chosen) f->mostRecent = -1;
  return chosen;
}

// Brings block b into a buffer: the part of it that is physically in the stream is read,
// the rest stays zero.
int LoadBlock(CachedFile* f, std::int32_t b) {
  const int slot = GetFreeBuffer(f);
  if (slot < 0) return -1;
  const auto s = static_cast<std::size_t>(slot);
  std::int64_t count = f->physicalSize - BlockStart(b);
  if (count > CACHE_BLOCK_SIZE) count = CACHE_BLOCK_SIZE;
  if (count > 0 && !PhysicalRead(f, BlockStart(b), f->buffer[s].get(),
                                 static_cast<std::size_t>(count))) {
    return -1;
  }
  f->block[s] = b;
  f->dirty[s] = 0;
  return slot;
}

// The slot holding block b for reading, loading it if needed.
int BlockForRead(CachedFile* f, std::int32_t b) {
  const int slot = FindBlock(f, b);
  return slot >= 0 ? slot : LoadBlock(f, b);
}

// The slot holding block b for writing: a block beyond the stream needs no read.
int BlockForWrite(CachedFile* f, std::int32_t b) {
  int slot = FindBlock(f, b);
  if (slot >= 0) return slot;
  if (b > f->lastPhysicalBlock) {
    slot = GetFreeBuffer(f);
    if (slot >= 0) f->block[static_cast<std::size_t>(slot)] = b;
    return slot;
  }
  return LoadBlock(f, b);
}

// Number of consecutive whole blocks from `first` (at most `limit`) that are not cached.
// One pass over the slots: the run ends at the nearest cached block.
std::int32_t UncachedRun(const CachedFile* f, std::int32_t first, std::int32_t limit) {
  std::int32_t run = limit;
  for (std::int32_t b : f->block) {
    if (b >= first && b - first < run) run = b - first;
  }
  return run;
}

// Byte count of a transfer, or -1 when it is zero or does not fit the 32-bit positions.
std::int64_t TransferBytes(const CachedFile* f, std::size_t elemSize, std::size_t count) {
  if (elemSize == 0 || count == 0) return -1;
  if (count > static_cast<std::size_t>(MAX_POSITION) / elemSize) return -1;
  const auto bytes = static_cast<std::int64_t>(elemSize * count);
  if (f->position + bytes > MAX_POSITION) return -1;
  return bytes;
}

}  // namespace

CachedFile* CachedOpenStream(std::unique_ptr<Stream> stream, const char* mode) {
  if (!stream || mode == nullptr) return nullptr;
  auto* f = new (std::nothrow) CachedFile;
  if (f == nullptr) {
    stream->Close();
    return nullptr;
  }
  const std::int64_t size = stream->Size();
  if (size < 0 || size > MAX_POSITION || !AllocateSlots(f, INITIAL_BUFFERS)) {
    stream->Close();
    delete f;
    return nullptr;
  }
  f->stream = std::move(stream);
  f->physicalSize = static_cast<std::int32_t>(size);
  f->endOfData = f->physicalSize;
  f->lastPhysicalBlock = size == 0 ? -1 : static_cast<std::int32_t>((size - 1) / CACHE_BLOCK_SIZE);
  f->position = std::strchr(mode, 'a') != nullptr ? f->physicalSize : 0;
  f->mark = CACHED_FILE_MARK;
  return f;
}

CachedFile* CachedOpen(const char* path, const char* mode) {
  std::unique_ptr<Stream> stream = OpenStdioStream(path, mode);
  if (!stream) return nullptr;
  return CachedOpenStream(std::move(stream), mode);
}

int CachedSetBuffers(CachedFile* f, int n) {
  if (!Valid(f) || f->error || n <= 0 || n > std::numeric_limits<std::int16_t>::max()) return -1;
  if (f->n > 0 && f->block[0] != -1) return -1;
  if (!AllocateSlots(f, n)) {
    f->error = true;
    return -1;
  }
  return 0;
}

int CachedSeek(CachedFile* f, std::int32_t offset, int origin) {
  if (!Valid(f) || f->error) return -1;
  std::int64_t target;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<std::int64_t>(f->position) + offset;
      break;
    case 2:
      target = f->endOfData;
      break;
    default:
      return -1;
  }
  if (target < 0 || target > MAX_POSITION) return -1;
  f->position = static_cast<std::int32_t>(target);
  return 0;
}

std::int32_t CachedTell(CachedFile* f) {
  if (!Valid(f) || f->error) return -1;
  return f->position;
}

std::size_t CachedRead(void* dst, std::size_t elemSize, std::size_t count, CachedFile* f) {
  if (!Valid(f) || f->error || dst == nullptr) return 0;
  const std::int64_t bytes = TransferBytes(f, elemSize, count);
  if (bytes < 0 || f->position + bytes > f->endOfData) return 0;

  auto* out = static_cast<std::uint8_t*>(dst);
  std::int64_t pos = f->position;
  std::int64_t left = bytes;

  // The first block, or the part of it the request covers, through the pool.
  {
    const auto b = static_cast<std::int32_t>(pos / CACHE_BLOCK_SIZE);
    const std::int64_t inBlock = pos - BlockStart(b);
    const std::int64_t take = std::min<std::int64_t>(CACHE_BLOCK_SIZE - inBlock, left);
    const int slot = BlockForRead(f, b);
    if (slot < 0) return 0;
    std::memcpy(out, f->buffer[static_cast<std::size_t>(slot)].get() + inBlock,
                static_cast<std::size_t>(take));
    Touch(f, slot);
    out += take;
    pos += take;
    left -= take;
  }
  // Whole blocks: cached ones from their buffers, runs of uncached ones straight from the
  // stream in one transfer, without entering the pool.
  while (left >= CACHE_BLOCK_SIZE) {
    const auto b = static_cast<std::int32_t>(pos / CACHE_BLOCK_SIZE);
    const int slot = FindBlock(f, b);
    if (slot >= 0) {
      std::memcpy(out, f->buffer[static_cast<std::size_t>(slot)].get(), CACHE_BLOCK_SIZE);
      Touch(f, slot);
      out += CACHE_BLOCK_SIZE;
      pos += CACHE_BLOCK_SIZE;
      left -= CACHE_BLOCK_SIZE;
      continue;
    }
    const std::int32_t run =
        UncachedRun(f, b, static_cast<std::int32_t>(left / CACHE_BLOCK_SIZE));
    const std::int64_t runBytes = static_cast<std::int64_t>(run) * CACHE_BLOCK_SIZE;
    // Only the part already in the stream is read; blocks past it are still holes.
    std::int64_t stored = std::min<std::int64_t>(runBytes, f->physicalSize - pos);
    if (stored < 0) stored = 0;
    if (!PhysicalRead(f, pos, out, static_cast<std::size_t>(stored))) return 0;
    std::memset(out + stored, 0, static_cast<std::size_t>(runBytes - stored));
    out += runBytes;
    pos += runBytes;
    left -= runBytes;
  }
  // The rest of the last block through the pool.
  if (left > 0) {
    const int slot = BlockForRead(f, static_cast<std::int32_t>(pos / CACHE_BLOCK_SIZE));
    if (slot < 0) return 0;
    std::memcpy(out, f->buffer[static_cast<std::size_t>(slot)].get(),
                static_cast<std::size_t>(left));
    Touch(f, slot);
  }
  f->position = static_cast<std::int32_t>(f->position + bytes);
  return count;
}

std::size_t CachedWrite(const void* src, std::size_t elemSize, std::size_t count, CachedFile* f) {
  if (!Valid(f) || f->error || src == nullptr) return 0;
  const std::int64_t bytes = TransferBytes(f, elemSize, count);
  if (bytes < 0) return 0;

  const auto* in = static_cast<const std::uint8_t*>(src);
  std::int64_t pos = f->position;
  std::int64_t left = bytes;

  // Copies part of one block into its buffer and marks it dirty.
  auto throughPool = [&](std::int64_t take) -> bool {
    const auto b = static_cast<std::int32_t>(pos / CACHE_BLOCK_SIZE);
    const int slot = BlockForWrite(f, b);
    if (slot < 0) return false;
    const auto s = static_cast<std::size_t>(slot);
    std::memcpy(f->buffer[s].get() + (pos - BlockStart(b)), in, static_cast<std::size_t>(take));
    f->dirty[s] = 1;
    Touch(f, slot);
    in += take;
    pos += take;
    left -= take;
    if (pos > f->endOfData) f->endOfData = static_cast<std::int32_t>(pos);
    return true;
  };

  if (!throughPool(std::min<std::int64_t>(CACHE_BLOCK_SIZE - pos % CACHE_BLOCK_SIZE, left))) {
    return 0;
  }
  while (left >= CACHE_BLOCK_SIZE) {
    const auto b = static_cast<std::int32_t>(pos / CACHE_BLOCK_SIZE);
    if (FindBlock(f, b) >= 0) {
      if (!throughPool(CACHE_BLOCK_SIZE)) return 0;
      continue;
    }
    // A run of uncached whole blocks goes straight to the stream, after filling any hole
    // before it.
    const std::int32_t run =
        UncachedRun(f, b, static_cast<std::int32_t>(left / CACHE_BLOCK_SIZE));
    const std::int64_t runBytes = static_cast<std::int64_t>(run) * CACHE_BLOCK_SIZE;
    if (pos > f->physicalSize && !ExtendStream(f, b - 1)) return 0;
    if (!PhysicalWrite(f, pos, in, static_cast<std::size_t>(runBytes))) return 0;
    CoverPhysical(f, pos + runBytes);
    in += runBytes;
    pos += runBytes;
    left -= runBytes;
    if (pos > f->endOfData) f->endOfData = static_cast<std::int32_t>(pos);
  }
  if (left > 0 && !throughPool(left)) return 0;
  f->position = static_cast<std::int32_t>(f->position + bytes);
  return count;
}

int CachedClose(CachedFile* f) {
  if (!Valid(f)) return -1;
  bool ok = true;
  const bool poisoned = f->error;
  for (int i = 0; i < f->n; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (f->block[s] == -1 || f->dirty[s] == 0) continue;
    // A poisoned handle writes nothing back; its dirty data is lost and close says so.
    // A write-back that fails here does not stop the others.
    if (poisoned || !WriteBack(f, i)) ok = false;
  }
  if (f->writeFailed) ok = false;
  if (!f->stream->Close()) ok = false;
  f->mark = CLOSED_FILE_MARK;
  delete f;
  return ok ? 0 : -1;
}

std::int32_t CachedEndOfData(const CachedFile* f) { return Valid(f) ? f->endOfData : -1; }

bool CachedFailed(const CachedFile* f) { return !Valid(f) || f->error; }

}  // namespace hvx
