#include "imaging/grid_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "report/messages.h"

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

template <class T>
T Load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void ConvertAll(const unsigned char* source, float* destination, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    destination[i] = static_cast<float>(Load<T>(source + i * sizeof(T)));
  }
}

}  // namespace

HvxDataType CanonicalType(HvxDataType type) {
  switch (type) {
    case EPOCH:
    case DOUBLE: return REAL8;
    case FLOAT: return REAL4;
    case BYTE:
    case CHAR: return INT1;
    case UCHAR: return UINT1;
    default: return type;
  }
}

void FillGridCounts(const GridShape& shape, HvxLong counts[HVX_MAX_DIMS]) {
  const HvxLong n = std::clamp<HvxLong>(shape.numDims, 0, 2);
  for (int i = 0; i < HVX_MAX_DIMS; ++i) counts[i] = i < n ? shape.dimSizes[i] : 1;
}

HvxStatus ConvertToReal4(const void* source, float* destination, HvxDataType baseType, std::size_t count) {
  const auto* s = static_cast<const unsigned char*>(source);
  switch (baseType) {
    case INT1: ConvertAll<std::int8_t>(s, destination, count); break;
    case UINT1: ConvertAll<std::uint8_t>(s, destination, count); break;
    case INT2: ConvertAll<std::int16_t>(s, destination, count); break;
    case UINT2: ConvertAll<std::uint16_t>(s, destination, count); break;
    case INT4: ConvertAll<std::int32_t>(s, destination, count); break;
    case UINT4:
      for (std::size_t i = 0; i < count; ++i) {
        const auto wide = static_cast<std::int64_t>(Load<std::uint32_t>(s + 4 * i));
        destination[i] = static_cast<float>(wide);
      }
      break;
    case REAL4:
      if (static_cast<const void*>(destination) != source) std::memmove(destination, source, count * sizeof(float));
      break;
    case REAL8: ConvertAll<double>(s, destination, count); break;
    default: return BAD_DATA_TYPE;
  }
  return HVX_OK;
}

namespace {

// A box of rows x columns values at (row, column) as one request; the library delivers it in
// the file's majority.
HvxStatus ReadBox(GridReader& reader, HvxLong variable, HvxLong record, std::int64_t row, std::int64_t column,
                  std::int64_t rows, std::int64_t columns, void* destination) {
  HvxLong indices[HVX_MAX_DIMS] = {};
  HvxLong counts[HVX_MAX_DIMS];
  HvxLong intervals[HVX_MAX_DIMS];
  std::fill(counts, counts + HVX_MAX_DIMS, 1);
  std::fill(intervals, intervals + HVX_MAX_DIMS, 1);
  indices[0] = static_cast<HvxLong>(row);
  indices[1] = static_cast<HvxLong>(column);
  counts[0] = static_cast<HvxLong>(rows);
  counts[1] = static_cast<HvxLong>(columns);
  ++reader.requestCount;
  return HvxCall(OP_SELECT, ITEM_HVX, reader.shape.handle, ITEM_ZVAR, variable, ITEM_ZVAR_RECNUMBER, record,
                 ITEM_ZVAR_RECCOUNT, HvxLong{1}, ITEM_ZVAR_RECINTERVAL, HvxLong{1}, ITEM_ZVAR_DIMINDICES,
                 static_cast<const HvxLong*>(indices), ITEM_ZVAR_DIMCOUNTS, static_cast<const HvxLong*>(counts),
                 ITEM_ZVAR_DIMINTERVALS, static_cast<const HvxLong*>(intervals), OP_GET, ITEM_ZVAR_HYPERDATA,
                 destination, OP_END);
}

// Puts rows x columns elements delivered column by column into row order, in place. False
// when no work block could be had (the elements stay as delivered).
bool PutIntoRowOrder(unsigned char* box, std::int64_t rows, std::int64_t columns, std::size_t size) {
  if (rows <= 1 || columns <= 1) return true;  // one row or column reads alike either way
  std::vector<unsigned char> work;
  try {
    work.resize(static_cast<std::size_t>(rows * columns) * size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const unsigned char* from = box;
  for (std::int64_t c = 0; c < columns; ++c) {
    for (std::int64_t r = 0; r < rows; ++r, from += size)
      std::memcpy(work.data() + static_cast<std::size_t>(r * columns + c) * size, from, size);
  }
  std::memcpy(box, work.data(), work.size());
  return true;
}

// The first two of the shape's grid counts: rows and columns.
void GridSize(const GridShape& shape, std::int64_t& rows, std::int64_t& columns) {
  HvxLong counts[HVX_MAX_DIMS];
  FillGridCounts(shape, counts);
  rows = std::max<HvxLong>(counts[0], 0);
  columns = std::max<HvxLong>(counts[1], 0);
}

// Source bytes converted at a time when a grid of another type is read as 32-bit reals: a
// strip of rows this large is read and converted before the next, so that no copy of the
// whole grid in the file's type is needed.
constexpr std::int64_t CONVERSION_STRIP_BYTES = 1 << 20;

}  // namespace

GridRead ReadSlab(GridReader& reader, HvxLong variable, HvxLong record, std::int64_t firstRow, std::int64_t rowCount,
                  void* destination, int elementSize) {
  std::int64_t gridRows = 0, columns = 0;
  GridSize(reader.shape, gridRows, columns);
  const std::int64_t rows = rowCount;
  const auto size = static_cast<std::size_t>(elementSize);
  const std::int64_t total = rows * columns * elementSize;
  auto* out = static_cast<unsigned char*>(destination);
  GridRead read;
  if (rows <= 0 || columns <= 0) return read;
  const bool columnMajor = reader.shape.majority == COLUMN_MAJOR;

  if (total <= HVX_MAX_TRANSFER_BYTES) {
    read.status = ReadBox(reader, variable, record, firstRow, 0, rows, columns, destination);
    // The library delivers the file's majority: a column-major box needs rearranging.
    if (!HvxIsError(read.status) && columnMajor) read.inRowOrder = PutIntoRowOrder(out, rows, columns, size);
    return read;
  }

  // Values one request may carry.
  const std::int64_t perRequest = std::max<std::int64_t>(1, HVX_MAX_TRANSFER_BYTES / elementSize);
  if (!columnMajor) {
    // Row by row; a row longer than one request in as many pieces as it needs.
    for (std::int64_t r = 0; r < rows; ++r) {
      for (std::int64_t c0 = 0; c0 < columns; c0 += perRequest) {
        const std::int64_t n = std::min(perRequest, columns - c0);
        read.status = ReadBox(reader, variable, record, firstRow + r, c0, 1, n,
                              out + static_cast<std::size_t>(r * columns + c0) * size);
        if (HvxIsError(read.status)) return read;
      }
    }
    return read;
  }

  if (rows <= perRequest) {
    // Strips of whole columns, as many as one request may carry. The library delivers each
    // strip column by column; its values are put into their places in row order.
    const std::int64_t perStrip = std::max<std::int64_t>(1, perRequest / rows);
    std::vector<unsigned char> strip(static_cast<std::size_t>(std::min(perStrip, columns) * rows) * size);
    for (std::int64_t c0 = 0; c0 < columns; c0 += perStrip) {
      const std::int64_t n = std::min(perStrip, columns - c0);
      read.status = ReadBox(reader, variable, record, firstRow, c0, rows, n, strip.data());
      if (HvxIsError(read.status)) return read;
      const unsigned char* from = strip.data();
      for (std::int64_t c = 0; c < n; ++c) {
        unsigned char* to = out + static_cast<std::size_t>(c0 + c) * size;
        for (std::int64_t r = 0; r < rows; ++r, from += size)
          std::memcpy(to + static_cast<std::size_t>(r * columns) * size, from, size);
      }
    }
    return read;
  }

  // Columns longer than one request: each column in as many pieces as it needs.
  std::vector<unsigned char> piece(static_cast<std::size_t>(perRequest) * size);
  for (std::int64_t c = 0; c < columns; ++c) {
    for (std::int64_t r0 = 0; r0 < rows; r0 += perRequest) {
      const std::int64_t n = std::min(perRequest, rows - r0);
      read.status = ReadBox(reader, variable, record, firstRow + r0, c, n, 1, piece.data());
      if (HvxIsError(read.status)) return read;
      for (std::int64_t r = 0; r < n; ++r)
        std::memcpy(out + static_cast<std::size_t>((r0 + r) * columns + c) * size,
                    piece.data() + static_cast<std::size_t>(r) * size, size);
    }
  }
  return read;
}

GridRead ReadGridRows(GridReader& reader, HvxLong variable, HvxLong record, std::int64_t firstRow,
                      std::int64_t rowCount, float* destination) {
  reader.requestCount = 0;
  GridRead read;
  HvxDataType type = 0;
  HvxLong numElems = 1;
  read.status = HvxCall(OP_SELECT, ITEM_HVX, reader.shape.handle, ITEM_ZVAR, variable, OP_GET, ITEM_ZVAR_DATATYPE,
                        &type, ITEM_ZVAR_NUMELEMS, &numElems, OP_END);
  if (HvxIsError(read.status)) return read;
  if (read.status != HVX_OK && reader.reporter) ReportHvxStatus(*reader.reporter, read.status, false);
  // A value of several elements (a character string) is larger than one grid cell.
  if (numElems != 1) return {BAD_NUM_ELEMS, true};

  type = CanonicalType(type);
  const int elementSize = HvxElementSize(type);
  if (elementSize == 0) return {BAD_DATA_TYPE, true};
  if (type == REAL4) return ReadSlab(reader, variable, record, firstRow, rowCount, destination, elementSize);

  // Other types are read a strip of rows at a time and converted (a column-major grid all at
  // once: strips of rows would cut every column into pieces).
  std::int64_t gridRows = 0, columns = 0;
  GridSize(reader.shape, gridRows, columns);
  if (rowCount <= 0 || columns <= 0) return read;
  const std::int64_t rowBytes = columns * elementSize;
  const std::int64_t stripRows = reader.shape.majority == COLUMN_MAJOR
                                     ? rowCount
                                     : std::clamp<std::int64_t>(CONVERSION_STRIP_BYTES / rowBytes, 1, rowCount);
  std::unique_ptr<void, FreeDeleter> block(std::calloc(static_cast<std::size_t>(stripRows * columns), elementSize));
  if (!block) return {BAD_MALLOC, true};
  for (std::int64_t r0 = 0; r0 < rowCount; r0 += stripRows) {
    const std::int64_t n = std::min(stripRows, rowCount - r0);
    const GridRead strip = ReadSlab(reader, variable, record, firstRow + r0, n, block.get(), elementSize);
    read.status = strip.status;
    if (HvxIsError(read.status)) return read;
    const HvxStatus converted =
        ConvertToReal4(block.get(), destination + r0 * columns, type, static_cast<std::size_t>(n * columns));
    if (converted != HVX_OK) return {converted, true};
    read.inRowOrder = read.inRowOrder && strip.inRowOrder;
  }
  return read;
}

GridRead ReadGrid(GridReader& reader, HvxLong variable, HvxLong record, float* destination) {
  std::int64_t rows = 0, columns = 0;
  GridSize(reader.shape, rows, columns);
  return ReadGridRows(reader, variable, record, 0, rows, destination);
}
