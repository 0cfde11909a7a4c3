// What every fuzz target shares: a work folder of its own (removed when the fuzzer exits),
// writing input bytes to files there, and taking pieces of an input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// The process's work folder, made on first use (again after ClearWorkDir) under $TMPDIR
// (/tmp when unset): a long campaign points TMPDIR at a memory file system, since every input
// creates and removes files.
inline const std::string& WorkDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zeph_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    return std::string(made);
  }();
  std::error_code ec;
  std::filesystem::create_directory(dir, ec);
  return dir;
}

// Removes the work folder with everything in it. Every target calls it at the end of each
// input: the fuzzer may end the process without running exit handlers.
inline void ClearWorkDir() {
  std::error_code ec;
  std::filesystem::remove_all(WorkDir(), ec);
}

inline std::string WorkPath(const std::string& name) { return WorkDir() + "/" + name; }

inline void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (n && std::fwrite(data, 1, n, f) != n) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

// Takes an input front to back; past its end every read gives zeros.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}

  std::size_t Left() const { return left_; }
  const std::uint8_t* Data() const { return p_; }

  std::uint8_t Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *p_++;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  std::uint32_t U32() { return U16() | static_cast<std::uint32_t>(U16()) << 16; }
  // A number in 0 .. n - 1 (n > 0).
  unsigned Below(unsigned n) { return Byte() % n; }

  // The next n bytes (fewer at the end).
  const std::uint8_t* Take(std::size_t& n) {
    if (n > left_) n = left_;
    const std::uint8_t* start = p_;
    p_ += n;
    left_ -= n;
    return start;
  }
  // A piece preceded by its 32-bit little-endian length (the rest when fewer bytes are left,
  // everything left when not even the length is there).
  const std::uint8_t* TakePiece(std::size_t& n) {
    if (left_ < 4) {
      n = left_;
      return Take(n);
    }
    n = U32();
    return Take(n);
  }

 private:
  const std::uint8_t* p_;
  std::size_t left_;
};
