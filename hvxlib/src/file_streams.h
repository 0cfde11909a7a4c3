// The byte streams under a cached file: a stdio file, or a read-only memory mapping of a
// regular file opened for reading only.
#pragma once

#include "private_header.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace hvx {

// The byte stream under a CachedFile: a stdio file, or for a regular file opened for reading
// only a read-only memory mapping of it; tests put a fault-injecting stream here.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual bool Seek(std::int64_t offset) = 0;              // absolute position
  virtual std::size_t Read(void* dst, std::size_t n) = 0;  // bytes moved
  virtual std::size_t Write(const void* src, std::size_t n) = 0;
  virtual std::int64_t Size() = 0;  // -1 on failure
  // The n bytes at `at` where they lie, readable until the stream is closed, for a stream
  // that holds the whole file in memory; null when it cannot show them in place.
  virtual const std::uint8_t* View(std::int64_t /*at*/, std::size_t /*n*/) { return nullptr; }
  virtual bool Close() = 0;  // flush and close
};

// Opens a file with a stdio mode text ("rb", "r+b", "w+b"); null on failure. A regular file
// opened for reading only is mapped (its size fixed at open, reads past it move nothing);
// other files, or one that cannot be mapped, get a stdio stream.
std::unique_ptr<Stream> OpenFileStream(const char* path, const char* mode);

}  // namespace hvx
