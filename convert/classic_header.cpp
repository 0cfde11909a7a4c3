#include "convert/classic_header.h"

#include <netcdf.h>

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// What differs between the format versions.
struct Format {
  int countBytes = 4;                  // element counts, dimension lengths and sizes: 8 bytes in version 5
  int beginBytes = 4;                  // a variable's data offset: 8 bytes from version 2
  std::uint64_t lastType = NC_DOUBLE;  // version 5 adds the unsigned and 64-bit types
};

// The big-endian fields of the header, read front to back. Every reader below returns NC_NOERR
// or the first fault; a field that runs past the end of the file is NC_ETRUNC.
class HeaderStream {
 public:
  HeaderStream(std::FILE* f, std::uint64_t fileSize) : f_(f), fileSize_(fileSize) {}
  std::uint64_t FileSize() const { return fileSize_; }
  std::uint64_t Position() const { return position_; }

  int Number(int bytes, std::uint64_t& value) {
    unsigned char b[8] = {};
    value = 0;
    if (std::fread(b, 1, static_cast<std::size_t>(bytes), f_) != static_cast<std::size_t>(bytes)) return NC_ETRUNC;
    position_ += static_cast<std::uint64_t>(bytes);
    for (int i = 0; i < bytes; ++i) value = value << 8 | b[i];
    return NC_NOERR;
  }
  int Number(int bytes) {
    std::uint64_t ignored = 0;
    return Number(bytes, ignored);
  }
  // Skips n bytes padded to a multiple of 4.
  int Skip(std::uint64_t n) {
    const std::uint64_t padded = (n + 3) / 4 * 4;
    if (padded > static_cast<std::uint64_t>(LONG_MAX) || std::fseek(f_, static_cast<long>(padded), SEEK_CUR) != 0)
      return NC_ETRUNC;
    position_ += padded;
    return NC_NOERR;
  }

 private:
  std::FILE* f_;
  std::uint64_t fileSize_;
  std::uint64_t position_ = 0;
};

// The count of a list: each element takes at least 4 bytes of the file.
int ReadCount(HeaderStream& h, const Format& f, std::uint64_t& n) {
  if (const int s = h.Number(f.countBytes, n); s != NC_NOERR) return s;
  return n > h.FileSize() / 4 ? NC_ETRUNC : NC_NOERR;
}

int ReadName(HeaderStream& h, const Format& f) {
  std::uint64_t length = 0;
  if (const int s = h.Number(f.countBytes, length); s != NC_NOERR) return s;
  if (length > NC_MAX_NAME) return NC_EMAXNAME;
  return h.Skip(length);
}

// A data type of the format; the library divides by the element size of whatever type it reads.
int ReadType(HeaderStream& h, const Format& f, std::uint64_t& type) {
  if (const int s = h.Number(4, type); s != NC_NOERR) return s;
  return type < NC_BYTE || type > f.lastType ? NC_EBADTYPE : NC_NOERR;
}

// A list: its tag (or ABSENT), its count, then its elements, each read by `element`.
template <class Element>
int ReadList(HeaderStream& h, const Format& f, Element element) {
  std::uint64_t n = 0;
  if (const int s = h.Number(4); s != NC_NOERR) return s;
  if (const int s = ReadCount(h, f, n); s != NC_NOERR) return s;
  for (std::uint64_t k = 0; k < n; ++k) {
    if (const int s = element(); s != NC_NOERR) return s;
  }
  return NC_NOERR;
}

int ReadDimension(HeaderStream& h, const Format& f) {
  if (const int s = ReadName(h, f); s != NC_NOERR) return s;
  return h.Number(f.countBytes);  // length
}

int ReadAttribute(HeaderStream& h, const Format& f) {
  static constexpr int SIZES[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
  std::uint64_t type = 0, values = 0;
  if (const int s = ReadName(h, f); s != NC_NOERR) return s;
  if (const int s = ReadType(h, f, type); s != NC_NOERR) return s;
  if (const int s = h.Number(f.countBytes, values); s != NC_NOERR) return s;
  if (values > h.FileSize()) return NC_ETRUNC;
  if (const int s = h.Skip(values * static_cast<std::uint64_t>(SIZES[type])); s != NC_NOERR) return s;
  return h.Position() > h.FileSize() ? NC_ETRUNC : NC_NOERR;
}

int ReadAttributeList(HeaderStream& h, const Format& f) {
  return ReadList(h, f, [&] { return ReadAttribute(h, f); });
}

int ReadVariable(HeaderStream& h, const Format& f) {
  std::uint64_t dims = 0, type = 0;
  if (const int s = ReadName(h, f); s != NC_NOERR) return s;
  if (const int s = ReadCount(h, f, dims); s != NC_NOERR) return s;
  for (std::uint64_t k = 0; k < dims; ++k) {
    if (const int s = h.Number(f.countBytes); s != NC_NOERR) return s;  // dimension id
  }
  if (const int s = ReadAttributeList(h, f); s != NC_NOERR) return s;
  if (const int s = ReadType(h, f, type); s != NC_NOERR) return s;
  if (const int s = h.Number(f.countBytes); s != NC_NOERR) return s;  // vsize
  return h.Number(f.beginBytes);
}

int ReadHeader(HeaderStream& h, const Format& f) {
  if (const int s = h.Number(f.countBytes); s != NC_NOERR) return s;  // numrecs
  if (const int s = ReadList(h, f, [&] { return ReadDimension(h, f); }); s != NC_NOERR) return s;
  if (const int s = ReadAttributeList(h, f); s != NC_NOERR) return s;
  return ReadList(h, f, [&] { return ReadVariable(h, f); });
}

}  // namespace

int CheckClassicHeader(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return NC_NOERR;
  std::uint64_t fileSize = 0;
  if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > 0)
    fileSize = static_cast<std::uint64_t>(std::ftell(file));
  std::rewind(file);
  HeaderStream h(file, fileSize);
  std::uint64_t magic = 0;
  int result = NC_NOERR;
  if (h.Number(4, magic) == NC_NOERR && (magic >> 8) == 0x434446) {
    const int version = static_cast<int>(magic & 0xFF);
    Format f;
    f.countBytes = version == 5 ? 8 : 4;
    f.beginBytes = version == 1 ? 4 : 8;
    f.lastType = version == 5 ? NC_UINT64 : NC_DOUBLE;
    if (version == 1 || version == 2 || version == 5) result = ReadHeader(h, f);
  }
  std::fclose(file);
  return result;
}
