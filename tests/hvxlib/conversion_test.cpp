// Data types, encodings, the conversion table and its routines, pad values.
#include "conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Types = std::vector<HvxDataType>;

// Types grouped by element width and conversion class; the case table and the table-entry checks
// treat each group as sharing one routine.
const Types ONE_BYTE = {INT1, UINT1, BYTE, CHAR, UCHAR};
const Types TWO_BYTE = {INT2, UINT2};
const Types FOUR_BYTE_INT = {INT4, UINT4};
const Types SINGLE = {REAL4, FLOAT};
// EPOCH counts as an 8-byte floating type here, next to REAL8 and DOUBLE.
const Types DOUBLE_TYPES = {REAL8, EPOCH, DOUBLE};

// Formats each byte as two uppercase hex digits and a space, so byte mismatches print as readable
// strings. The 4-byte buffer holds the two digits, the space and the terminator.
std::string Hex(const unsigned char* p, std::size_t n) {
  std::string s;
  char b[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X ", p[i]);
    s += b;
  }
  return s;
}
std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

// One conversion example: the encoding of the file, the decoding asked for, the zero mode, the
// types it applies to, and the input and expected bytes of one value.
struct Case {
  const char* what;
  HvxEncoding encoding;
  HvxEncoding decoding;
  HvxLong zeroMode;
  Types types;
  Bytes in;
  Bytes out;
};

// Every conversion example, as the bytes of one value in the file and as delivered.
const Case CASES[] = {
    // A network file read with the host decoding.
    {"network INT2", 1, 58, 0, TWO_BYTE, {0x01, 0x02}, {0x02, 0x01}},
    {"network INT4", 1, 58, 0, FOUR_BYTE_INT, {0x01, 0x02, 0x03, 0x04}, {0x04, 0x03, 0x02, 0x01}},
    {"network 1.0f", 1, 58, 0, SINGLE, {0x3F, 0x80, 0, 0}, {0, 0, 0x80, 0x3F}},
    {"network 1.0", 1, 58, 0, DOUBLE_TYPES, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    {"network 1-byte", 1, 58, 0, ONE_BYTE, {0xAB}, {0xAB}},
    {"network -0.0f, zero mode off", 1, 56, 0, SINGLE, {0x80, 0, 0, 0}, {0, 0, 0, 0x80}},
    {"network -0.0f, zero mode on", 1, 56, -1, SINGLE, {0x80, 0, 0, 0}, {0, 0, 0, 0}},
    {"network -0.0, zero mode on", 1, 56, -1, DOUBLE_TYPES, {0x80, 0, 0, 0, 0, 0, 0, 0}, Bytes(8, 0)},
    {"network negative denormal kept", 1, 56, -1, SINGLE, {0x80, 0, 0, 1}, {1, 0, 0, 0x80}},
    // The host's own encoding.
    {"host -0.0f, zero mode off", 6, 58, 0, SINGLE, {0, 0, 0, 0x80}, {0, 0, 0, 0x80}},
    {"host -0.0f, zero mode on", 6, 58, -1, SINGLE, {0, 0, 0, 0x80}, {0, 0, 0, 0}},
    {"host -0.0, zero mode on", 6, 58, -1, DOUBLE_TYPES, {0, 0, 0, 0, 0, 0, 0, 0x80}, Bytes(8, 0)},
    {"host negative denormal kept", 6, 58, -1, SINGLE, {1, 0, 0, 0x80}, {1, 0, 0, 0x80}},
    {"host 2-byte, zero mode on", 6, 58, -1, TWO_BYTE, {0, 0x80}, {0, 0x80}},
    {"host 1.0f to network", 6, 51, 0, SINGLE, {0, 0, 0x80, 0x3F}, {0x3F, 0x80, 0, 0}},
    {"host -0.0f to network, zero mode on", 6, 51, -1, SINGLE, {0, 0, 0, 0x80}, {0, 0, 0, 0}},
    {"host -0.0 to network, zero mode on", 6, 51, -1, DOUBLE_TYPES, {0, 0, 0, 0, 0, 0, 0, 0x80}, Bytes(8, 0)},
    // Big-endian IEEE on both sides: only the zero fix, in big-endian order.
    {"SUN -0.0f to network, zero mode on", 2, 51, -1, SINGLE, {0x80, 0, 0, 0}, {0, 0, 0, 0}},
    {"SUN small positive kept, zero mode on", 2, 51, -1, SINGLE, {0, 0, 0, 0x80}, {0, 0, 0, 0x80}},
    {"SUN -0.0 to network, zero mode on", 2, 51, -1, DOUBLE_TYPES, {0x80, 0, 0, 0, 0, 0, 0, 0}, Bytes(8, 0)},
    // VAX F to the host.
    {"VAX F 1.0", 3, 58, 0, SINGLE, {0x80, 0x40, 0, 0}, {0, 0, 0x80, 0x3F}},
    {"VAX F -2.5", 3, 58, 0, SINGLE, {0x20, 0xC1, 0, 0}, {0, 0, 0x20, 0xC0}},
    {"VAX F reserved operand, zero mode off", 3, 58, 0, SINGLE, {0x12, 0x80, 0x34, 0x56}, {0, 0, 0, 0x80}},
    {"VAX F reserved operand, zero mode on", 3, 58, -1, SINGLE, {0x12, 0x80, 0x34, 0x56}, {0, 0, 0, 0}},
    {"VAX F zero with fraction", 3, 58, 0, SINGLE, {0x12, 0x00, 0x34, 0x56}, {0, 0, 0, 0}},
    {"VAX F exponent 1, full fraction", 3, 58, 0, SINGLE, {0xFF, 0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0x3F, 0x00}},
    {"VAX F exponent 1, negative", 3, 58, 0, SINGLE, {0x80, 0x80, 0x07, 0x00}, {0x01, 0x00, 0x20, 0x80}},
    {"VAX F exponent 2, odd fraction truncated", 3, 58, 0, SINGLE, {0x00, 0x01, 0x03, 0x00}, {0x01, 0x00, 0x40, 0x00}},
    {"VAX F largest", 3, 58, 0, SINGLE, {0xFF, 0x7F, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x7E}},
    {"VAX F 1.0 to network", 3, 51, 0, SINGLE, {0x80, 0x40, 0, 0}, {0x3F, 0x80, 0, 0}},
    {"VAX F reserved operand to network", 3, 51, 0, SINGLE, {0x00, 0x80, 0, 1}, {0x80, 0, 0, 0}},
    {"VAX F exponent 1 to network, zero mode on",
     3,
     51,
     -1,
     SINGLE,
     {0xFF, 0x00, 0xFF, 0xFF},
     {0x00, 0x3F, 0xFF, 0xFF}},
    // VAX read with the VAX decoding: only the zero fix.
    {"VAX F to VAX, zero mode off", 3, 53, 0, SINGLE, {0x12, 0x80, 0x34, 0x56}, {0x12, 0x80, 0x34, 0x56}},
    {"VAX F to VAX, zero mode on", 3, 53, -1, SINGLE, {0x12, 0x80, 0x34, 0x56}, {0, 0, 0, 0}},
    {"VAX F tiny positive kept", 3, 53, -1, SINGLE, {0x80, 0x00, 0, 0}, {0x80, 0x00, 0, 0}},
    {"VAX D to VAX, zero mode on", 3, 53, -1, DOUBLE_TYPES, {0x7F, 0x80, 1, 2, 3, 4, 5, 6}, Bytes(8, 0)},
    {"VAX INT4 to host", 3, 56, 0, FOUR_BYTE_INT, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"VAX INT4 to network", 3, 51, 0, FOUR_BYTE_INT, {1, 2, 3, 4}, {4, 3, 2, 1}},
    // IEEE single to VAX F.
    {"network 2^-127 to VAX", 1, 53, 0, SINGLE, {0x00, 0x40, 0, 0}, {0x00, 0x01, 0, 0}},
    {"network smallest denormal to VAX", 1, 53, 0, SINGLE, {0, 0, 0, 1}, {0x80, 0x01, 0, 0}},
    {"network negative small denormal to VAX", 1, 53, 0, SINGLE, {0x80, 0x1F, 0xFF, 0xFF}, {0x80, 0x81, 0, 0}},
    {"network denormal 2^21+1 to VAX", 1, 53, 0, SINGLE, {0x00, 0x20, 0x00, 0x01}, {0x80, 0x00, 0x04, 0x00}},
    {"network largest denormal to VAX", 1, 53, 0, SINGLE, {0x00, 0x7F, 0xFF, 0xFF}, {0x7F, 0x01, 0xFE, 0xFF}},
    {"network infinity to VAX", 1, 53, 0, SINGLE, {0x7F, 0x80, 0, 0}, {0xFF, 0x7F, 0xFF, 0xFF}},
    {"network -infinity to VAX", 1, 53, 0, SINGLE, {0xFF, 0x80, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"network NaN to VAX", 1, 53, 0, SINGLE, {0x7F, 0xC0, 0, 0}, {0xFF, 0x7F, 0xFF, 0xFF}},
    {"network 2^127 to VAX", 1, 53, 0, SINGLE, {0x7F, 0x00, 0, 0}, {0xFF, 0x7F, 0xFF, 0xFF}},
    {"network 2^126 to VAX", 1, 53, 0, SINGLE, {0x7E, 0x80, 0, 0}, {0x80, 0x7F, 0, 0}},
    {"network 1.0f to VAX", 1, 53, 0, SINGLE, {0x3F, 0x80, 0, 0}, {0x80, 0x40, 0, 0}},
    {"network -0.0f to VAX, zero mode off", 1, 53, 0, SINGLE, {0x80, 0, 0, 0}, {0, 0x80, 0, 0}},
    {"network -0.0f to VAX, zero mode on", 1, 53, -1, SINGLE, {0x80, 0, 0, 0}, {0, 0, 0, 0}},
    {"network -denormal to VAX, zero mode on", 1, 53, -1, SINGLE, {0x80, 0, 0, 1}, {0x80, 0x81, 0, 0}},
    {"host 1.0f to VAX", 6, 53, 0, SINGLE, {0, 0, 0x80, 0x3F}, {0x80, 0x40, 0, 0}},
    {"host 2^-127 to VAX", 6, 53, 0, SINGLE, {0, 0, 0x40, 0x00}, {0x00, 0x01, 0, 0}},
    // IEEE double to VAX D.
    {"network pi to VAX D",
     1,
     53,
     0,
     DOUBLE_TYPES,
     {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18},
     {0x49, 0x41, 0xDA, 0x0F, 0x21, 0xA2, 0xC0, 0x68}},
    {"host pi to VAX D",
     6,
     53,
     0,
     DOUBLE_TYPES,
     {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40},
     {0x49, 0x41, 0xDA, 0x0F, 0x21, 0xA2, 0xC0, 0x68}},
    {"network 1.8e38 to VAX D",
     1,
     53,
     0,
     DOUBLE_TYPES,
     {0x47, 0xE0, 0xED, 0x57, 0xA5, 0xE1, 0x2B, 0x1F},
     {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"network -infinity to VAX D", 1, 53, 0, DOUBLE_TYPES, {0xFF, 0xF0, 0, 0, 0, 0, 0, 0}, Bytes(8, 0xFF)},
    {"network 2^-129 to VAX D", 1, 53, 0, DOUBLE_TYPES, {0x37, 0xE0, 0, 0, 0, 0, 0, 0}, {0x80, 0x00, 0, 0, 0, 0, 0, 0}},
    {"network -denormal to VAX D", 1, 53, 0, DOUBLE_TYPES, {0x80, 0, 0, 0, 0, 0, 0, 1}, {0x80, 0x80, 0, 0, 0, 0, 0, 0}},
    {"network 2^-128 to VAX D", 1, 53, 0, DOUBLE_TYPES, {0x37, 0xF0, 0, 0, 0, 0, 0, 0}, {0x80, 0x00, 0, 0, 0, 0, 0, 0}},
    {"network 2^126 to VAX D", 1, 53, 0, DOUBLE_TYPES, {0x47, 0xD0, 0, 0, 0, 0, 0, 0}, {0x80, 0x7F, 0, 0, 0, 0, 0, 0}},
    {"network -0.0 to VAX D, zero mode off",
     1,
     53,
     0,
     DOUBLE_TYPES,
     {0x80, 0, 0, 0, 0, 0, 0, 0},
     {0x00, 0x80, 0, 0, 0, 0, 0, 0}},
    {"network -0.0 to VAX D, zero mode on", 1, 53, -1, DOUBLE_TYPES, {0x80, 0, 0, 0, 0, 0, 0, 0}, Bytes(8, 0)},
    // VAX D to IEEE double.
    {"VAX D pi",
     3,
     58,
     0,
     DOUBLE_TYPES,
     {0x49, 0x41, 0xDA, 0x0F, 0x21, 0xA2, 0xC0, 0x68},
     {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40}},
    {"VAX D low 3 bits dropped",
     3,
     58,
     0,
     DOUBLE_TYPES,
     {0x49, 0x41, 0xDA, 0x0F, 0x21, 0xA2, 0xC7, 0x68},
     {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40}},
    {"VAX D pi to network",
     3,
     51,
     0,
     DOUBLE_TYPES,
     {0x49, 0x41, 0xDA, 0x0F, 0x21, 0xA2, 0xC0, 0x68},
     {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}},
    {"VAX D smallest", 3, 58, 0, DOUBLE_TYPES, {0x80, 0x00, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0xF0, 0x37}},
    {"VAX D largest",
     3,
     58,
     0,
     DOUBLE_TYPES,
     {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDF, 0x47}},
    {"VAX D reserved operand, zero mode off",
     3,
     58,
     0,
     DOUBLE_TYPES,
     {0x00, 0x80, 1, 2, 3, 4, 5, 6},
     {0, 0, 0, 0, 0, 0, 0, 0x80}},
    {"VAX D reserved operand, zero mode on", 3, 58, -1, DOUBLE_TYPES, {0x00, 0x80, 1, 2, 3, 4, 5, 6}, Bytes(8, 0)},
    {"VAX D zero with fraction", 3, 58, 0, DOUBLE_TYPES, {0x7F, 0x00, 1, 2, 3, 4, 5, 6}, Bytes(8, 0)},
};

// Runs the table entry of every type of the case on one value, and on many copies of it at an
// odd offset so that the vector blocks and the element-wise tail both see it.
TEST(ConversionTable, ConvertsEveryExampleByteForByte) {
  // Each case is checked for every type in its class, since types that share a conversion class
  // must give the same bytes; a failure names the case and the type through the trace.
  for (const Case& c : CASES) {
    for (HvxDataType type : c.types) {
      SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
      // Guards the table itself: a case whose byte count differs from the element size of one of
      // its types would read or write past its value.
      ASSERT_EQ(c.in.size(), static_cast<std::size_t>(hvx::ElementSize(type)));
      hvx::ConversionTable table;
      // The zeroMode column uses 0 for off and -1 for on, as the case names show; the table is
      // rebuilt per type so no state carries over between cases.
      ASSERT_EQ(hvx::BuildConversionTable(table, c.encoding, c.decoding, c.zeroMode), HVX_OK);

      Bytes one = c.in;
      // A count of 1 takes only the element-wise path of the routine.
      EXPECT_EQ(hvx::ConvertValues(table, type, one.data(), 1), HVX_OK);
      EXPECT_EQ(Hex(one), Hex(c.out));

      const std::size_t size = c.in.size();
      const int count = 37;
      // Three 0xEE guard bytes sit on each side. With 37 values of 4 bytes that is 3 + 148 + 3 =
      // 154 bytes, and the start at offset 3 is misaligned for every width.
      Bytes many(3 + count * size + 3, 0xEE);
      for (int i = 0; i < count; ++i) std::memcpy(&many[3 + i * size], c.in.data(), size);
      EXPECT_EQ(hvx::ConvertValues(table, type, many.data() + 3, count), HVX_OK);
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(Hex(&many[3 + i * size], size), Hex(c.out)) << "element " << i;
      }
      // The guards must stay 0xEE, so a routine that touches bytes before the first value or after
      // the last one fails here.
      EXPECT_EQ(Hex(many.data(), 3), "EE EE EE ");
      EXPECT_EQ(Hex(&many[3 + count * size], 3), "EE EE EE ");
    }
  }
}

// ---- Building the table ------------------------------------------------------------------------

const HvxEncoding ENCODINGS[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13};
// Decoding codes run above 50; the tests below map each to its encoding by subtracting 50.
const HvxEncoding DECODINGS[] = {51, 52, 53, 54, 55, 56, 57, 58, 61, 62, 63};

// Checks which table entries are set for every encoding and decoding pair, in both zero modes,
// against a class model built in the test.
TEST(ConversionTable, EntriesFollowTheClassesOfEncodingAndDecoding) {
  // Encodings grouped by how their values lie: big-endian IEEE, little-endian IEEE, VAX.
  auto group = [](HvxLong code) {
    // Decodings fold onto encodings by subtracting 50. For example 53 becomes 3 and lands in group
    // 2, 56 becomes 6 in group 1, and 51 becomes 1 in group 0.
    const HvxLong e = code > 50 ? code - 50 : code;
    if (e == 3) return 2;
    if (e == 4 || e == 6 || e == 8 || e == 13) return 1;
    return 0;
  };
  for (HvxEncoding e : ENCODINGS) {
    for (HvxEncoding d : DECODINGS) {
      for (HvxLong zero : {0, -1}) {
        SCOPED_TRACE(std::to_string(e) + " -> " + std::to_string(d) + ", zero mode " + std::to_string(zero));
        hvx::ConversionTable t;
        hvx::BuildConversionTable(t, e, d, zero);
        // Groups 1 and 2 both count as little-endian for integers, which matches ByteOrderOf
        // reporting Little for code 3; so integer entries are null only when both sides are
        // big-endian or both are not.
        const bool sameOrder = (group(e) == 0) == (group(d) == 0);
        const bool sameFloat = group(e) == group(d);
        EXPECT_EQ(t.entry[INT2] == nullptr, sameOrder);
        EXPECT_EQ(t.entry[INT4] == nullptr, sameOrder);
        // Float entries are null only when both sides have the same float class and zero mode is
        // off; with zero mode on, negative zeros must still be rewritten even between identical
        // formats.
        EXPECT_EQ(t.entry[REAL4] == nullptr, sameFloat && zero == 0);
        EXPECT_EQ(t.entry[REAL8] == nullptr, sameFloat && zero == 0);
        // Types of one conversion class share their routine.
        EXPECT_EQ(t.entry[UINT2], t.entry[INT2]);
        EXPECT_EQ(t.entry[UINT4], t.entry[INT4]);
        EXPECT_EQ(t.entry[FLOAT], t.entry[REAL4]);
        EXPECT_EQ(t.entry[EPOCH], t.entry[REAL8]);
        EXPECT_EQ(t.entry[DOUBLE], t.entry[REAL8]);
        // All entries other than the nine multi-byte types stay null, including every one-byte
        // type, which never needs reordering.
        for (int i = 0; i < hvx::CONVERSION_TABLE_SIZE; ++i) {
          if (i == INT2 || i == UINT2 || i == INT4 || i == UINT4 || i == REAL4 || i == FLOAT || i == REAL8 ||
              i == EPOCH || i == DOUBLE) {
            continue;
          }
          EXPECT_EQ(t.entry[i], nullptr) << "entry " << i;
        }
        // Decoding 58 builds exactly what 56 builds.
        if (d == 58) {
          // A separate table is built with decoding 56 so the two can be compared entry by entry.
          hvx::ConversionTable host;
          hvx::BuildConversionTable(host, e, 56, zero);
          for (int i = 0; i < hvx::CONVERSION_TABLE_SIZE; ++i) EXPECT_EQ(t.entry[i], host.entry[i]);
        }
      }
    }
  }
}

// Checks that an encoding with no class still gets integer reversal but no float routine.
TEST(ConversionTable, EncodingOutsideTheTableReversesIntegersOnly) {
  hvx::ConversionTable t;
  // The first build sets every float entry. The nulls expected after the second build therefore
  // show that building overwrites each entry rather than leaving stale ones.
  hvx::BuildConversionTable(t, VAX_ENCODING, HOST_DECODING, -1);  // every float entry set
  hvx::BuildConversionTable(t, 9, HOST_DECODING, -1);
  EXPECT_NE(t.entry[INT2], nullptr);
  EXPECT_NE(t.entry[INT4], nullptr);
  EXPECT_EQ(t.entry[REAL4], nullptr);
  EXPECT_EQ(t.entry[REAL8], nullptr);
  EXPECT_EQ(t.entry[EPOCH], nullptr);
}

// Checks that counts of zero or below, and codes that are not data types, return HVX_OK and leave
// the buffer unchanged.
TEST(ConversionTable, CountsOfZeroOrLessAndUnknownTypesConvertNothing) {
  hvx::ConversionTable t;
  hvx::BuildConversionTable(t, VAX_ENCODING, NETWORK_DECODING, -1);
  for (HvxDataType type : {INT2, INT4, REAL4, REAL8}) {
    // The pattern starts with 0x00 0x80, which the case table treats as a VAX reserved operand. It
    // would change if any value were converted, so an unchanged buffer shows nothing ran.
    Bytes b = {0x00, 0x80, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(hvx::ConvertValues(t, type, b.data(), 0), HVX_OK);
    EXPECT_EQ(hvx::ConvertValues(t, type, b.data(), -5), HVX_OK);
    EXPECT_EQ(Hex(b), "00 80 02 03 04 05 06 07 ");
  }
  Bytes b = {1, 2};
  // None of these codes is a data type, so there is no table entry to call.
  for (HvxDataType type : {-1, 53, 1000}) {
    EXPECT_EQ(hvx::ConvertValues(t, type, b.data(), 1), HVX_OK);
  }
  EXPECT_EQ(Hex(b), "01 02 ");
}

// ---- Codes -------------------------------------------------------------------------------------

TEST(Codes, DataTypesAndElementSizes) {
  // The 14 data types and their byte widths; every other code is expected to report size 0 and not
  // count as a type.
  const std::pair<HvxDataType, int> sizes[] = {{INT1, 1},  {INT2, 2},   {INT4, 4},  {UINT1, 1}, {UINT2, 2},
                                               {UINT4, 4}, {REAL4, 4},  {REAL8, 8}, {EPOCH, 8}, {BYTE, 1},
                                               {FLOAT, 4}, {DOUBLE, 8}, {CHAR, 1},  {UCHAR, 1}};
  int found = 0;
  // The scan from -2 to 100 covers every listed type plus codes on both sides of them, so a stray
  // extra type would change the count checked after the loop.
  for (HvxLong code = -2; code <= 100; ++code) {
    int expected = 0;
    for (const auto& [type, size] : sizes) {
      if (type == code) expected = size;
    }
    EXPECT_EQ(hvx::ElementSize(code), expected) << code;
    // The free function HvxElementSize must agree with hvx::ElementSize for every code.
    EXPECT_EQ(HvxElementSize(code), expected) << code;
    EXPECT_EQ(hvx::IsDataType(code), expected != 0) << code;
    found += hvx::IsDataType(code) ? 1 : 0;
  }
  EXPECT_EQ(found, 14);
}

TEST(Codes, EncodingsAndDecodings) {
  for (HvxLong code = -1; code <= 70; ++code) {
    // Encodings are 1 to 8 and 11 to 13; decodings are 51 to 58 and 61 to 63. Codes 9, 10, 59 and
    // 60 fall in the gaps.
    const bool encoding = (code >= 1 && code <= 8) || (code >= 11 && code <= 13);
    const bool decoding = (code >= 51 && code <= 58) || (code >= 61 && code <= 63);
    EXPECT_EQ(hvx::IsEncoding(code), encoding) << code;
    EXPECT_EQ(hvx::IsDecoding(code), decoding) << code;
  }
  EXPECT_FALSE(hvx::IsDecoding(59));
  EXPECT_FALSE(hvx::IsDecoding(60));

  using BO = hvx::ByteOrderClass;
  using FC = hvx::FloatClass;
  // These codes report big-endian IEEE both as encodings and as decodings (code plus 50).
  for (HvxLong code : {1, 2, 5, 7, 11, 12}) {
    EXPECT_EQ(hvx::ByteOrderOf(code), BO::Big);
    EXPECT_EQ(hvx::ByteOrderOf(code + 50), BO::Big);
    EXPECT_EQ(hvx::FloatClassOf(code), FC::IeeeBig);
    EXPECT_EQ(hvx::FloatClassOf(code + 50), FC::IeeeBig);
  }
  for (HvxLong code : {4, 6, 13}) {
    EXPECT_EQ(hvx::ByteOrderOf(code + 50), BO::Little);
    EXPECT_EQ(hvx::FloatClassOf(code), FC::IeeeLittle);
    EXPECT_EQ(hvx::FloatClassOf(code + 50), FC::IeeeLittle);
  }
  // The VAX code is little-endian for integers but has its own float class.
  EXPECT_EQ(hvx::ByteOrderOf(3), BO::Little);
  EXPECT_EQ(hvx::ByteOrderOf(53), BO::Little);
  EXPECT_EQ(hvx::FloatClassOf(3), FC::Vax);
  EXPECT_EQ(hvx::FloatClassOf(53), FC::Vax);
  // Codes 8 and 58 are valid as encoding and decoding, yet have no byte-order or float class; the
  // other entries here are not valid codes at all.
  for (HvxLong code : {0, 8, 9, 10, 14, 50, 58, 59, 60, 64, 103, -1}) {
    EXPECT_EQ(hvx::ByteOrderOf(code), BO::None) << code;
    EXPECT_EQ(hvx::FloatClassOf(code), FC::None) << code;
  }
}

TEST(Codes, WritableEncodings) {
  // Starting from -7 shows when the output is written: a refused code must leave it at -7.
  HvxEncoding e = -7;
  EXPECT_EQ(hvx::WritableEncoding(1, &e), HVX_OK);
  EXPECT_EQ(e, 1);
  // Code 8 is accepted but resolves to 6 rather than to itself.
  EXPECT_EQ(hvx::WritableEncoding(8, &e), HVX_OK);
  EXPECT_EQ(e, 6);
  e = -7;
  EXPECT_EQ(hvx::WritableEncoding(6, &e), HVX_OK);
  EXPECT_EQ(e, 6);
  // Every other code is refused with BAD_ENCODING, including valid encodings such as 2 and 3 and
  // any decoding.
  for (HvxLong code : {0, 2, 3, 4, 5, 7, 9, 11, 12, 13, 51, 56, 58}) {
    e = -7;
    EXPECT_EQ(hvx::WritableEncoding(code, &e), BAD_ENCODING) << code;
    EXPECT_EQ(e, -7);
  }

  // CheckWritableEncoding gives a status per encoding: only 1 and 6 pass, each other known
  // encoding has its own refusal, and unknown codes give BAD_ENCODING.
  const std::pair<HvxEncoding, HvxStatus> refusals[] = {
      {1, HVX_OK},
      {6, HVX_OK},
      {2, SUN_ENCODING_UNSUPPORTED},
      {3, VAX_ENCODING_UNSUPPORTED},
      {4, DECSTATION_ENCODING_UNSUPPORTED},
      {5, SGi_ENCODING_UNSUPPORTED},
      {7, IBMRS_ENCODING_UNSUPPORTED},
      {11, HP_ENCODING_UNSUPPORTED},
      {12, ENCODING12_UNSUPPORTED},
      {13, DECALPHA_ENCODING_UNSUPPORTED},
      {8, BAD_ENCODING},  // only an argument, never a stored encoding
      {9, BAD_ENCODING},
      {0, BAD_ENCODING},
  };
  for (const auto& [encoding, status] : refusals) {
    EXPECT_EQ(hvx::CheckWritableEncoding(encoding), status) << encoding;
  }
  // Fixes the numeric value of this status so a renumbering is caught.
  EXPECT_EQ(ENCODING12_UNSUPPORTED, -2069);
}

// ---- Write side and pads -----------------------------------------------------------------------

TEST(CopyAndOrder, ReversesElementsForTheNetworkEncodingOnly) {
  // Sixteen distinct source bytes, so any reversal or offset shows up in the target.
  const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  struct Expect {
    HvxDataType type;
    HvxEncoding encoding;
    std::int32_t count;
    const char* target;
  };
  // Expected target bytes after copying count elements; 0xEE marks bytes that must stay untouched.
  // Only encoding 1 reverses each element; one-byte types copy unchanged in any encoding.
  const Expect cases[] = {
      {INT2, 1, 3, "02 01 04 03 06 05 EE EE "},  {UINT4, 1, 2, "04 03 02 01 08 07 06 05 "},
      {REAL8, 1, 1, "08 07 06 05 04 03 02 01 "}, {EPOCH, 1, 1, "08 07 06 05 04 03 02 01 "},
      {CHAR, 1, 3, "01 02 03 EE EE EE EE EE "},  {INT4, 6, 2, "01 02 03 04 05 06 07 08 "},
      {INT4, 2, 1, "01 02 03 04 EE EE EE EE "},  // big-endian too, but not the network encoding
      {REAL4, 3, 1, "01 02 03 04 EE EE EE EE "}, {REAL4, 1, 0, "EE EE EE EE EE EE EE EE "},
      {20, 1, 2, "EE EE EE EE EE EE EE EE "},  // no data type: nothing copied
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " in encoding " + std::to_string(c.encoding));
    // An 8-byte target filled with 0xEE, so bytes past count times element size stay visible.
    Bytes target(8, 0xEE);
    hvx::CopyAndOrder(source.data(), target.data(), c.type, c.count, c.encoding);
    EXPECT_EQ(Hex(target), c.target);
  }
  // In place, across the vector blocks and the tail.
  Bytes same(4 * 21);
  // Byte i starts with the value i, so each expected byte can be computed from its position.
  for (std::size_t i = 0; i < same.size(); ++i) same[i] = static_cast<unsigned char>(i);
  // Source and target are the same buffer. 21 four-byte values cover the block path and the tail.
  hvx::CopyAndOrder(same.data(), same.data(), FLOAT, 21, NETWORK_ENCODING);
  for (std::size_t i = 0; i < same.size(); ++i) {
    // Each 4-byte element must be reversed in place. For i = 5: (5 & ~3) + 3 - (5 & 3) = 4 + 3 - 1
    // = 6, so byte 5 now holds 6.
    ASSERT_EQ(same[i], static_cast<unsigned char>((i & ~3u) + 3 - (i & 3))) << i;
  }
}

// For every code from 0 to 60, DefaultPadElement fills exactly ElementSize bytes, with 0x20 for
// CHAR and UCHAR and zero otherwise. Codes that are not types have size 0 and write nothing.
TEST(Pads, DefaultPadElementsAndValues) {
  for (HvxLong code = 0; code <= 60; ++code) {
    Bytes b(10, 0xEE);
    hvx::DefaultPadElement(code, b.data());
    const int size = hvx::ElementSize(code);
    const unsigned char pad = (code == CHAR || code == UCHAR) ? 0x20 : 0x00;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b[i], i < size ? pad : 0xEE) << code << " byte " << i;
  }
  Bytes text(8, 0xEE);
  // DefaultPadValue fills count elements, here 5 one-byte spaces, and stops there.
  hvx::DefaultPadValue(CHAR, 5, NETWORK_ENCODING, text.data());
  EXPECT_EQ(Hex(text), "20 20 20 20 20 EE EE EE ");
  Bytes reals(20, 0xEE);
  hvx::DefaultPadValue(REAL8, 2, NETWORK_ENCODING, reals.data());
  // Two zero 8-byte values in network encoding are sixteen zero bytes, the same as the zero fill
  // of one element.
  EXPECT_EQ(Hex(reals), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 EE EE EE EE ");
  Bytes none(4, 0xEE);
  // For code 3 with this encoding, nothing is written.
  hvx::DefaultPadValue(3, 2, IBMPC_ENCODING, none.data());
  EXPECT_EQ(Hex(none), "EE EE EE EE ");
}

// ---- VAX conversions over whole buffers --------------------------------------------------------

// Random bit patterns, half of them with an exponent field near the edges of the ranges.
template <class Word>
std::vector<Word> Patterns(std::size_t n, std::uint64_t seed) {
  // Fixed seeds keep the patterns the same on every run, so a failure reproduces.
  std::mt19937_64 rng(seed);
  std::vector<Word> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    Word w = static_cast<Word>(rng());
    if (i % 2 == 0) {
      // Exponent values at and around 0, 128 and 255, where zeros, denormals, overflow and special
      // values meet.
      static const unsigned edges[] = {0, 1, 2, 3, 4, 125, 126, 127, 128, 129, 252, 253, 254, 255};
      const unsigned e = edges[rng() % (sizeof edges / sizeof edges[0])];
      // In natural layout the exponent sits just below the sign: 8 bits for the VAX formats and
      // IEEE single; for IEEE double the 11-bit field gets values around its VAX range.
      if constexpr (sizeof(Word) == 4) {
        // For 32-bit words the 8-bit exponent goes to bits 23 to 30, the layout shared by IEEE
        // single and natural VAX F bits.
        w = (w & 0x807FFFFFu) | (static_cast<Word>(e) << 23);
      } else {
        // 894 + e is the IEEE double exponent of the same power of two as VAX exponent e, from
        // VaxValue below: VAX exponent 129 gives 2^0, and 129 + 894 = 1023 is the IEEE exponent of
        // 1.0.
        const std::uint64_t e11 = (rng() % 2) ? e : 894 + e;
        // Half the time the 8-bit exponent goes to bits 55 to 62, the natural VAX D layout;
        // otherwise an 11-bit IEEE double exponent goes to bits 52 to 62.
        w = (rng() % 2) ? ((w & 0x807FFFFFFFFFFFFFull) | (static_cast<Word>(e) << 55))
                        : ((w & 0x800FFFFFFFFFFFFFull) | (e11 << 52));
      }
      // One edge pattern in eight keeps only its sign and exponent bits, giving exact zeros,
      // powers of two and infinities.
      if (rng() % 8 == 0)
        w &= static_cast<Word>(Word{1} << (8 * sizeof(Word) - 1)) |
             static_cast<Word>(~Word{0} << (sizeof(Word) == 4 ? 23 : 52));
    }
    v[i] = w;
  }
  return v;
}

// The floating-point widths the VAX conversions handle, with their single-value routines.
using SingleValueFn = HvxStatus (*)(const void* src, void* dst, bool bigEndian, bool positiveZero);
// One VAX floating width: its table type, its byte size, a misaligned start offset, a pattern
// source with seed, and the single-value routines the buffer routines are checked against.
struct VaxWidth {
  const char* name;
  HvxDataType type;
  std::size_t size;
  std::size_t offset;  // of the first value in the buffer, so that it is misaligned
  Bytes (*patterns)(std::size_t n, std::uint64_t seed);
  std::uint64_t seed;
  // Both routines take the IEEE byte order and the zero mode as flags and write one value to dst.
  SingleValueFn toVax, fromVax;
};

template <class Word>
Bytes PatternBytes(std::size_t n, std::uint64_t seed) {
  // The words are copied in host order, so the byte layout of each pattern follows the host.
  const std::vector<Word> words = Patterns<Word>(n, seed);
  Bytes b(n * sizeof(Word));
  std::memcpy(b.data(), words.data(), b.size());
  return b;
}

// Offsets 1 and 5 put every value off its natural alignment.
const VaxWidth VAX_WIDTHS[] = {
    {"VAX F", REAL4, 4, 1, PatternBytes<std::uint32_t>, 7, hvx::IeeeSingleToVaxF, hvx::VaxFToIeeeSingle},
    {"VAX D", DOUBLE, 8, 5, PatternBytes<std::uint64_t>, 17, hvx::IeeeDoubleToVaxD, hvx::VaxDToIeeeDouble},
};

// The buffer routines of the table agree with the single-value routines on every pattern.
TEST(VaxConversion, BufferRoutinesAgreeWithSingleValueRoutines) {
  // Covers both IEEE byte orders and both zero modes, each through one table per direction.
  for (bool big : {false, true}) {
    for (bool pz : {false, true}) {
      const HvxEncoding ieee = big ? NETWORK_ENCODING : IBMPC_ENCODING;
      const HvxLong zero = pz ? -1 : 0;
      hvx::ConversionTable toVax, fromVax;
      hvx::BuildConversionTable(toVax, ieee, VAX_DECODING, zero);
      // The IEEE decoding is the IEEE encoding plus 50.
      hvx::BuildConversionTable(fromVax, VAX_ENCODING, ieee + 50, zero);
      for (const VaxWidth& w : VAX_WIDTHS) {
        for (int dir = 0; dir < 2; ++dir) {
          SCOPED_TRACE(std::string(dir == 0 ? "to " : "from ") + w.name + (big ? ", big" : ", little") +
                       (pz ? ", zero mode on" : ""));
          const std::size_t n = 1003;
          // The seed is offset by direction, so the two directions see different patterns.
          const Bytes patterns = w.patterns(n, w.seed + dir);
          Bytes buf(w.offset + patterns.size());
          std::memcpy(buf.data() + w.offset, patterns.data(), patterns.size());
          hvx::ConvertValues(dir == 0 ? toVax : fromVax, w.type, buf.data() + w.offset, n);
          for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* in = patterns.data() + i * w.size;
            unsigned char want[8];
            (dir == 0 ? w.toVax : w.fromVax)(in, want, big, pz);
            ASSERT_EQ(Hex(buf.data() + w.offset + i * w.size, w.size), Hex(want, w.size))
                << "value " << Hex(in, w.size);
          }
        }
      }
    }
  }
}

// Natural VAX bits (sign, exponent, fraction) from the bytes in a buffer, and back.
std::uint32_t VaxFBits(const unsigned char* p) {
  // A VAX F value is two little-endian 16-bit words, high word first. Bytes 80 40 00 00 give
  // 0x40800000: exponent 0x81 = 129 and fraction 0, which VaxValue turns into 0.5 * 2^1 = 1.0.
  return (std::uint32_t{p[1]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[3]} << 8) | p[2];
}
std::uint64_t VaxDBits(const unsigned char* p) {
  // Builds the 64 natural bits one 16-bit word at a time, high word first. For the pi bytes 49 41
  // the top word is 0x4149, whose exponent field (bits 7 to 14) is 0x82 = 130.
  std::uint64_t x = 0;
  for (int w = 0; w < 4; ++w) x = (x << 16) | (std::uint64_t{p[2 * w + 1]} << 8) | p[2 * w];
  return x;
}

// The value a VAX F or D pattern stands for: (0.5 + f / 2^(n+1)) * 2^(E - 128).
long double VaxValue(std::uint64_t sign, std::uint64_t e, std::uint64_t f, int fractionBits) {
  // A zero exponent means zero whatever the sign and fraction, as the zero-with-fraction cases
  // expect.
  if (e == 0) return 0.0L;
  // The hidden leading bit contributes 0.5, so the mantissa lies in [0.5, 1). For pi with exponent
  // 130 that is pi / 4, about 0.785.
  const long double m = 0.5L + std::ldexp(static_cast<long double>(f), -(fractionBits + 1));
  const long double v = std::ldexp(m, static_cast<int>(e) - 128);
  return sign ? -v : v;
}

// VAX -> IEEE -> VAX, per width: what survives the trip, from the pattern's natural bits. VAX F
// keeps every pattern with exponent 3 or more, exponents 1 and 2 lose the fraction bits below
// the IEEE denormal's precision; VAX D loses its low 3 fraction bits and nothing else. Zeros
// keep only their sign.
struct VaxTrip {
  // One round-trip check: patterns in VAX layout, the IEEE encoding used in between, the count, a
  // reader of natural bits, and a function giving the bits expected to survive.
  const char* name;
  HvxDataType type;
  std::size_t size;
  HvxEncoding ieee;  // the encoding between the two conversions
  std::int32_t count;
  Bytes (*vaxPatterns)(std::size_t n);
  std::uint64_t (*natural)(const unsigned char* p);
  std::uint64_t (*kept)(std::uint64_t natural);
};

// Counts 4099 and 2051 are not multiples of typical block sizes, so the tails run too.
const VaxTrip VAX_TRIPS[] = {
    {"VAX F", REAL4, 4, IBMPC_ENCODING, 4099, [](std::size_t n) { return PatternBytes<std::uint32_t>(n, 11); },
     [](const unsigned char* p) -> std::uint64_t { return VaxFBits(p); },
     [](std::uint64_t x) -> std::uint64_t {
       // The VAX F exponent field is bits 23 to 30 of the natural bits.
       const std::uint64_t e = (x >> 23) & 0xFF;
       // Exponent 0 keeps only the sign. Exponent 1 clears the low 2 fraction bits and exponent 2
       // the low 1, the bits an IEEE denormal cannot hold. Any other exponent keeps every bit.
       return e == 0 ? (x & 0x80000000u) : e == 1 ? (x & ~3ull) : e == 2 ? (x & ~1ull) : x;
     }},
    {"VAX D", REAL8, 8, NETWORK_ENCODING, 2051,
     [](std::size_t n) {
       // Natural bits laid out as VAX D bytes: four little-endian 16-bit words, high first.
       const std::vector<std::uint64_t> patterns = Patterns<std::uint64_t>(n, 13);
       // Each 64-bit pattern is stored as four 16-bit words, each low byte first.
       Bytes b(n * 8);
       for (std::size_t i = 0; i < n; ++i) {
         for (int w = 0; w < 4; ++w) {
           // Word w is taken from bits 48 - 16w upward, so w = 0 is the top word.
           const auto word = static_cast<std::uint16_t>(patterns[i] >> (48 - 16 * w));
           b[i * 8 + 2 * w] = static_cast<unsigned char>(word);
           b[i * 8 + 2 * w + 1] = static_cast<unsigned char>(word >> 8);
         }
       }
       return b;
     },
     VaxDBits,
     [](std::uint64_t x) -> std::uint64_t {
       // The VAX D exponent is bits 55 to 62. A zero exponent keeps only the sign; otherwise the
       // low 3 of the 55 fraction bits are dropped, since IEEE double has 52.
       return ((x >> 55) & 0xFF) == 0 ? (x & 0x8000000000000000ull) : (x & ~7ull);
     }},
};

// Converts random VAX patterns to IEEE and back with zero mode off, and compares the natural bits
// with what each width is expected to keep.
TEST(VaxConversion, VaxToIeeeAndBackLosesOnlyWhatIeeeCannotHold) {
  for (const VaxTrip& t : VAX_TRIPS) {
    SCOPED_TRACE(t.name);
    hvx::ConversionTable toVax, fromVax;
    hvx::BuildConversionTable(toVax, t.ieee, VAX_DECODING, 0);
    hvx::BuildConversionTable(fromVax, VAX_ENCODING, t.ieee + 50, 0);
    // The patterns stay untouched so each result can be checked against its own input.
    const Bytes patterns = t.vaxPatterns(static_cast<std::size_t>(t.count));
    Bytes trip = patterns;
    // The order matters: VAX to IEEE first, then the result back to VAX in place.
    hvx::ConvertValues(fromVax, t.type, trip.data(), t.count);
    hvx::ConvertValues(toVax, t.type, trip.data(), t.count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(t.count); ++i) {
      const std::uint64_t x = t.natural(patterns.data() + i * t.size);
      // Comparing natural bits rather than raw bytes makes the kept masks independent of the word
      // layout.
      ASSERT_EQ(t.natural(trip.data() + i * t.size), t.kept(x)) << std::hex << x;
    }
  }
}

// Converts random floats to VAX F, checks each VAX pattern means the same number, then converts
// back and checks the bytes.
TEST(VaxConversion, SingleRoundTripIsExactForNormalValuesInVaxRange) {
  hvx::ConversionTable toVax, fromVax;
  hvx::BuildConversionTable(toVax, IBMPC_ENCODING, VAX_DECODING, 0);
  hvx::BuildConversionTable(fromVax, VAX_ENCODING, IBMPC_DECODING, 0);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  // Mantissas in (-1, 1) times 2^-125 to 2^127 give magnitudes below 2^127, along with some
  // subnormals where the mantissa is small.
  std::uniform_int_distribution<int> exponent(-125, 127);
  const std::int32_t n = 4099;
  std::vector<float> values(n), vax(n);
  for (auto& v : values) v = std::ldexp(mantissa(rng), exponent(rng));
  // Fixed zero and -1.5 ensure both a zero and an exact negative value are in the set.
  values[0] = 0.0f;
  values[1] = -1.5f;
  std::memcpy(vax.data(), values.data(), n * 4);
  hvx::ConvertValues(toVax, REAL4, vax.data(), n);
  for (std::int32_t i = 0; i < n; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(&vax[i]);
    const std::uint32_t x = VaxFBits(p);
    // Only normal values below 2^127 are checked for meaning: zero and subnormals have no exact
    // VAX F value under this formula, and larger values do not fit.
    if (std::fpclassify(values[i]) != FP_NORMAL || std::fabs(values[i]) >= 0x1p127f) continue;
    // The VAX F pattern means the same number.
    ASSERT_EQ(VaxValue(x >> 31, (x >> 23) & 0xFF, x & 0x7FFFFF, 23), static_cast<long double>(values[i])) << values[i];
  }
  // The round trip starts from the VAX bytes, so the first conversion is not repeated.
  std::vector<float> back = vax;
  hvx::ConvertValues(fromVax, REAL4, back.data(), n);
  for (std::int32_t i = 0; i < n; ++i) {
    // Zero is kept in this check, since it returns as an exact zero; subnormals and values of
    // 2^127 and above are skipped.
    if (std::fpclassify(values[i]) == FP_SUBNORMAL || std::fabs(values[i]) >= 0x1p127f) continue;
    ASSERT_EQ(std::memcmp(&back[i], &values[i], 4), 0) << values[i];
  }
}

// Same idea for doubles in network order, with exponents from -127 to 127 so that some values fall
// outside the VAX D range.
TEST(VaxConversion, DoubleRoundTripIsExactForValuesInVaxRange) {
  hvx::ConversionTable toVax, fromVax;
  hvx::BuildConversionTable(toVax, NETWORK_ENCODING, VAX_DECODING, 0);
  hvx::BuildConversionTable(fromVax, VAX_ENCODING, NETWORK_DECODING, 0);
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-127, 127);
  const std::int32_t n = 2051;
  std::vector<double> values(n);
  for (auto& v : values) v = std::ldexp(mantissa(rng), exponent(rng));
  // IEEE -> VAX D -> IEEE is exact wherever the VAX exponent range holds the value.
  std::vector<std::uint64_t> bytes(n);
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint64_t b;
    std::memcpy(&b, &values[i], 8);
    // The byte swap yields network order only if the host is little-endian, as assumed here.
    b = __builtin_bswap64(b);  // network order
    bytes[i] = b;
  }
  std::vector<std::uint64_t> vax = bytes;
  // Whole uint64 vectors serve as the byte buffers, n values of 8 bytes each.
  hvx::ConvertValues(toVax, REAL8, vax.data(), n);
  std::vector<std::uint64_t> back = vax;
  hvx::ConvertValues(fromVax, REAL8, back.data(), n);
  for (std::int32_t i = 0; i < n; ++i) {
    const double a = std::fabs(values[i]);
    const std::uint64_t x = VaxDBits(reinterpret_cast<const unsigned char*>(&vax[i]));
    // 2^-128 is the smallest VAX D magnitude: exponent 1 with zero fraction is 0.5 * 2^-127.
    // Values of 2^127 and above overflow, so only values in between must come back unchanged.
    if (a >= 0x1p-128 && a < 0x1p127) {
      // 55 is the VAX D fraction width, against 23 for VAX F.
      ASSERT_EQ(VaxValue(x >> 63, (x >> 55) & 0xFF, x & 0x7FFFFFFFFFFFFFull, 55), static_cast<long double>(values[i]));
      ASSERT_EQ(back[i], bytes[i]) << values[i];
    }
  }
}

}  // namespace
