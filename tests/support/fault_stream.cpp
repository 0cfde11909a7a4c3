/*
 * Backs a Stream with a shared MemoryDisk. Each Read and Write call is logged with its start
 * position and the size asked for, and each seek is counted. The disk's fault fields then decide
 * how many bytes actually move. A test sets those fields, opens the disk through OpenMemory, which
 * hands a new MemoryStream to the cached file layer, and afterwards checks the bytes and the log
 * through its own reference.
 */
#include "support/fault_stream.h"

#include <algorithm>
#include <cstring>

namespace hvx {

void PrintTo(const Transfer& t, std::ostream* os) {
  *os << (t.kind == Transfer::Read ? "Read(" : "Write(") << t.at << ", " << t.size << ")";
}

int MemoryDisk::ReadCount() const { return static_cast<int>(Reads().size()); }
int MemoryDisk::WriteCount() const { return static_cast<int>(Writes().size()); }

std::vector<Transfer> MemoryDisk::Reads() const {
  std::vector<Transfer> out;
  for (const Transfer& t : transfers) {
    if (t.kind == Transfer::Read) out.push_back(t);
  }
  return out;
}

std::vector<Transfer> MemoryDisk::Writes() const {
  std::vector<Transfer> out;
  for (const Transfer& t : transfers) {
    if (t.kind == Transfer::Write) out.push_back(t);
  }
  return out;
}

// Clears only the transfer log and the seek count. The bytes, the fault settings, bytesWritten and
// holesCreated all stay as they were.
void MemoryDisk::ClearLog() {
  transfers.clear();
  seeks = 0;
}

bool MemoryStream::Seek(std::int64_t offset) {
  ++file_->seeks;
  // Every call is counted, failing ones included. A negative offset fails without using up the
  // seek budget, and a budget of -1 never runs out.
  if (file_->seeksBeforeFailure == 0 || offset < 0) return false;
  if (file_->seeksBeforeFailure > 0) --file_->seeksBeforeFailure;
  position_ = offset;
  return true;
}

std::size_t MemoryStream::Read(void* dst, std::size_t n) {
  file_->transfers.push_back({Transfer::Read, position_, n});
  const auto size = static_cast<std::int64_t>(file_->bytes.size());
  // moved is the number of bytes left after the position, capped at n, and 0 at or past the end. A
  // pending short read takes one byte off, so a read of 4 moves 3.
  std::size_t moved = position_ >= size ? 0 : std::min<std::size_t>(n, static_cast<std::size_t>(size - position_));
  if (file_->shortReads > 0 && moved > 0) {
    --file_->shortReads;
    --moved;
  }
  if (moved > 0) std::memcpy(dst, file_->bytes.data() + position_, moved);
  position_ += static_cast<std::int64_t>(moved);
  return moved;
}

std::size_t MemoryStream::Write(const void* src, std::size_t n) {
  file_->transfers.push_back({Transfer::Write, position_, n});
  std::size_t moved = n;
  if (file_->diskFullAfter >= 0) {
    // The room is what the disk-full limit leaves after bytesWritten. With a limit of 10 and 8
    // bytes already written, a write of 4 moves only 2.
    const std::int64_t room = std::max<std::int64_t>(0, file_->diskFullAfter - file_->bytesWritten);
    moved = std::min<std::size_t>(moved, static_cast<std::size_t>(room));
  }
  if (file_->shortWrites > 0 && moved > 0) {
    --file_->shortWrites;
    --moved;
  }
  // A write that starts past the end counts as a hole, and the resize below fills the gap with
  // zeros.
  if (position_ > static_cast<std::int64_t>(file_->bytes.size())) ++file_->holesCreated;
  if (moved > 0) {
    const auto end = static_cast<std::size_t>(position_) + moved;
    if (end > file_->bytes.size()) file_->bytes.resize(end, 0);
    std::memcpy(file_->bytes.data() + position_, src, moved);
  }
  position_ += static_cast<std::int64_t>(moved);
  file_->bytesWritten += static_cast<std::int64_t>(moved);
  return moved;
}

std::int64_t MemoryStream::Size() { return static_cast<std::int64_t>(file_->bytes.size()); }

bool MemoryStream::Close() {
  file_->closed = true;
  return !file_->failClose;
}

CachedFile* OpenMemory(const std::shared_ptr<MemoryDisk>& file, const char* mode) {
  return CachedOpenStream(std::make_unique<MemoryStream>(file), mode);
}

}  // namespace hvx
