// Block-cached file handle: every byte the library reads or writes passes through here.
//
// A pool of 512-byte block buffers sits over a byte stream. The layer keeps a logical end of
// data that may run ahead of what is physically written, writes dirty blocks back on eviction
// and on close, and moves whole blocks of large transfers straight between the caller and the
// stream. A physical transfer is tried up to five times; one that still fails sets the error
// flag, after which every operation but close fails.
#pragma once

#include "private_header.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "file_streams.h"

namespace hvx {

struct CachedFile;

// Opens path with the mode text; null on failure.
CachedFile* CachedOpen(const char* path, const char* mode);
// Opens over a stream the caller made (tests); the mode text decides only the start position.
CachedFile* CachedOpenStream(std::unique_ptr<Stream> stream, const char* mode);

int CachedSetBuffers(CachedFile* f, int n);                      // 0, or -1
int CachedSeek(CachedFile* f, std::int32_t offset, int origin);  // origin 0 start, 1 current, 2 end of data
std::int32_t CachedTell(CachedFile* f);                          // position, or -1
// Transfers elemSize * count bytes at the position; returns count, or 0 on failure.
std::size_t CachedRead(void* dst, std::size_t elemSize, std::size_t count, CachedFile* f);
std::size_t CachedWrite(const void* src, std::size_t elemSize, std::size_t count, CachedFile* f);
// Writes `count` zero bytes at the position, as CachedWrite of a zeroed area would; returns
// count, or 0 on failure. Whole blocks beyond what the stream holds that are not in the pool
// are zeros already for every reader of the handle: only the end of data moves over them, and
// they reach the stream as zeros when something after them is written, or at close.
std::size_t CachedWriteZeros(std::size_t count, CachedFile* f);
int CachedClose(CachedFile* f);  // 0, or -1; the handle is gone either way

// Inspection, for the library's own checks and for tests.
std::int32_t CachedEndOfData(const CachedFile* f);
bool CachedFailed(const CachedFile* f);
// Bytes the handle has taken from its stream (read, or shown in place by a mapped file) since
// it was opened: what the pool could not serve from memory. For measurements.
std::int64_t CachedBytesFromStream(const CachedFile* f);

}  // namespace hvx
