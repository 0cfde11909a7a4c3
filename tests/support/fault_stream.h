// An in-memory Stream for tests of the cached file layer and everything above it: it records
// every transfer and can be told to fail in the ways a real disk fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "cached_file.h"

// A test double of the library's internals, so in its namespace.
namespace hvx {

struct Transfer {
  enum Kind { Read, Write };
  Kind kind;
  std::int64_t at;   // byte position of the transfer
  std::size_t size;  // bytes asked for
  bool operator==(const Transfer&) const = default;
};
void PrintTo(const Transfer& t, std::ostream* os);

// The file behind a MemoryStream. The test keeps a shared reference so that it can look at
// the bytes and the log after the CachedFile (which owns the stream) is closed.
struct MemoryDisk {
  std::vector<std::uint8_t> bytes;
  std::vector<Transfer> transfers;  // every Read and Write call, in order
  int seeks = 0;
  int holesCreated = 0;  // writes that started beyond the end of the bytes
  bool closed = false;

  // Faults.
  std::int64_t diskFullAfter = -1;  // total bytes written before writes fall short; -1: no limit
  int seeksBeforeFailure = -1;      // seeks that succeed before every later one fails; -1: never
  int shortWrites = 0;              // the next this many writes move one byte less than asked
  int shortReads = 0;               // the next this many reads move one byte less than asked
  bool failClose = false;

  std::int64_t bytesWritten = 0;

  int ReadCount() const;
  int WriteCount() const;
  std::vector<Transfer> Reads() const;
  std::vector<Transfer> Writes() const;
  void ClearLog();
};

class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::shared_ptr<MemoryDisk> file) : file_(std::move(file)) {}
  bool Seek(std::int64_t offset) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override;
  std::int64_t Size() override;
  bool Close() override;

 private:
  std::shared_ptr<MemoryDisk> file_;
  std::int64_t position_ = 0;
};

// A CachedFile over the memory file; mode as for CachedOpen.
CachedFile* OpenMemory(const std::shared_ptr<MemoryDisk>& file, const char* mode = "r+b");

}  // namespace hvx
