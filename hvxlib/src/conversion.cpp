// Data types, encodings and the conversion routines of the per-file conversion table.
//
// Every routine works on raw elements: an element of n bytes is loaded as the n-byte unsigned
// integer whose lowest byte is the element's first byte in the buffer, transformed, and stored
// back the same way. A byte reversal is then a bswap, an IEEE big-endian value is the bswap of
// its raw word, a VAX F value becomes its natural bit layout (sign 31, exponent 30-23, fraction
// 22-0) by swapping its two 16-bit words, and a VAX D value by reversing its four 16-bit words.
//
// Each table entry is a distinct function generated from one element operation, so the choice
// is made once, when the table is built. Every operation has a scalar form and, with SSE2, a
// form for a 16-byte vector of elements; the buffer loop runs the vector form 64 bytes at a
// time and the scalar form over the remaining elements.

#include "conversion.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hvx {
namespace {

// ---- Raw element access ------------------------------------------------------------------------

inline std::uint16_t ByteSwap(std::uint16_t x) { return __builtin_bswap16(x); }
inline std::uint32_t ByteSwap(std::uint32_t x) { return __builtin_bswap32(x); }
inline std::uint64_t ByteSwap(std::uint64_t x) { return __builtin_bswap64(x); }

template <class Word>
inline Word LoadRaw(const unsigned char* p) {
  Word w;
  std::memcpy(&w, p, sizeof(Word));
  if constexpr (std::endian::native == std::endian::big) w = ByteSwap(w);
  return w;
}

template <class Word>
inline void StoreRaw(unsigned char* p, Word w) {
  if constexpr (std::endian::native == std::endian::big) w = ByteSwap(w);
  std::memcpy(p, &w, sizeof(Word));
}

// Raw VAX words <-> natural layout.
inline std::uint32_t SwapWords(std::uint32_t x) { return std::rotl(x, 16); }
inline std::uint64_t ReverseWords(std::uint64_t x) {
  x = std::rotl(x, 32);
  return ((x & 0x0000FFFF0000FFFFull) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFull);
}

// ---- Value conversions on natural bit layouts --------------------------------------------------

constexpr std::uint32_t SIGN32 = 0x80000000u;
constexpr std::uint64_t SIGN64 = 0x8000000000000000ull;

// IEEE single bits -> VAX F bits.
inline std::uint32_t VaxFFromIeee(std::uint32_t v, bool positiveZero) {
  const std::uint32_t s = v & SIGN32;
  const std::uint32_t e = (v >> 23) & 0xFFu;
  const std::uint32_t m = v & 0x7FFFFFu;
  std::uint32_t r = v + 0x01000000u;     // exponent e + 2, same fraction and sign
  r = e >= 254 ? (s | 0x7FFFFFFFu) : r;  // 2^127 and above, infinities, NaNs
  // Denormals: m x 2^-149 is exact in VAX F from 2^-129 on; smaller ones become exponent 3.
  std::uint32_t d = m >= 0x400000u   ? (2 * m + 0x800000u)  // exponent 2
                    : m >= 0x200000u ? (m << 2)             // exponent 1
                                     : 0x01800000u;         // exponent 3, fraction 0
  d = m == 0 ? 0u : d;
  d |= s;
  d = (positiveZero && m == 0) ? 0u : d;
  return e == 0 ? d : r;
}

// VAX F bits -> IEEE single bits.
inline std::uint32_t IeeeFromVaxF(std::uint32_t x, bool positiveZero) {
  const std::uint32_t s = x & SIGN32;
  const std::uint32_t e = (x >> 23) & 0xFFu;
  const std::uint32_t full = (x & 0x7FFFFFu) | 0x800000u;  // fraction with the hidden bit
  std::uint32_t r = x - 0x01000000u;                       // exponent E - 2
  r = e == 2 ? (s | (full >> 1)) : r;                      // 2^22 + f/2
  r = e == 1 ? (s | (full >> 2)) : r;                      // 2^21 + f/4
  r = e == 0 ? (positiveZero ? 0u : s) : r;
  return r;
}

// IEEE double bits -> VAX D bits.
inline std::uint64_t VaxDFromIeee(std::uint64_t v, bool positiveZero) {
  const std::uint64_t s = v & SIGN64;
  const std::uint64_t rest = v & ~SIGN64;
  if (rest == 0) return positiveZero ? 0 : s;
  const int exponent = static_cast<int>(rest >> 52) - 894;
  if (exponent >= 256) return s | ~SIGN64;     // largest magnitude
  if (exponent <= 0) return s | (1ull << 55);  // smallest magnitude, 2^-128
  return s | (static_cast<std::uint64_t>(exponent) << 55) | ((rest & 0xFFFFFFFFFFFFFull) << 3);
}

// VAX D bits -> IEEE double bits; the low 3 fraction bits are dropped.
inline std::uint64_t IeeeFromVaxD(std::uint64_t x, bool positiveZero) {
  const std::uint64_t s = x & SIGN64;
  const std::uint64_t e = (x >> 55) & 0xFFu;
  const std::uint64_t r = s | ((e + 894) << 52) | ((x & 0x7FFFFFFFFFFFFFull) >> 3);
  return e == 0 ? (positiveZero ? 0 : s) : r;
}

// ---- Vector forms (SSE2) -----------------------------------------------------------------------
//
// The same operations on the raw words of one 16-byte vector: four 4-byte or two 8-byte
// elements. SSE2 has neither a byte shuffle nor 64-bit comparisons, so byte reversal goes
// through 16-bit word shuffles and shifts, and 64-bit tests compare 32-bit halves.

#if defined(__SSE2__)
inline __m128i Splat32(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
inline __m128i Splat64(std::uint64_t x) { return _mm_set1_epi64x(static_cast<long long>(x)); }
// mask ? a : b, lane by lane.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
// Spreads the comparison result of the high (or low) 32-bit half over its whole 64-bit lane.
inline __m128i HighHalfToLane(__m128i m) { return _mm_shuffle_epi32(m, _MM_SHUFFLE(3, 3, 1, 1)); }
inline __m128i LowHalfToLane(__m128i m) { return _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 2, 0, 0)); }
inline __m128i Equal64(__m128i a, __m128i b) {
  const __m128i m = _mm_cmpeq_epi32(a, b);
  return _mm_and_si128(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
}

template <int Size>
inline __m128i ReverseVector(__m128i v) {
  if constexpr (Size == 4) {
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
  } else if constexpr (Size == 8) {
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  }
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
inline __m128i SwapWordsVector(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1); }
inline __m128i ReverseWordsVector(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B); }

// The value conversions of VaxFFromIeee ... IeeeFromVaxD, on natural layouts.
inline __m128i VaxFFromIeeeVector(__m128i v, bool positiveZero) {
  const __m128i s = _mm_and_si128(v, Splat32(SIGN32));
  const __m128i e = _mm_and_si128(v, Splat32(0x7F800000u));
  const __m128i m = _mm_and_si128(v, Splat32(0x007FFFFFu));
  const __m128i huge = _mm_cmpgt_epi32(e, Splat32(0x7E800000u));  // exponent 254 or 255
  const __m128i normal = Select(huge, _mm_or_si128(s, Splat32(0x7FFFFFFFu)), _mm_add_epi32(v, Splat32(0x01000000u)));
  const __m128i m22 = _mm_cmpgt_epi32(m, Splat32(0x003FFFFFu));
  const __m128i m21 = _mm_cmpgt_epi32(m, Splat32(0x001FFFFFu));
  __m128i d = Select(m21, _mm_slli_epi32(m, 2), Splat32(0x01800000u));
  d = Select(m22, _mm_add_epi32(_mm_add_epi32(m, m), Splat32(0x00800000u)), d);
  const __m128i noFraction = _mm_cmpeq_epi32(m, _mm_setzero_si128());
  d = _mm_or_si128(_mm_andnot_si128(noFraction, d), s);
  if (positiveZero) d = _mm_andnot_si128(noFraction, d);
  return Select(_mm_cmpeq_epi32(e, _mm_setzero_si128()), d, normal);
}

inline __m128i IeeeFromVaxFVector(__m128i x, bool positiveZero) {
  const __m128i s = _mm_and_si128(x, Splat32(SIGN32));
  const __m128i e = _mm_and_si128(x, Splat32(0x7F800000u));
  const __m128i is0 = _mm_cmpeq_epi32(e, _mm_setzero_si128());
  const __m128i small = _mm_cmpgt_epi32(Splat32(0x01800000u), e);  // exponent 0, 1 or 2
  const __m128i normal = _mm_sub_epi32(x, Splat32(0x01000000u));
  // Exponents 1 and 2 (magnitudes below 2^-126) are rare: test for them once per vector.
  if (_mm_movemask_epi8(_mm_andnot_si128(is0, small)) == 0) {
    return Select(is0, positiveZero ? _mm_setzero_si128() : s, normal);
  }
  const __m128i full = _mm_or_si128(_mm_and_si128(x, Splat32(0x007FFFFFu)), Splat32(0x00800000u));
  const __m128i is1 = _mm_cmpeq_epi32(e, Splat32(0x00800000u));
  __m128i d = Select(is1, _mm_srli_epi32(full, 2), _mm_srli_epi32(full, 1));
  d = _mm_or_si128(_mm_andnot_si128(is0, d), s);
  if (positiveZero) d = _mm_andnot_si128(is0, d);
  return Select(small, d, normal);
}

inline __m128i VaxDFromIeeeVector(__m128i v, bool positiveZero) {
  const __m128i sign = Splat64(SIGN64);
  const __m128i s = _mm_and_si128(v, sign);
  const __m128i rest = _mm_andnot_si128(sign, v);
  // Exponent V = e - 894 moves to bits 62-55, the fraction to the top of 55 bits.
  __m128i r = _mm_or_si128(_mm_slli_epi64(_mm_sub_epi64(rest, Splat64(894ull << 52)), 3), s);
  const __m128i e = _mm_srli_epi32(rest, 20);  // the exponent, in the high half of each lane
  const __m128i huge = HighHalfToLane(_mm_cmpgt_epi32(e, Splat32(894 + 255)));
  const __m128i tiny = HighHalfToLane(_mm_cmpgt_epi32(Splat32(894 + 1), e));
  r = Select(huge, _mm_or_si128(s, Splat64(~SIGN64)), r);
  r = Select(tiny, _mm_or_si128(s, Splat64(1ull << 55)), r);
  const __m128i zero = Equal64(rest, _mm_setzero_si128());
  return Select(zero, positiveZero ? _mm_setzero_si128() : s, r);
}

inline __m128i IeeeFromVaxDVector(__m128i x, bool positiveZero) {
  const __m128i sign = Splat64(SIGN64);
  const __m128i s = _mm_and_si128(x, sign);
  // Exponent E + 894 at bits 62-52 and the fraction's top 52 bits below it.
  const __m128i r = _mm_or_si128(_mm_add_epi64(_mm_srli_epi64(_mm_andnot_si128(sign, x), 3), Splat64(894ull << 52)), s);
  const __m128i e = _mm_and_si128(x, Splat64(0x7F80000000000000ull));
  const __m128i is0 = HighHalfToLane(_mm_cmpeq_epi32(e, _mm_setzero_si128()));
  return Select(is0, positiveZero ? _mm_setzero_si128() : s, r);
}
#endif

// ---- Element operations on raw words -----------------------------------------------------------
//
// Do converts one element, Vec (with SSE2) one 16-byte vector of elements.

template <class Word>
struct Reverse {
  static Word Do(Word x) { return ByteSwap(x); }
#if defined(__SSE2__)
  static __m128i Vec(__m128i v) { return ReverseVector<sizeof(Word)>(v); }
#endif
};

// A negative zero is a sign bit alone; as a raw word it is the top bit for a little-endian
// value and the top bit of the lowest byte for a big-endian one.
template <class Word, bool BigEndian>
constexpr Word NegativeZeroRaw() {
  return BigEndian ? Word{0x80} : static_cast<Word>(Word{1} << (8 * sizeof(Word) - 1));
}

template <class Word, bool BigEndian>
struct IeeeZeroFix {
  static Word Do(Word x) { return x == NegativeZeroRaw<Word, BigEndian>() ? Word{0} : x; }
#if defined(__SSE2__)
  static __m128i Vec(__m128i v) {
    constexpr Word PATTERN = NegativeZeroRaw<Word, BigEndian>();
    const __m128i hit = sizeof(Word) == 4 ? _mm_cmpeq_epi32(v, Splat32(PATTERN)) : Equal64(v, Splat64(PATTERN));
    return _mm_andnot_si128(hit, v);
  }
#endif
};

// Word 0 of a VAX value is the raw word's low 16 bits: sign bit 15, exponent bits 14-7.
template <class Word>
struct VaxZeroFix {
  static Word Do(Word x) { return (x & 0xFF80u) == 0x8000u ? Word{0} : x; }
#if defined(__SSE2__)
  static __m128i Vec(__m128i v) {
    const __m128i word0 = sizeof(Word) == 4 ? Splat32(0xFF80u) : Splat64(0xFF80u);
    __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(v, word0), Splat32(0x8000u));
    if constexpr (sizeof(Word) == 8) hit = LowHalfToLane(hit);
    return _mm_andnot_si128(hit, v);
  }
#endif
};

template <class Word, bool TargetBigEndian>
struct ReverseZeroFix {
  static Word Do(Word x) { return IeeeZeroFix<Word, TargetBigEndian>::Do(ByteSwap(x)); }
#if defined(__SSE2__)
  static __m128i Vec(__m128i v) { return IeeeZeroFix<Word, TargetBigEndian>::Vec(ReverseVector<sizeof(Word)>(v)); }
#endif
};

template <bool IeeeBigEndian, bool PositiveZero>
struct SingleToVax {
  static std::uint32_t Do(std::uint32_t x) {
    const std::uint32_t v = IeeeBigEndian ? ByteSwap(x) : x;
    return SwapWords(VaxFFromIeee(v, PositiveZero));
  }
#if defined(__SSE2__)
  static __m128i Vec(__m128i x) {
    const __m128i v = IeeeBigEndian ? ReverseVector<4>(x) : x;
    return SwapWordsVector(VaxFFromIeeeVector(v, PositiveZero));
  }
#endif
};

template <bool IeeeBigEndian, bool PositiveZero>
struct VaxToSingle {
  static std::uint32_t Do(std::uint32_t x) {
    const std::uint32_t v = IeeeFromVaxF(SwapWords(x), PositiveZero);
    return IeeeBigEndian ? ByteSwap(v) : v;
  }
#if defined(__SSE2__)
  static __m128i Vec(__m128i x) {
    const __m128i v = IeeeFromVaxFVector(SwapWordsVector(x), PositiveZero);
    return IeeeBigEndian ? ReverseVector<4>(v) : v;
  }
#endif
};

template <bool IeeeBigEndian, bool PositiveZero>
struct DoubleToVax {
  static std::uint64_t Do(std::uint64_t x) {
    const std::uint64_t v = IeeeBigEndian ? ByteSwap(x) : x;
    return ReverseWords(VaxDFromIeee(v, PositiveZero));
  }
#if defined(__SSE2__)
  static __m128i Vec(__m128i x) {
    const __m128i v = IeeeBigEndian ? ReverseVector<8>(x) : x;
    return ReverseWordsVector(VaxDFromIeeeVector(v, PositiveZero));
  }
#endif
};

template <bool IeeeBigEndian, bool PositiveZero>
struct VaxToDouble {
  static std::uint64_t Do(std::uint64_t x) {
    const std::uint64_t v = IeeeFromVaxD(ReverseWords(x), PositiveZero);
    return IeeeBigEndian ? ByteSwap(v) : v;
  }
#if defined(__SSE2__)
  static __m128i Vec(__m128i x) {
    const __m128i v = IeeeFromVaxDVector(ReverseWordsVector(x), PositiveZero);
    return IeeeBigEndian ? ReverseVector<8>(v) : v;
  }
#endif
};

// ---- Whole-buffer loops ------------------------------------------------------------------------

// Applies Op to every element of the buffer in place: 64 bytes at a time through the vector
// form, then the remaining elements one by one. Without SSE2 the block loop has a fixed trip
// count, which lets the compiler vectorise it for the target it has.
template <class Word, class Op>
HvxStatus ApplyInPlace(void* buffer, std::int32_t count) {
  if (count <= 0) return HVX_OK;
  auto* p = static_cast<unsigned char*>(buffer);
  std::size_t n = static_cast<std::size_t>(count);
  constexpr std::size_t BLOCK = 64 / sizeof(Word);
#if defined(__SSE2__)
  for (; n >= BLOCK; n -= BLOCK, p += 64) {
    __m128i* q = reinterpret_cast<__m128i*>(p);
    const __m128i a = _mm_loadu_si128(q);
    const __m128i b = _mm_loadu_si128(q + 1);
    const __m128i c = _mm_loadu_si128(q + 2);
    const __m128i d = _mm_loadu_si128(q + 3);
    _mm_storeu_si128(q, Op::Vec(a));
    _mm_storeu_si128(q + 1, Op::Vec(b));
    _mm_storeu_si128(q + 2, Op::Vec(c));
    _mm_storeu_si128(q + 3, Op::Vec(d));
  }
#else
  for (; n >= BLOCK; n -= BLOCK, p += 64) {
    for (std::size_t k = 0; k < BLOCK; ++k) {
      unsigned char* q = p + k * sizeof(Word);
      StoreRaw<Word>(q, Op::Do(LoadRaw<Word>(q)));
    }
  }
#endif
  for (; n > 0; --n, p += sizeof(Word)) StoreRaw<Word>(p, Op::Do(LoadRaw<Word>(p)));
  return HVX_OK;
}

template <class Word>
HvxStatus ReverseInPlace(void* buffer, std::int32_t count) {
  return ApplyInPlace<Word, Reverse<Word>>(buffer, count);
}

// ---- Table construction ------------------------------------------------------------------------

// The entry for 4-byte (Size 4) or 8-byte floating values between two floating classes.
template <class Word>
ConvertFn FloatEntry(FloatClass from, FloatClass to, bool zero) {
  using FC = FloatClass;
  constexpr bool SINGLE = sizeof(Word) == 4;
  if (from == to) {
    if (!zero) return nullptr;
    switch (from) {
      case FC::IeeeBig: return ApplyInPlace<Word, IeeeZeroFix<Word, true>>;
      case FC::IeeeLittle: return ApplyInPlace<Word, IeeeZeroFix<Word, false>>;
      case FC::Vax: return ApplyInPlace<Word, VaxZeroFix<Word>>;
      case FC::None: return nullptr;
    }
    return nullptr;
  }
  if (from != FC::Vax && to != FC::Vax) {  // IEEE big <-> IEEE little
    if (!zero) return ReverseInPlace<Word>;
    return to == FC::IeeeBig ? ApplyInPlace<Word, ReverseZeroFix<Word, true>>
                             : ApplyInPlace<Word, ReverseZeroFix<Word, false>>;
  }
  if (to == FC::Vax) {
    const bool big = from == FC::IeeeBig;
    if constexpr (SINGLE) {
      if (big) return zero ? ApplyInPlace<Word, SingleToVax<true, true>> : ApplyInPlace<Word, SingleToVax<true, false>>;
      return zero ? ApplyInPlace<Word, SingleToVax<false, true>> : ApplyInPlace<Word, SingleToVax<false, false>>;
    } else {
      if (big) return zero ? ApplyInPlace<Word, DoubleToVax<true, true>> : ApplyInPlace<Word, DoubleToVax<true, false>>;
      return zero ? ApplyInPlace<Word, DoubleToVax<false, true>> : ApplyInPlace<Word, DoubleToVax<false, false>>;
    }
  }
  const bool big = to == FC::IeeeBig;
  if constexpr (SINGLE) {
    if (big) return zero ? ApplyInPlace<Word, VaxToSingle<true, true>> : ApplyInPlace<Word, VaxToSingle<true, false>>;
    return zero ? ApplyInPlace<Word, VaxToSingle<false, true>> : ApplyInPlace<Word, VaxToSingle<false, false>>;
  } else {
    if (big) return zero ? ApplyInPlace<Word, VaxToDouble<true, true>> : ApplyInPlace<Word, VaxToDouble<true, false>>;
    return zero ? ApplyInPlace<Word, VaxToDouble<false, true>> : ApplyInPlace<Word, VaxToDouble<false, false>>;
  }
}

bool IsEncodingCode(HvxLong code) { return (code >= 1 && code <= 8) || (code >= 11 && code <= 13); }

// Codes of both ranges classify alike: a decoding is its encoding + 50.
HvxLong BaseCode(HvxLong code) { return code > 50 ? code - 50 : code; }

}  // namespace

// ---- Data types and codes ----------------------------------------------------------------------

int ElementSize(HvxDataType type) {
  switch (type) {
    case INT1:
    case UINT1:
    case BYTE:
    case CHAR:
    case UCHAR: return 1;
    case INT2:
    case UINT2: return 2;
    case INT4:
    case UINT4:
    case REAL4:
    case FLOAT: return 4;
    case REAL8:
    case EPOCH:
    case DOUBLE: return 8;
    default: return 0;
  }
}

bool IsDataType(HvxLong code) { return ElementSize(code) != 0; }

bool IsDecoding(HvxLong code) { return (code >= 51 && code <= 58) || (code >= 61 && code <= 63); }

bool IsEncoding(HvxLong code) { return IsEncodingCode(code); }

ByteOrderClass ByteOrderOf(HvxLong code) {
  if (code <= 0 || code > 63) return ByteOrderClass::None;
  switch (BaseCode(code)) {
    case 1:
    case 2:
    case 5:
    case 7:
    case 11:
    case 12: return ByteOrderClass::Big;
    case 3:
    case 4:
    case 6:
    case 13: return ByteOrderClass::Little;
    default: return ByteOrderClass::None;
  }
}

FloatClass FloatClassOf(HvxLong code) {
  if (code <= 0 || code > 63) return FloatClass::None;
  switch (BaseCode(code)) {
    case 1:
    case 2:
    case 5:
    case 7:
    case 11:
    case 12: return FloatClass::IeeeBig;
    case 4:
    case 6:
    case 13: return FloatClass::IeeeLittle;
    case 3: return FloatClass::Vax;
    default: return FloatClass::None;
  }
}

// ---- The conversion table ----------------------------------------------------------------------

HvxStatus BuildConversionTable(ConversionTable& table, HvxEncoding encoding, HvxEncoding decoding, HvxLong zeroMode) {
  if (decoding == HOST_DECODING) decoding = IBMPC_DECODING;
  const bool zero = zeroMode == -1;
  // Every entry starts empty: an entry the rules leave unassigned (a floating class of none)
  // must not keep a routine from an earlier setting.
  table = ConversionTable{};

  if (ByteOrderOf(encoding) != ByteOrderOf(decoding)) {
    table.entry[INT2] = table.entry[UINT2] = ReverseInPlace<std::uint16_t>;
    table.entry[INT4] = table.entry[UINT4] = ReverseInPlace<std::uint32_t>;
  }
  const FloatClass from = FloatClassOf(encoding);
  const FloatClass to = FloatClassOf(decoding);
  if (from != FloatClass::None && to != FloatClass::None) {
    table.entry[REAL4] = table.entry[FLOAT] = FloatEntry<std::uint32_t>(from, to, zero);
    table.entry[REAL8] = table.entry[EPOCH] = table.entry[DOUBLE] = FloatEntry<std::uint64_t>(from, to, zero);
  }
  return HVX_OK;
}

HvxStatus ConvertValues(const ConversionTable& table, HvxDataType type, void* buffer, std::int32_t count) {
  if (type < 0 || type >= CONVERSION_TABLE_SIZE) return HVX_OK;
  const ConvertFn fn = table.entry[type];
  return fn != nullptr ? fn(buffer, count) : HVX_OK;
}

// ---- Write side and pad values -----------------------------------------------------------------

void CopyAndOrder(const void* source, void* target, HvxDataType type, std::int32_t count, HvxEncoding encoding) {
  const int size = ElementSize(type);
  if (size == 0 || count <= 0) return;
  if (source != target) {
    std::memmove(target, source, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  }
  if (encoding != NETWORK_ENCODING) return;
  switch (size) {
    case 2: ReverseInPlace<std::uint16_t>(target, count); break;
    case 4: ReverseInPlace<std::uint32_t>(target, count); break;
    case 8: ReverseInPlace<std::uint64_t>(target, count); break;
    default: break;
  }
}

void DefaultPadElement(HvxDataType type, void* target) {
  const int size = ElementSize(type);
  if (size == 0) return;
  std::memset(target, (type == CHAR || type == UCHAR) ? ' ' : 0, static_cast<std::size_t>(size));
}

void DefaultPadValue(HvxDataType type, std::int32_t numElems, HvxEncoding encoding, void* target) {
  const int size = ElementSize(type);
  if (size == 0 || numElems <= 0) return;
  auto* p = static_cast<unsigned char*>(target);
  for (std::int32_t i = 0; i < numElems; ++i, p += size) DefaultPadElement(type, p);
  CopyAndOrder(target, target, type, numElems, encoding);
}

HvxStatus WritableEncoding(HvxLong code, HvxEncoding* result) {
  switch (code) {
    case NETWORK_ENCODING: *result = NETWORK_ENCODING; return HVX_OK;
    case IBMPC_ENCODING:
    case HOST_ENCODING: *result = IBMPC_ENCODING; return HVX_OK;
    default: return BAD_ENCODING;
  }
}

HvxStatus CheckWritableEncoding(HvxEncoding encoding) {
  switch (encoding) {
    case NETWORK_ENCODING:
    case IBMPC_ENCODING: return HVX_OK;
    case SUN_ENCODING: return SUN_ENCODING_UNSUPPORTED;
    case VAX_ENCODING: return VAX_ENCODING_UNSUPPORTED;
    case DECSTATION_ENCODING: return DECSTATION_ENCODING_UNSUPPORTED;
    case SGi_ENCODING: return SGi_ENCODING_UNSUPPORTED;
    case IBMRS_ENCODING: return IBMRS_ENCODING_UNSUPPORTED;
    case HP_ENCODING: return HP_ENCODING_UNSUPPORTED;
    case ENCODING12: return ENCODING12_UNSUPPORTED;
    case DECALPHA_ENCODING: return DECALPHA_ENCODING_UNSUPPORTED;
    // A stored code that is no file encoding (8 included: it only stands for the host as an
    // argument): the layout of the values is unknown, so nothing may be written.
    default: return BAD_ENCODING;
  }
}

// ---- Single routines ---------------------------------------------------------------------------

HvxStatus IeeeSingleToVaxF(const void* src, void* dst, bool srcBigEndian, bool positiveZero) {
  std::uint32_t v = LoadRaw<std::uint32_t>(static_cast<const unsigned char*>(src));
  if (srcBigEndian) v = ByteSwap(v);
  StoreRaw<std::uint32_t>(static_cast<unsigned char*>(dst), SwapWords(VaxFFromIeee(v, positiveZero)));
  return HVX_OK;
}

HvxStatus VaxFToIeeeSingle(const void* src, void* dst, bool dstBigEndian, bool positiveZero) {
  const std::uint32_t x = LoadRaw<std::uint32_t>(static_cast<const unsigned char*>(src));
  std::uint32_t v = IeeeFromVaxF(SwapWords(x), positiveZero);
  if (dstBigEndian) v = ByteSwap(v);
  StoreRaw<std::uint32_t>(static_cast<unsigned char*>(dst), v);
  return HVX_OK;
}

HvxStatus IeeeDoubleToVaxD(const void* src, void* dst, bool srcBigEndian, bool positiveZero) {
  std::uint64_t v = LoadRaw<std::uint64_t>(static_cast<const unsigned char*>(src));
  if (srcBigEndian) v = ByteSwap(v);
  StoreRaw<std::uint64_t>(static_cast<unsigned char*>(dst), ReverseWords(VaxDFromIeee(v, positiveZero)));
  return HVX_OK;
}

HvxStatus VaxDToIeeeDouble(const void* src, void* dst, bool dstBigEndian, bool positiveZero) {
  const std::uint64_t x = LoadRaw<std::uint64_t>(static_cast<const unsigned char*>(src));
  std::uint64_t v = IeeeFromVaxD(ReverseWords(x), positiveZero);
  if (dstBigEndian) v = ByteSwap(v);
  StoreRaw<std::uint64_t>(static_cast<unsigned char*>(dst), v);
  return HVX_OK;
}

}  // namespace hvx

int HvxElementSize(HvxLong dataType) { return hvx::ElementSize(dataType); }
