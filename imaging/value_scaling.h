// One record of a variable as a grid of 32-bit reals in row order: reading it in pieces that
// respect the library's 64 KB buffer limit, converting every data type to 32-bit reals,
// rearranging column-major grids, and the colour mapping of as-is images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hvxlib/hvx.h"
#include "report/prompt.h"

// What a grid is read from: the open file, its majority, and the shape of the grid (the
// first two of numDims dimension sizes are its rows and columns).
struct GridShape {
  HvxId handle = nullptr;
  HvxLong majority = ROW_MAJOR;
  HvxLong numDims = 0;
  HvxLong dimSizes[HVX_MAX_DIMS] = {};
};

// Reader context of one request (one for the as-is read, one for the reads of a render).
// ReadSlab sets the flag when it read a column-major grid in one request; TransposeGrid
// consumes it.
struct GridReader {
  GridShape shape;
  Reporter* reporter = nullptr;  // told of the library's warnings; none: not told
  bool transposePending = false;
  // Library requests issued by the last ReadSlab (for tests and measurements).
  std::int64_t requestCount = 0;
};

// Maps the synonym types onto base types: EPOCH, DOUBLE -> REAL8; FLOAT -> REAL4; BYTE,
// CHAR -> INT1; UCHAR -> UINT1; any other code -> itself.
HvxDataType CanonicalType(HvxDataType type);

// Grid counts: the first min(number of dimensions, 2) dimension sizes of the shape, 1 for the
// other of the ten.
void FillGridCounts(const GridShape& shape, HvxLong counts[HVX_MAX_DIMS]);

// Converts count values of a base type to 32-bit reals (REAL8 rounded to nearest). Returns 0,
// or BAD_DATA_TYPE (nothing converted) for a type that is not a base type.
HvxStatus ConvertToReal4(const void* source, float* destination, HvxDataType baseType,
                         std::size_t count);

// Reads counts[0] x counts[1] values of element size bytes of variable v into destination,
// with as few requests as the 64 KB limit allows: one request when the whole fits; in a
// row-major file one per row when a row fits; in a column-major file one per strip of as many
// whole columns as fit (put into row order as they arrive); else one per value (in row order).
HvxStatus ReadSlab(GridReader& context, HvxLong variable, HvxLong record, HvxLong recordCount,
                   HvxLong recordInterval, const HvxLong indices[HVX_MAX_DIMS],
                   const HvxLong counts[HVX_MAX_DIMS], const HvxLong intervals[HVX_MAX_DIMS],
                   void* destination, int elementSize);

// Reads one record of variable v as rows x columns (the grid counts) values of wanted type
// REAL4 into destination, converting from the variable's type. Variables whose values hold
// more than one element (character strings) are refused with BAD_NUM_ELEMS: their values
// would not fit the grid.
HvxStatus ReadGrid(GridReader& context, HvxLong variable, HvxLong record, HvxLong recordCount,
                   HvxLong recordInterval, const HvxLong indices[HVX_MAX_DIMS],
                   const HvxLong sizes[HVX_MAX_DIMS], const HvxLong intervals[HVX_MAX_DIMS],
                   float* destination, HvxDataType wanted);

// Rearranges a grid read in column order into row order when the context says so, and clears
// the flag. Returns true on success or when nothing had to be done, false when the work block
// cannot be allocated or the grid does not fit the buffer.
bool TransposeGrid(GridReader& context, float* buffer, std::size_t bytes);

// As-is colour mapping. range = max - min in 32-bit, 1.0 when exactly 0 (the caller logs it).
float AsIsRange(float scaleMin, float scaleMax);
// The data colour number k (0 ... colorCount - 1) of value v.
int AsIsColorNumber(float value, float scaleMin, float range, int colorCount);
// The as-is pixel value: colour number + DATA_PIXEL_OFFSET.
std::uint8_t AsIsPixelValue(float value, float scaleMin, float range, int colorCount);
