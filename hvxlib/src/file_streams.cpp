// Stdio and memory-mapped byte streams; see file_streams.h.
#include "file_streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace hvx {
namespace {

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

// A regular file opened for reading only, mapped into memory whole: a transfer is a copy,
// with no system call and no stdio buffer to refill, which matters when scattered single
// values make nearly every block load miss. The size is taken once, at open; reads past it
// move nothing, as at the end of any file, and nothing can ever be written. The mapping
// stands for the file as it was when opened: the library never shortens a file it has open,
// but a file that another program shortens underneath cannot be read through a mapping at
// all (its vanished pages fault; the cached file runs every transfer on a mapping under the
// guard of bus_error_guard.h, which turns the fault into a failed transfer).
class MappedStream final : public Stream {
 public:
  MappedStream(const std::uint8_t* base, std::int64_t size) : base_(base), size_(size) {}
  ~MappedStream() override { Unmap(); }
  bool Seek(std::int64_t offset) override {
    if (offset < 0) return false;
    position_ = offset;
    return true;
  }
  std::size_t Read(void* dst, std::size_t n) override {
    if (position_ >= size_) return 0;
    const auto moved =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size_ - position_));
    std::memcpy(dst, base_ + position_, moved);
    if (moved >= RELEASE_AFTER) ReleasePages(position_, moved);
    position_ += static_cast<std::int64_t>(moved);
    return moved;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Size() override { return size_; }
  const std::uint8_t* View(std::int64_t at, std::size_t n) override {
    if (at < 0 || at > size_ || static_cast<std::int64_t>(n) > size_ - at) return nullptr;
    return base_ + at;
  }
  bool Close() override { return Unmap(); }

 private:
  bool Unmap() {
    if (base_ == nullptr) return true;
    const bool ok = ::munmap(const_cast<std::uint8_t*>(base_), static_cast<std::size_t>(size_)) == 0;
    base_ = nullptr;
    return ok;
  }

  // A large copy (rows or whole records of values) would leave the copied file pages mapped
  // into the process, so that reading a big grid held it twice. The pages are handed back after
  // the copy: the mapping is private, read-only and never written, so touching them again (a
  // neighbouring read, a cached block shown in place) only brings the same bytes back from the
  // file's cache. A fault maps the cached pages around it as well (at least 64 KB), so what is
  // handed back is the copy widened to such windows: otherwise the next row's first fault would
  // map the end of this one again, for good.
  static constexpr std::size_t RELEASE_AFTER = 8 * 1024;
  static constexpr std::int64_t FAULT_WINDOW = 64 * 1024;
  void ReleasePages(std::int64_t at, std::size_t n) {
    const std::int64_t first = at / FAULT_WINDOW * FAULT_WINDOW;
    const std::int64_t end = std::min<std::int64_t>(
        (at + static_cast<std::int64_t>(n) + FAULT_WINDOW - 1) / FAULT_WINDOW * FAULT_WINDOW, size_);
    ::madvise(const_cast<std::uint8_t*>(base_) + first, static_cast<std::size_t>(end - first), MADV_DONTNEED);
  }

  const std::uint8_t* base_;  // null for an empty file
  std::int64_t size_;
  std::int64_t position_ = 0;
};

bool ReadOnlyMode(const char* mode) {
  return std::strchr(mode, 'r') != nullptr && std::strchr(mode, '+') == nullptr && std::strchr(mode, 'w') == nullptr &&
         std::strchr(mode, 'a') == nullptr;
}

// The mapped stream of a file open for reading, or null when it is no regular file or cannot
// be mapped. The descriptor stays the caller's.
std::unique_ptr<Stream> MapFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      st.st_size > std::numeric_limits<std::int32_t>::max()) {
    return nullptr;
  }
  const auto size = static_cast<std::int64_t>(st.st_size);
  const std::uint8_t* base = nullptr;  // an empty file has nothing to map
  if (size > 0) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    base = static_cast<const std::uint8_t*>(p);
  }
  std::unique_ptr<Stream> stream(new (std::nothrow) MappedStream(base, size));
  if (!stream && base != nullptr) ::munmap(const_cast<std::uint8_t*>(base), static_cast<std::size_t>(size));
  return stream;
}

// Stdio buffer: sequential small transfers (blocks loaded one by one while descriptors are
// read) cost one system call per buffer, and large transfers are read or written mostly
// straight between the caller's memory and the file.
constexpr std::size_t STDIO_BUFFER_SIZE = 4 * 1024;

}  // namespace

std::unique_ptr<Stream> OpenFileStream(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::FILE* file = nullptr;
  if (ReadOnlyMode(mode)) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<Stream> mapped = MapFile(fd);
    if (mapped) {
      ::close(fd);  // the mapping keeps the file's contents reachable
      return mapped;
    }
    // Not mappable: the same open file as a stdio stream.
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
      ::close(fd);
      return nullptr;
    }
  } else {
    file = std::fopen(path, mode);
    if (file == nullptr) return nullptr;
  }
  std::setvbuf(file, nullptr, _IOFBF, STDIO_BUFFER_SIZE);
  std::unique_ptr<Stream> stream(new (std::nothrow) StdioStream(file));
  if (!stream) std::fclose(file);
  return stream;
}

}  // namespace hvx
