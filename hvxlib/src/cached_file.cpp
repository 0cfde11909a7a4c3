// The block-cached file handle: its pool of block buffers and the transfers through it; see
// cached_file.h.
#include "cached_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "bus_error_guard.h"
#include "hvxlib/hvx.h"

namespace hvx {

namespace {

constexpr std::uint32_t CACHED_FILE_MARK = 0x48564346u;  // set at open, cleared at close
constexpr std::uint32_t CLOSED_FILE_MARK = 0;
constexpr int TRANSFER_ATTEMPTS = 5;
constexpr int INITIAL_BUFFERS = 2;
constexpr std::int64_t MAX_POSITION = std::numeric_limits<std::int32_t>::max();
// Largest transfer of zeros to the stream: gaps filled before a block written beyond it, and
// zeros written over stored bytes.
constexpr std::size_t ZERO_RUN_BYTES = 64 * 1024;
const std::uint8_t g_zeros[ZERO_RUN_BYTES] = {};

}  // namespace

// One buffer of the pool.
struct CacheSlot {
  std::unique_ptr<std::uint8_t[]> buffer;  // allocated on the slot's first use
  // Where the block's bytes are: the buffer, or for a whole block that the stream can show
  // in place (a mapped file) the stream's own bytes, until the block is first written to.
  const std::uint8_t* data = nullptr;
  std::int32_t block = -1;  // -1: empty slot
  std::int16_t dirty = 0;
  std::int64_t stamp = -1;  // -1: fresh slot
  // Neighbours in the use order of the slots holding blocks (-1 at either end).
  std::int32_t older = -1;
  std::int32_t newer = -1;
  std::int32_t nextInBucket = -1;  // the next slot whose block hashes alike (-1: none)
};

struct CachedFile {
  std::uint32_t mark = CLOSED_FILE_MARK;
  std::unique_ptr<Stream> stream;
  std::int32_t position = 0;
  std::int32_t endOfData = 0;
  bool error = false;
  int n = 0;
  std::vector<CacheSlot> slots;
  int mostRecent = -1;
  std::int32_t physicalSize = 0;
  std::int32_t lastPhysicalBlock = -1;
  std::int64_t useCounter = 1;
  bool writeFailed = false;          // a physical write failed: written data may be missing
  bool mapped = false;               // the stream shows its bytes in place (a mapped file)
  std::int64_t bytesFromStream = 0;  // read, or shown in place, since the handle was opened

  // Bookkeeping that keeps finding a block and choosing a victim independent of the pool
  // size; it never changes which slot is found or chosen.
  // Slots fill from the first: slots below `filled` hold blocks, the others are empty (until
  // an error poisons the handle, after which no slot is filled or searched again).
  int filled = 0;
  // The slots holding blocks in stamp order: `oldest` has the smallest stamp, `newest` the
  // largest (each access stamps its slot with the next counter value and moves it to the end).
  int oldest = -1;
  int newest = -1;
  // Hash table from block number to the slots holding blocks: the first slot of each bucket
  // (-1: none), chained through the slots; at least twice as many buckets as slots.
  std::vector<std::int32_t> buckets;
  std::uint32_t bucketShift = 32;
};

namespace {

bool Valid(const CachedFile* f) { return f != nullptr && f->mark == CACHED_FILE_MARK; }

bool AllocateSlots(CachedFile* f, int n) {
  int bits = 2;
  while ((1 << bits) < 2 * n) ++bits;
  try {
    f->slots.clear();
    f->slots.resize(static_cast<std::size_t>(n));
    f->buckets.assign(std::size_t{1} << bits, -1);
  } catch (const std::bad_alloc&) {
    f->slots.clear();
    f->buckets.clear();
    f->n = 0;
    return false;
  }
  f->bucketShift = static_cast<std::uint32_t>(32 - bits);
  f->n = n;
  f->mostRecent = -1;
  f->filled = 0;
  f->oldest = -1;
  f->newest = -1;
  return true;
}

CacheSlot& SlotAt(CachedFile* f, int slot) { return f->slots[static_cast<std::size_t>(slot)]; }
const CacheSlot& SlotAt(const CachedFile* f, int slot) { return f->slots[static_cast<std::size_t>(slot)]; }
const std::uint8_t* DataOf(const CachedFile* f, int slot) { return SlotAt(f, slot).data; }

// The slot's own buffer, holding its block, for writing into.
std::uint8_t* WritableBuffer(CachedFile* f, int slot) {
  CacheSlot& s = SlotAt(f, slot);
  std::uint8_t* own = s.buffer.get();
  if (s.data != own) {
    std::memcpy(own, s.data, HVX_CACHE_BLOCK_SIZE);
    s.data = own;
  }
  return own;
}

// ---- Block lookup ------------------------------------------------------------------------------

std::int32_t& BucketOf(CachedFile* f, std::int32_t b) {
  return f->buckets[(static_cast<std::uint32_t>(b) * 2654435761u) >> f->bucketShift];
}
std::int32_t BucketOf(const CachedFile* f, std::int32_t b) {
  return f->buckets[(static_cast<std::uint32_t>(b) * 2654435761u) >> f->bucketShift];
}

void LookupInsert(CachedFile* f, std::int32_t b, int slot) {
  std::int32_t& first = BucketOf(f, b);
  SlotAt(f, slot).nextInBucket = first;
  first = slot;
}

void LookupErase(CachedFile* f, std::int32_t b, int slot) {
  std::int32_t* link = &BucketOf(f, b);
  while (*link >= 0 && *link != slot) link = &SlotAt(f, *link).nextInBucket;
  if (*link == slot) *link = SlotAt(f, slot).nextInBucket;
  SlotAt(f, slot).nextInBucket = -1;
}

// ---- Use order ---------------------------------------------------------------------------------

void Unlink(CachedFile* f, int slot) {
  CacheSlot& s = SlotAt(f, slot);
  if (s.older >= 0)
    SlotAt(f, s.older).newer = s.newer;
  else
    f->oldest = s.newer;
  if (s.newer >= 0)
    SlotAt(f, s.newer).older = s.older;
  else
    f->newest = s.older;
  s.older = s.newer = -1;
}

void LinkNewest(CachedFile* f, int slot) {
  CacheSlot& s = SlotAt(f, slot);
  s.older = f->newest;
  s.newer = -1;
  if (f->newest >= 0)
    SlotAt(f, f->newest).newer = slot;
  else
    f->oldest = slot;
  f->newest = slot;
}

// The slot (just taken from GetFreeBuffer) now holds block b. It is stamped by the access
// that follows at once, so it joins the use order as the newest.
void Assign(CachedFile* f, int slot, std::int32_t b) {
  SlotAt(f, slot).block = b;
  LookupInsert(f, b, slot);
  LinkNewest(f, slot);
}

// The slot gives up its block and becomes empty.
void Release(CachedFile* f, int slot) {
  CacheSlot& s = SlotAt(f, slot);
  LookupErase(f, s.block, slot);
  Unlink(f, slot);
  s.block = -1;
}

std::int64_t BlockStart(std::int32_t b) { return static_cast<std::int64_t>(b) * HVX_CACHE_BLOCK_SIZE; }

// One physical transfer at an absolute position, with up to five attempts. Any failure sets
// the error flag.
bool PhysicalRead(CachedFile* f, std::int64_t at, void* dst, std::size_t count) {
  if (count == 0) return true;
  f->bytesFromStream += static_cast<std::int64_t>(count);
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

// Writes `count` zero bytes at an absolute position, in transfers of at most ZERO_RUN_BYTES.
bool PhysicalWriteZeros(CachedFile* f, std::int64_t at, std::int64_t count) {
  while (count > 0) {
    const std::int64_t n = std::min<std::int64_t>(count, ZERO_RUN_BYTES);
    if (!PhysicalWrite(f, at, g_zeros, static_cast<std::size_t>(n))) return false;
    at += n;
    count -= n;
  }
  return true;
}

// Records that bytes up to `end` (exclusive) are now physically in the stream.
void CoverPhysical(CachedFile* f, std::int64_t end) {
  if (end > f->physicalSize) {
    f->physicalSize = static_cast<std::int32_t>(end);
    f->lastPhysicalBlock = static_cast<std::int32_t>((end - 1) / HVX_CACHE_BLOCK_SIZE);
  }
}

// The slot holding block b, or -1. A block is held by one slot at most, so the table finds
// the same slot as a scan from the first.
int FindBlock(const CachedFile* f, std::int32_t b) {
  if (f->mostRecent >= 0 && SlotAt(f, f->mostRecent).block == b) return f->mostRecent;
  if (b < 0) return -1;
  for (std::int32_t slot = BucketOf(f, b); slot >= 0; slot = SlotAt(f, slot).nextInBucket) {
    if (SlotAt(f, slot).block == b) return slot;
  }
  return -1;
}

void Touch(CachedFile* f, int slot) {
  SlotAt(f, slot).stamp = f->useCounter++;
  f->mostRecent = slot;
  if (f->newest != slot) {
    Unlink(f, slot);
    LinkNewest(f, slot);
  }
}

// Number of consecutive whole blocks from `first` (at most `limit`) that are not cached.
// One pass over the slots: the run ends at the nearest cached block.
std::int32_t UncachedRun(const CachedFile* f, std::int32_t first, std::int32_t limit) {
  std::int32_t run = limit;
  for (const CacheSlot& s : f->slots) {
    if (s.block >= first && s.block - first < run) run = s.block - first;
  }
  return run;
}

// Makes the stream reach the end of block k without holes, so that block k + 1 can be
// written next. Cached blocks are written from their buffers (and become clean), runs of
// others as zeros in as few transfers as the zero area allows.
bool ExtendStream(CachedFile* f, std::int32_t k) {
  // Complete a partial last block.
  if (f->lastPhysicalBlock >= 0 && f->physicalSize % HVX_CACHE_BLOCK_SIZE != 0 && f->lastPhysicalBlock <= k) {
    const std::int32_t b = f->lastPhysicalBlock;
    const int slot = FindBlock(f, b);
    if (slot >= 0) {
      if (!PhysicalWrite(f, BlockStart(b), DataOf(f, slot), HVX_CACHE_BLOCK_SIZE)) return false;
      SlotAt(f, slot).dirty = 0;
    } else {
      std::uint8_t area[HVX_CACHE_BLOCK_SIZE] = {};
      const auto have = static_cast<std::size_t>(f->physicalSize - BlockStart(b));
      if (!PhysicalRead(f, BlockStart(b), area, have)) return false;
      if (!PhysicalWrite(f, BlockStart(b), area, HVX_CACHE_BLOCK_SIZE)) return false;
    }
    CoverPhysical(f, BlockStart(b + 1));
  }
  for (std::int32_t b = f->lastPhysicalBlock + 1; b <= k;) {
    const int slot = FindBlock(f, b);
    if (slot >= 0) {
      if (!PhysicalWrite(f, BlockStart(b), DataOf(f, slot), HVX_CACHE_BLOCK_SIZE)) return false;
      SlotAt(f, slot).dirty = 0;
      CoverPhysical(f, BlockStart(b + 1));
      ++b;
      continue;
    }
    const std::int32_t run = UncachedRun(f, b, k - b + 1);
    if (!PhysicalWriteZeros(f, BlockStart(b), std::int64_t{run} * HVX_CACHE_BLOCK_SIZE)) return false;
    b += run;
    CoverPhysical(f, BlockStart(b));
  }
  return true;
}

// Writes a dirty buffer back: the part of its block below the end of data.
bool WriteBack(CachedFile* f, int slot) {
  CacheSlot& s = SlotAt(f, slot);
  const std::int32_t b = s.block;
  const std::int64_t start = BlockStart(b);
  if (start > f->physicalSize && !ExtendStream(f, b - 1)) return false;
  std::int64_t count = f->endOfData - start;
  if (count > HVX_CACHE_BLOCK_SIZE) count = HVX_CACHE_BLOCK_SIZE;
  if (count > 0) {
    if (!PhysicalWrite(f, start, s.data, static_cast<std::size_t>(count))) return false;
    CoverPhysical(f, start + count);
  }
  s.dirty = 0;
  return true;
}

// Makes the stream hold every byte below the end of data when only zeros lie beyond it (no
// dirty block does).
bool ReachEndOfData(CachedFile* f) {
  const auto last = static_cast<std::int32_t>((std::int64_t{f->endOfData} - 1) / HVX_CACHE_BLOCK_SIZE);
  if (BlockStart(last) > f->physicalSize && !ExtendStream(f, last - 1)) return false;
  if (!PhysicalWriteZeros(f, f->physicalSize, f->endOfData - f->physicalSize)) return false;
  CoverPhysical(f, f->endOfData);
  return true;
}

// Returns a slot that holds no block, or -1 (error flag set). Its buffer's contents are
// left to the caller, which fills or zeroes all 512 bytes.
int GetFreeBuffer(CachedFile* f) {
  int chosen = -1;
  if (f->filled < f->n) {
    // The first empty slot.
    chosen = f->filled;
    auto& buf = SlotAt(f, chosen).buffer;
    if (!buf) {
      buf.reset(new (std::nothrow) std::uint8_t[HVX_CACHE_BLOCK_SIZE]);
      if (!buf) {
        f->error = true;
        return -1;
      }
    }
    ++f->filled;
  } else {
    // The least recently used clean buffer, else the least recently used of all.
    for (int i = f->oldest; i >= 0; i = SlotAt(f, i).newer) {
      if (SlotAt(f, i).dirty == 0) {
        chosen = i;
        break;
      }
    }
    if (chosen < 0) {
      chosen = f->oldest;
      if (!WriteBack(f, chosen)) return -1;
    }
    Release(f, chosen);
  }
  SlotAt(f, chosen).dirty = 0;
  if (f->mostRecent == chosen) f->mostRecent = -1;
  return chosen;
}

// Brings block b into a buffer: the part of it that is physically in the stream is read,
// the rest is zero. A whole block that the stream shows in place is used where it is.
int LoadBlock(CachedFile* f, std::int32_t b) {
  const int slot = GetFreeBuffer(f);
  if (slot < 0) return -1;
  CacheSlot& s = SlotAt(f, slot);
  std::int64_t count = f->physicalSize - BlockStart(b);
  if (count > HVX_CACHE_BLOCK_SIZE) count = HVX_CACHE_BLOCK_SIZE;
  if (count < 0) count = 0;
  const std::uint8_t* view =
      count == HVX_CACHE_BLOCK_SIZE ? f->stream->View(BlockStart(b), HVX_CACHE_BLOCK_SIZE) : nullptr;
  if (view != nullptr) {
    f->bytesFromStream += HVX_CACHE_BLOCK_SIZE;
    s.data = view;
  } else {
    std::uint8_t* buffer = s.buffer.get();
    if (count > 0 && !PhysicalRead(f, BlockStart(b), buffer, static_cast<std::size_t>(count))) {
      return -1;
    }
    std::memset(buffer + count, 0, static_cast<std::size_t>(HVX_CACHE_BLOCK_SIZE - count));
    s.data = buffer;
  }
  Assign(f, slot, b);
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
    if (slot >= 0) {
      CacheSlot& s = SlotAt(f, slot);
      std::memset(s.buffer.get(), 0, HVX_CACHE_BLOCK_SIZE);
      s.data = s.buffer.get();
      Assign(f, slot, b);
    }
    return slot;
  }
  return LoadBlock(f, b);
}

// Byte count of a transfer, or -1 when it is zero or does not fit the 32-bit positions.
std::int64_t TransferBytes(const CachedFile* f, std::size_t elemSize, std::size_t count) {
  if (elemSize == 0 || count == 0) return -1;
  // Both factors below 2^31 cannot overflow; only larger ones need the division.
  constexpr auto limit = static_cast<std::size_t>(MAX_POSITION);
  if ((elemSize > limit || count > limit) && count > limit / elemSize) return -1;
  const auto bytes = static_cast<std::int64_t>(elemSize * count);
  if (bytes > MAX_POSITION) return -1;
  if (f->position + bytes > MAX_POSITION) return -1;
  return bytes;
}

// A read over more than one block: the first and last blocks through the pool, the whole
// blocks between them from their buffers or straight from the stream. Kept out of line so
// that reads inside one block stay short.
[[gnu::noinline]] bool ReadAcrossBlocks(CachedFile* f, std::uint8_t* out, std::int64_t pos, std::int64_t bytes) {
  std::int64_t left = bytes;
  // The first block, or the part of it the request covers, through the pool.
  {
    const auto b = static_cast<std::int32_t>(pos / HVX_CACHE_BLOCK_SIZE);
    const std::int64_t inBlock = pos - BlockStart(b);
    const std::int64_t take = std::min<std::int64_t>(HVX_CACHE_BLOCK_SIZE - inBlock, left);
    const int slot = BlockForRead(f, b);
    if (slot < 0) return false;
    std::memcpy(out, DataOf(f, slot) + inBlock, static_cast<std::size_t>(take));
    Touch(f, slot);
    out += take;
    pos += take;
    left -= take;
  }
  // Whole blocks: cached ones from their buffers, runs of uncached ones straight from the
  // stream in one transfer, without entering the pool.
  while (left >= HVX_CACHE_BLOCK_SIZE) {
    const auto b = static_cast<std::int32_t>(pos / HVX_CACHE_BLOCK_SIZE);
    const int slot = FindBlock(f, b);
    if (slot >= 0) {
      std::memcpy(out, DataOf(f, slot), HVX_CACHE_BLOCK_SIZE);
      Touch(f, slot);
      out += HVX_CACHE_BLOCK_SIZE;
      pos += HVX_CACHE_BLOCK_SIZE;
      left -= HVX_CACHE_BLOCK_SIZE;
      continue;
    }
    const std::int32_t run = UncachedRun(f, b, static_cast<std::int32_t>(left / HVX_CACHE_BLOCK_SIZE));
    const std::int64_t runBytes = static_cast<std::int64_t>(run) * HVX_CACHE_BLOCK_SIZE;
    // Only the part already in the stream is read; blocks past it are still holes.
    std::int64_t stored = std::min<std::int64_t>(runBytes, f->physicalSize - pos);
    if (stored < 0) stored = 0;
    if (!PhysicalRead(f, pos, out, static_cast<std::size_t>(stored))) return false;
    std::memset(out + stored, 0, static_cast<std::size_t>(runBytes - stored));
    out += runBytes;
    pos += runBytes;
    left -= runBytes;
  }
  // The rest of the last block through the pool.
  if (left > 0) {
    const int slot = BlockForRead(f, static_cast<std::int32_t>(pos / HVX_CACHE_BLOCK_SIZE));
    if (slot < 0) return false;
    std::memcpy(out, DataOf(f, slot), static_cast<std::size_t>(left));
    Touch(f, slot);
  }
  return true;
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
  f->lastPhysicalBlock = size == 0 ? -1 : static_cast<std::int32_t>((size - 1) / HVX_CACHE_BLOCK_SIZE);
  f->position = std::strchr(mode, 'a') != nullptr ? f->physicalSize : 0;
  f->mapped = size > 0 && f->stream->View(0, 1) != nullptr;
  if (f->mapped) InstallBusGuard();
  f->mark = CACHED_FILE_MARK;
  return f;
}

CachedFile* CachedOpen(const char* path, const char* mode) {
  std::unique_ptr<Stream> stream = OpenFileStream(path, mode);
  if (!stream) return nullptr;
  return CachedOpenStream(std::move(stream), mode);
}

int CachedSetBuffers(CachedFile* f, int n) {
  if (!Valid(f) || f->error || n <= 0 || n > std::numeric_limits<std::int16_t>::max()) return -1;
  if (f->n > 0 && f->slots[0].block != -1) return -1;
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
    case 0: target = offset; break;
    case 1: target = static_cast<std::int64_t>(f->position) + offset; break;
    case 2: target = f->endOfData; break;
    default: return -1;
  }
  if (target < 0 || target > MAX_POSITION) return -1;
  f->position = static_cast<std::int32_t>(target);
  return 0;
}

std::int32_t CachedTell(CachedFile* f) {
  if (!Valid(f) || f->error) return -1;
  return f->position;
}

namespace {

std::size_t ReadUnguarded(void* dst, std::size_t elemSize, std::size_t count, CachedFile* f) {
  if (f->error || dst == nullptr) return 0;
  const std::int64_t bytes = TransferBytes(f, elemSize, count);
  if (bytes < 0 || f->position + bytes > f->endOfData) return 0;

  auto* out = static_cast<std::uint8_t*>(dst);
  const std::int64_t pos = f->position;
  const std::int64_t inFirst = pos % HVX_CACHE_BLOCK_SIZE;
  if (inFirst + bytes <= HVX_CACHE_BLOCK_SIZE) {
    // Inside one block, as single values are: through the pool.
    const int slot = BlockForRead(f, static_cast<std::int32_t>(pos / HVX_CACHE_BLOCK_SIZE));
    if (slot < 0) return 0;
    std::memcpy(out, DataOf(f, slot) + inFirst, static_cast<std::size_t>(bytes));
    Touch(f, slot);
  } else if (!ReadAcrossBlocks(f, out, pos, bytes)) {
    return 0;
  }
  f->position = static_cast<std::int32_t>(pos + bytes);
  return count;
}

// Writes elemSize * count bytes at the position: those of src, or zeros when src is null.
std::size_t WriteUnguarded(const void* src, std::size_t elemSize, std::size_t count, CachedFile* f) {
  if (f->error) return 0;
  const std::int64_t bytes = TransferBytes(f, elemSize, count);
  if (bytes < 0) return 0;

  const auto* in = static_cast<const std::uint8_t*>(src);
  const bool zeros = in == nullptr;
  std::int64_t pos = f->position;
  std::int64_t left = bytes;

  // Copies part of one block into its buffer and marks it dirty.
  auto throughPool = [&](std::int64_t take) -> bool {
    const auto b = static_cast<std::int32_t>(pos / HVX_CACHE_BLOCK_SIZE);
    const int slot = BlockForWrite(f, b);
    if (slot < 0) return false;
    std::uint8_t* to = WritableBuffer(f, slot) + (pos - BlockStart(b));
    if (zeros) {
      std::memset(to, 0, static_cast<std::size_t>(take));
    } else {
      std::memcpy(to, in, static_cast<std::size_t>(take));
      in += take;
    }
    SlotAt(f, slot).dirty = 1;
    Touch(f, slot);
    pos += take;
    left -= take;
    if (pos > f->endOfData) f->endOfData = static_cast<std::int32_t>(pos);
    return true;
  };

  if (!throughPool(std::min<std::int64_t>(HVX_CACHE_BLOCK_SIZE - pos % HVX_CACHE_BLOCK_SIZE, left))) {
    return 0;
  }
  while (left >= HVX_CACHE_BLOCK_SIZE) {
    const auto b = static_cast<std::int32_t>(pos / HVX_CACHE_BLOCK_SIZE);
    if (FindBlock(f, b) >= 0) {
      if (!throughPool(HVX_CACHE_BLOCK_SIZE)) return 0;
      continue;
    }
    // A run of uncached whole blocks goes straight to the stream, after filling any hole
    // before it.
    const std::int32_t run = UncachedRun(f, b, static_cast<std::int32_t>(left / HVX_CACHE_BLOCK_SIZE));
    const std::int64_t runBytes = static_cast<std::int64_t>(run) * HVX_CACHE_BLOCK_SIZE;
    if (zeros) {
      // Uncached blocks from the first one the stream does not hold are zeros already; only
      // the blocks before it are written.
      const std::int64_t held = std::clamp<std::int64_t>(BlockStart(f->lastPhysicalBlock + 1) - pos, 0, runBytes);
      if (held > 0) {
        if (!PhysicalWriteZeros(f, pos, held)) return 0;
        CoverPhysical(f, pos + held);
      }
    } else {
      if (pos > f->physicalSize && !ExtendStream(f, b - 1)) return 0;
      if (!PhysicalWrite(f, pos, in, static_cast<std::size_t>(runBytes))) return 0;
      CoverPhysical(f, pos + runBytes);
      in += runBytes;
    }
    pos += runBytes;
    left -= runBytes;
    if (pos > f->endOfData) f->endOfData = static_cast<std::int32_t>(pos);
  }
  if (left > 0 && !throughPool(left)) return 0;
  f->position = static_cast<std::int32_t>(f->position + bytes);
  return count;
}

}  // namespace

// On a mapped file every transfer runs under the bus-error guard: a page that vanished because
// another program shortened the file fails the transfer and poisons the handle, as any failed
// transfer does.
std::size_t CachedRead(void* dst, std::size_t elemSize, std::size_t count, CachedFile* f) {
  if (!Valid(f)) return 0;
  if (!f->mapped) return ReadUnguarded(dst, elemSize, count, f);
  std::size_t moved = 0;
  auto transfer = [&] { moved = ReadUnguarded(dst, elemSize, count, f); };
  if (!UnderBusGuard(transfer)) {
    f->error = true;
    return 0;
  }
  return moved;
}

std::size_t CachedWrite(const void* src, std::size_t elemSize, std::size_t count, CachedFile* f) {
  if (!Valid(f) || src == nullptr) return 0;
  if (!f->mapped) return WriteUnguarded(src, elemSize, count, f);
  std::size_t moved = 0;
  auto transfer = [&] { moved = WriteUnguarded(src, elemSize, count, f); };
  if (!UnderBusGuard(transfer)) {
    f->error = true;
    return 0;
  }
  return moved;
}

std::size_t CachedWriteZeros(std::size_t count, CachedFile* f) {
  if (!Valid(f)) return 0;
  if (!f->mapped) return WriteUnguarded(nullptr, 1, count, f);
  std::size_t moved = 0;
  auto transfer = [&] { moved = WriteUnguarded(nullptr, 1, count, f); };
  if (!UnderBusGuard(transfer)) {
    f->error = true;
    return 0;
  }
  return moved;
}

int CachedClose(CachedFile* f) {
  if (!Valid(f)) return -1;
  bool ok = true;
  const bool poisoned = f->error;
  for (int i = 0; i < f->n; ++i) {
    const CacheSlot& s = SlotAt(f, i);
    if (s.block == -1 || s.dirty == 0) continue;
    // A poisoned handle writes nothing back; its dirty data is lost and close says so.
    // A write-back that fails here does not stop the others.
    if (poisoned || !WriteBack(f, i)) ok = false;
  }
  // Zeros written beyond the stream and never followed by stored bytes: the stream is made
  // to reach the end of data.
  if (ok && !poisoned && !f->error && f->physicalSize < f->endOfData && !ReachEndOfData(f)) ok = false;
  if (f->writeFailed) ok = false;
  if (!f->stream->Close()) ok = false;
  f->mark = CLOSED_FILE_MARK;
  delete f;
  return ok ? 0 : -1;
}

std::int32_t CachedEndOfData(const CachedFile* f) { return Valid(f) ? f->endOfData : -1; }

bool CachedFailed(const CachedFile* f) { return !Valid(f) || f->error; }

std::int64_t CachedBytesFromStream(const CachedFile* f) { return Valid(f) ? f->bytesFromStream : 0; }

}  // namespace hvx
