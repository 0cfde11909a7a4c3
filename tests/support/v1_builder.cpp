// Version-1 file sets for tests; see v1_builder.h.
#include "v1_builder.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Little-endian, low byte first: 0x01020304 is written as 04 03 02 01.
void PutLe32(Bytes& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void PutLe16(Bytes& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<std::uint8_t>(u));
  out.push_back(static_cast<std::uint8_t>(u >> 8));
}

namespace {

// Only the low 16 bits of w are written, low byte first; the VAX writers emit each 16-bit word
// this way.
void PutWord(Bytes& out, std::uint32_t w) {
  out.push_back(static_cast<std::uint8_t>(w));
  out.push_back(static_cast<std::uint8_t>(w >> 8));
}

}  // namespace

// VAX F: value = (0.5 + f / 2^24) * 2^(E - 128); IEEE: (1 + m / 2^23) * 2^(e - 127), so E = e + 2.
void PutVaxF(Bytes& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  const std::uint32_t sign = bits >> 31;
  const std::uint32_t e = (bits >> 23) & 0xFF;
  const std::uint32_t m = bits & 0x7FFFFF;
  // Zero and subnormal inputs become an all-zero VAX value.
  if (e == 0) {
    PutWord(out, 0);
    PutWord(out, 0);
    return;
  }
  const std::uint32_t E = e + 2;
  // The first word holds the sign, the 8-bit exponent and the top 7 fraction bits, and the second
  // holds the low 16. For 1.0f: e = 127 and m = 0, so E = 129 and the words are 0x4080 and 0.
  PutWord(out, (sign << 15) | (E << 7) | (m >> 16));
  PutWord(out, m & 0xFFFF);
}

void PutVaxD(Bytes& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  const std::uint64_t sign = bits >> 63;
  const std::uint64_t e = (bits >> 52) & 0x7FF;
  const std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  if (e == 0) {
    for (int i = 0; i < 4; ++i) PutWord(out, 0);
    return;
  }
  // IEEE bias 1023 against a VAX bias of 128 on a 0.5-based fraction: E = e - 1023 + 129. For 1.0,
  // e = 1023 gives E = 129.
  const std::uint64_t E = e - 894;
  // The 52 IEEE fraction bits are moved to the top of the 55-bit VAX D fraction, so the 3 low bits
  // are zero.
  const std::uint64_t F = m << 3;  // 55-bit fraction
  PutWord(out, static_cast<std::uint32_t>((sign << 15) | (E << 7) | (F >> 48)));
  PutWord(out, static_cast<std::uint32_t>((F >> 32) & 0xFFFF));
  PutWord(out, static_cast<std::uint32_t>((F >> 16) & 0xFFFF));
  PutWord(out, static_cast<std::uint32_t>(F & 0xFFFF));
}

// Pads with spaces to exactly 8 bytes and cuts anything past 8.
void PutName8(Bytes& out, const std::string& text) {
  for (std::size_t i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
}

void V1Builder::AddAttribute(std::int32_t number, const std::string& name, const std::string& typeName,
                             std::int32_t valueSize, std::int32_t entryBound) {
  PutLe32(items_, 0x5A5A5A5A);  // ignored word
  // Attribute numbers are stored one-based; 0 is written as 1.
  PutLe32(items_, number + 1);
  PutLe32(items_, 0);
  PutLe32(items_, valueSize);
  PutLe32(items_, entryBound);
  PutName8(items_, name);
  PutName8(items_, typeName);
  ++itemCount_;
  ++attrItems_;
}

void V1Builder::AddEntry(std::int32_t attrNumber, std::int32_t entryNumber, const Bytes& value) {
  PutLe32(items_, 0x5A5A5A5A);
  // The attribute and entry numbers are both one-based, and the value bytes follow as given.
  PutLe32(items_, attrNumber + 1);
  PutLe32(items_, entryNumber + 1);
  items_.insert(items_.end(), value.begin(), value.end());
  ++itemCount_;
}

Bytes V1Builder::MainFile() const {
  Bytes out{0x0F, 0x00, 0x00, 0x00};
  // The ignored part is filled with a pattern: the reader must not depend on it.
  while (out.size() < 1576) out.push_back(static_cast<std::uint8_t>(out.size() * 7 + 3));
  // Ten dimension slots always take 40 bytes, from 1576 to 1616; unused slots are zero. The three
  // counts follow, and the optional overrides let a test write counts that disagree with the data.
  for (std::size_t i = 0; i < 10; ++i) PutLe32(out, i < dimSizes.size() ? dimSizes[i] : 0);
  PutLe32(out, numDims.value_or(static_cast<std::int32_t>(dimSizes.size())));
  PutLe32(out, nrVars.value_or(static_cast<std::int32_t>(variables.size())));
  PutLe32(out, recordCount);
  while (out.size() < 1728) out.push_back(0xEE);
  // Each variable record is a fixed 156 bytes: 8 for the type name, three groups of ten words
  // (120), six single words (24) and 8 for the name.
  for (const V1Variable& v : variables) {
    PutName8(out, v.typeName);
    for (int i = 0; i < 10; ++i) PutLe32(out, 0x01010101 * (i + 1));
    PutLe32(out, v.recVary);
    for (std::size_t i = 0; i < 10; ++i) PutLe32(out, i < v.dimVarys.size() ? v.dimVarys[i] : 0);
    PutLe32(out, 0x7777);
    for (int i = 0; i < 10; ++i) PutLe32(out, -5);
    PutLe32(out, 0x1234);
    PutLe32(out, 0x4321);
    PutLe32(out, v.numElems);
    // A raw name is padded with zero bytes instead of spaces.
    if (v.rawName) {
      for (std::size_t i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(i < v.name.size() ? v.name[i] : 0));
    } else {
      PutName8(out, v.name);
    }
  }
  return out;
}

Bytes V1Builder::HeaderFile() const {
  Bytes out;
  // By default one more than the item count: two attributes and three entries give 6.
  PutLe32(out, itemWord.value_or(itemCount_ + 1));
  PutLe32(out, 0x0BADF00D);
  PutLe32(out, 0x0BADF00D);
  PutLe32(out, numAttr.value_or(attrItems_));
  out.insert(out.end(), items_.begin(), items_.end());
  return out;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The files on disk use lower-cased names, but the returned name keeps the case it was given.
std::string V1Builder::Write(const TempDir& folder, const std::string& name) const {
  WriteFileBytes(folder.File(Lower(name) + ".hvx"), MainFile());
  WriteFileBytes(folder.File(Lower(name) + ".vqb"), HeaderFile());
  return folder.File(name);
}

void WriteValueFile(const TempDir& folder, const std::string& name, std::int32_t number, const Bytes& bytes) {
  char suffix[16];
  // The suffix is one-based and two digits: number 0 gives ".v01", and 11 gives ".v12".
  std::snprintf(suffix, sizeof suffix, ".v%02d", static_cast<int>(number) + 1);
  WriteFileBytes(folder.File(Lower(name) + suffix), bytes);
}
