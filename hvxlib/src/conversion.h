// Data types, encodings and the per-file table that turns stored values into the caller's
// decoding. Conversions run in place over whole buffers; the routine for each data type is
// chosen once, when the table is built.
#pragma once

#include "private_header.h"

#include <cstdint>

#include "hvxlib/hvx.h"

namespace hvx {

// Converts count consecutive values in place; a count of zero or less converts nothing.
using ConvertFn = HvxStatus (*)(void* buffer, std::int32_t count);

inline constexpr int CONVERSION_TABLE_SIZE = 53;  // indexed by data type code 0..52

struct ConversionTable {
  ConvertFn entry[CONVERSION_TABLE_SIZE] = {};
};

enum class ByteOrderClass { None, Big, Little };
enum class FloatClass { None, IeeeBig, IeeeLittle, Vax };

int ElementSize(HvxDataType type);  // 1, 2, 4 or 8; 0 for a code that is no data type
bool IsDataType(HvxLong code);
bool IsDecoding(HvxLong code);
bool IsEncoding(HvxLong code);  // the codes of the encodings table
ByteOrderClass ByteOrderOf(HvxLong encodingOrDecoding);
FloatClass FloatClassOf(HvxLong encodingOrDecoding);

HvxStatus BuildConversionTable(ConversionTable& table, HvxEncoding encoding, HvxEncoding decoding, HvxLong zeroMode);

// Applies the table's entry for the data type to count elements, if there is one.
HvxStatus ConvertValues(const ConversionTable& table, HvxDataType type, void* buffer, std::int32_t count);

// Copies count elements, reversing 2-, 4- and 8-byte elements for the network encoding
// (source and target may be the same buffer).
void CopyAndOrder(const void* source, void* target, HvxDataType type, std::int32_t count, HvxEncoding encoding);
void DefaultPadElement(HvxDataType type, void* target);
// Fills a whole default pad value (numElems elements) in the file's encoding.
void DefaultPadValue(HvxDataType type, std::int32_t numElems, HvxEncoding encoding, void* target);

// The encoding PUT of ITEM_HVX_ENCODING may set: 1 -> 1, 6 and 8 -> 6; BAD_ENCODING otherwise.
HvxStatus WritableEncoding(HvxLong code, HvxEncoding* result);
// HVX_OK for encodings 1 and 6, else the encoding's own refusal status; BAD_ENCODING for a
// stored code that is no file encoding (8 included: it stands for the host only as an argument).
HvxStatus CheckWritableEncoding(HvxEncoding encoding);

// The individual routines, exposed for tests and benchmarks.
HvxStatus IeeeSingleToVaxF(const void* src, void* dst, bool srcBigEndian, bool positiveZero);
HvxStatus VaxFToIeeeSingle(const void* src, void* dst, bool dstBigEndian, bool positiveZero);
HvxStatus IeeeDoubleToVaxD(const void* src, void* dst, bool srcBigEndian, bool positiveZero);
HvxStatus VaxDToIeeeDouble(const void* src, void* dst, bool dstBigEndian, bool positiveZero);

}  // namespace hvx
