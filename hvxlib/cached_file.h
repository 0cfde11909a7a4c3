// Block-cached file handle: every byte the library reads or writes passes through here.
//
// A pool of 512-byte block buffers sits over a byte stream. The layer keeps a logical end of
// data that may run ahead of what is physically written, writes dirty blocks back on eviction
// and on close, and moves whole blocks of large transfers straight between the caller and the
// stream. A physical transfer is tried up to five times; one that still fails sets the error
// flag, after which every operation but close fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace hvx {

// The byte stream under a CachedFile: a stdio file, or for a regular file opened for reading
// only a read-only memory mapping of it; tests put a fault-injecting stream here.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual bool Seek(std::int64_t offset) = 0;                  // absolute position
  virtual std::size_t Read(void* dst, std::size_t n) = 0;      // bytes moved
  virtual std::size_t Write(const void* src, std::size_t n) = 0;
  virtual std::int64_t Size() = 0;                             // -1 on failure
  // The n bytes at `at` where they lie, readable until the stream is closed, for a stream
  // that holds the whole file in memory; null when it cannot show them in place.
  virtual const std::uint8_t* View(std::int64_t /*at*/, std::size_t /*n*/) { return nullptr; }
  virtual bool Close() = 0;                                    // flush and close
};

// Opens a file with a stdio mode text ("rb", "r+b", "w+b"); null on failure. A regular file
// opened for reading only is mapped (its size fixed at open, reads past it move nothing);
// other files, or one that cannot be mapped, get a stdio stream.
std::unique_ptr<Stream> OpenFileStream(const char* path, const char* mode);

struct CachedFile;

// Opens path with the mode text; null on failure.
CachedFile* CachedOpen(const char* path, const char* mode);
// Opens over a stream the caller made (tests); the mode text decides only the start position.
CachedFile* CachedOpenStream(std::unique_ptr<Stream> stream, const char* mode);

int CachedSetBuffers(CachedFile* f, int n);                       // 0, or -1
int CachedSeek(CachedFile* f, std::int32_t offset, int origin);   // origin 0 start, 1 current, 2 end of data
std::int32_t CachedTell(CachedFile* f);                           // position, or -1
// Transfers elemSize * count bytes at the position; returns count, or 0 on failure.
std::size_t CachedRead(void* dst, std::size_t elemSize, std::size_t count, CachedFile* f);
std::size_t CachedWrite(const void* src, std::size_t elemSize, std::size_t count, CachedFile* f);
int CachedClose(CachedFile* f);                                   // 0, or -1; the handle is gone either way

// Inspection, for the library's own checks and for tests.
std::int32_t CachedEndOfData(const CachedFile* f);
bool CachedFailed(const CachedFile* f);
// Bytes all handles have taken from their streams (read, or shown in place by a mapped file)
// since the program started: what the pool could not serve from memory. For measurements.
std::int64_t CachedBytesFromStreams();

}  // namespace hvx
