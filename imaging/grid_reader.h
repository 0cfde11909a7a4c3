// One record of a variable as a grid of 32-bit reals in row order: reading it in pieces that
// respect the library's 64 KB buffer limit, converting every data type to 32-bit reals, and
// putting column-major grids into row order.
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

// The reader of one request (one for the as-is read, one for the reads of a render).
struct GridReader {
  GridShape shape;
  Reporter* reporter = nullptr;  // told of the library's warnings; none: not told
  // Library requests issued by the last read (for tests and measurements).
  std::int64_t requestCount = 0;
};

// What a read delivered: the library's status (or BAD_MALLOC, BAD_DATA_TYPE, BAD_NUM_ELEMS),
// and whether the values are in row order. They always are, unless a column-major grid could
// not be rearranged for want of a work block: the values then stay in the file's order.
struct GridRead {
  HvxStatus status = HVX_OK;
  bool inRowOrder = true;
};

// Maps the synonym types onto base types: EPOCH, DOUBLE -> REAL8; FLOAT -> REAL4; BYTE,
// CHAR -> INT1; UCHAR -> UINT1; any other code -> itself.
HvxDataType CanonicalType(HvxDataType type);

// Grid counts: the first min(number of dimensions, 2) dimension sizes of the shape, 1 for the
// other of the ten.
void FillGridCounts(const GridShape& shape, HvxLong counts[HVX_MAX_DIMS]);

// Converts count values of a base type to 32-bit reals (REAL8 rounded to nearest). Returns 0,
// or BAD_DATA_TYPE (nothing converted) for a type that is not a base type.
HvxStatus ConvertToReal4(const void* source, float* destination, HvxDataType baseType, std::size_t count);

// Reads rows firstRow ... firstRow + rowCount - 1 of the grid (all its columns) of elements of
// elementSize bytes of variable v into destination, in row order, with as few requests as the
// 64 KB limit allows: one request when the whole fits; in a row-major file one per row, a row
// longer than one request in as many pieces as it needs; in a column-major file one per strip
// of as many whole columns as fit, a column longer than one request in pieces.
GridRead ReadSlab(GridReader& reader, HvxLong variable, HvxLong record, std::int64_t firstRow, std::int64_t rowCount,
                  void* destination, int elementSize);

// Reads one record of variable v as a grid of 32-bit reals in row order into destination
// (rows x columns, the shape's grid counts), converting from the variable's type. Variables
// whose values hold more than one element (character strings) are refused with BAD_NUM_ELEMS:
// their values would not fit the grid. A library error part way stops the read; the rows
// read and converted so far stay in the destination.
GridRead ReadGrid(GridReader& reader, HvxLong variable, HvxLong record, float* destination);
// The same for rows firstRow ... firstRow + rowCount - 1 only (rowCount x columns values).
GridRead ReadGridRows(GridReader& reader, HvxLong variable, HvxLong record, std::int64_t firstRow,
                      std::int64_t rowCount, float* destination);
