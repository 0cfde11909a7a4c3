/*
 * Reads one record of a variable as a grid of 32-bit reals and maps values to as-is colours.
 * ReadGrid asks the library for the variable's type, then has ReadSlab fetch the grid, either
 * straight into the caller's buffer or into a scratch block that ConvertToReal4 turns into floats.
 * ReadSlab splits the read so no request passes HVX_MAX_TRANSFER_BYTES, and sets the context's
 * transposePending flag only when a column-major grid arrived in one request. The caller must then
 * run TransposeGrid, which consumes that flag. AsIsRange, AsIsColorNumber and AsIsPixelValue turn
 * each float into a device pixel index.
 */
#include "imaging/value_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "palette/device_palette.h"
#include "report/messages.h"

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// Copying through memcpy reads a T at any byte offset of the source, whatever its alignment.
template <class T>
T Load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void ConvertAll(const unsigned char* source, float* destination, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Value i starts at byte i * sizeof(T), so the source is read as a packed array of T.
    destination[i] = static_cast<float>(Load<T>(source + i * sizeof(T)));
  }
}

// One request for the box of values at (record, indices, counts) into destination.
HvxStatus ReadBox(HvxId handle, HvxLong variable, HvxLong record, HvxLong recordCount, HvxLong recordInterval,
                  const HvxLong* indices, const HvxLong* counts, const HvxLong* intervals,
                  void* destination) {
  // A single library call selects the file, variable, record range and index box, then gets the
  // hyperslab into destination; OP_END closes the argument list.
  return HvxCall(OP_SELECT, ITEM_HVX, handle, ITEM_ZVAR, variable, ITEM_ZVAR_RECNUMBER,
                 record, ITEM_ZVAR_RECCOUNT, recordCount, ITEM_ZVAR_RECINTERVAL, recordInterval,
                 ITEM_ZVAR_DIMINDICES, indices, ITEM_ZVAR_DIMCOUNTS, counts,
                 ITEM_ZVAR_DIMINTERVALS, intervals, OP_GET, ITEM_ZVAR_HYPERDATA, destination,
                 OP_END);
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
  // Only the first two dimensions form the grid. Shape {numDims 3, sizes 180, 360, 12} gives
  // counts 180, 360, then 1 for every other slot, and numDims 0 gives all 1s, a single value.
  const HvxLong n = std::clamp<HvxLong>(shape.numDims, 0, 2);
  for (int i = 0; i < HVX_MAX_DIMS; ++i) counts[i] = i < n ? shape.dimSizes[i] : 1;
}

HvxStatus ConvertToReal4(const void* source, float* destination, HvxDataType baseType,
                         std::size_t count) {
  const auto* s = static_cast<const unsigned char*>(source);
  switch (baseType) {
    case INT1: ConvertAll<std::int8_t>(s, destination, count); break;
    case UINT1: ConvertAll<std::uint8_t>(s, destination, count); break;
    case INT2: ConvertAll<std::int16_t>(s, destination, count); break;
    case UINT2: ConvertAll<std::uint16_t>(s, destination, count); break;
    case INT4: ConvertAll<std::int32_t>(s, destination, count); break;
    case UINT4:
      for (std::size_t i = 0; i < count; ++i) {
        // The unsigned value is widened to a signed 64-bit integer, which holds every uint32,
        // before rounding to float; 4294967295 becomes 4294967296.0f.
        const auto wide = static_cast<std::int64_t>(Load<std::uint32_t>(s + 4 * i));
        destination[i] = static_cast<float>(wide);
      }
      break;
    case REAL4:
      // When REAL4 is converted in place, the bytes are already floats and nothing is moved.
      if (static_cast<const void*>(destination) != source)
        std::memmove(destination, source, count * sizeof(float));
      break;
    case REAL8: ConvertAll<double>(s, destination, count); break;
    default: return BAD_DATA_TYPE;
  }
  return HVX_OK;
}

HvxStatus ReadSlab(GridReader& context, HvxLong variable, HvxLong record, HvxLong recordCount,
                   HvxLong recordInterval, const HvxLong indices[HVX_MAX_DIMS],
                   const HvxLong counts[HVX_MAX_DIMS], const HvxLong intervals[HVX_MAX_DIMS],
                   void* destination, int elementSize) {
  // Reset here so the count describes only this call's requests.
  context.requestCount = 0;
  const std::int64_t rows = counts[0];
  const std::int64_t columns = counts[1];
  const std::int64_t total = rows * columns * elementSize;
  auto* out = static_cast<unsigned char*>(destination);

  // The whole box fits one request and arrives in the file's majority.
  if (total <= HVX_MAX_TRANSFER_BYTES) {
    ++context.requestCount;
    const HvxStatus status = ReadBox(context.shape.handle, variable, record, recordCount, recordInterval, indices,
                                     counts, intervals, destination);
    // The library delivers the file's majority: a column-major grid needs rearranging.
    context.transposePending = context.shape.majority == COLUMN_MAJOR;
    return status;
  }

  const std::int64_t rowBytes = columns * elementSize;
  HvxStatus status = HVX_OK;
  // One request per row, with row r's index replacing the first index and a count of 1, written at
  // byte r * rowBytes of the output.
  if (rowBytes <= HVX_MAX_TRANSFER_BYTES && context.shape.majority == ROW_MAJOR) {
    HvxLong rowCounts[HVX_MAX_DIMS];
    HvxLong rowIndices[HVX_MAX_DIMS];
    std::copy(counts, counts + HVX_MAX_DIMS, rowCounts);
    std::copy(indices, indices + HVX_MAX_DIMS, rowIndices);
    rowCounts[0] = 1;
    for (std::int64_t r = 0; r < rows; ++r) {
      rowIndices[0] = static_cast<HvxLong>(r);
      ++context.requestCount;
      status = ReadBox(context.shape.handle, variable, record, recordCount, recordInterval, rowIndices, rowCounts,
                       intervals, out + r * rowBytes);
      // A failed row stops the loop and its status is returned; rows already read stay in place.
      if (HvxIsError(status)) break;
    }
    return status;
  }

  const std::int64_t columnBytes = rows * elementSize;
  if (columnBytes <= HVX_MAX_TRANSFER_BYTES && context.shape.majority == COLUMN_MAJOR) {
    // Strips of whole columns, as many as one request may carry. The library delivers each
    // strip column by column; its values are put into their places in row order, so nothing
    // is left to rearrange.
    const std::int64_t perStrip = std::max<std::int64_t>(1, HVX_MAX_TRANSFER_BYTES / columnBytes);
    // Sized for the widest strip, min(perStrip, columns) columns of columnBytes each, so every
    // request fits it.
    std::vector<unsigned char> strip(static_cast<std::size_t>(std::min(perStrip, columns) * columnBytes));
    HvxLong stripCounts[HVX_MAX_DIMS];
    HvxLong stripIndices[HVX_MAX_DIMS];
    std::copy(counts, counts + HVX_MAX_DIMS, stripCounts);
    std::copy(indices, indices + HVX_MAX_DIMS, stripIndices);
    const std::size_t size = static_cast<std::size_t>(elementSize);
    for (std::int64_t c0 = 0; c0 < columns; c0 += perStrip) {
      const std::int64_t n = std::min(perStrip, columns - c0);
      // The first column of a strip is stepped by the column interval. Start 5, interval 2 and c0
      // 10 give index 25.
      stripIndices[1] = static_cast<HvxLong>(indices[1] + c0 * (intervals ? intervals[1] : 1));
      stripCounts[1] = static_cast<HvxLong>(n);
      ++context.requestCount;
      status = ReadBox(context.shape.handle, variable, record, recordCount, recordInterval,
                       stripIndices, stripCounts, intervals, strip.data());
      if (HvxIsError(status)) return status;
      const unsigned char* from = strip.data();
      for (std::int64_t c = 0; c < n; ++c) {
        // Strip value (column c, row r) is at strip offset (c * rows + r) * size and goes to
        // output element r * columns + c0 + c. With 3 rows, 4 columns and c0 2, the strip's fourth
        // value (c 1, r 0) lands at element 3.
        unsigned char* to = out + static_cast<std::size_t>(c0 + c) * size;
        for (std::int64_t r = 0; r < rows; ++r, from += size)
          std::memcpy(to + static_cast<std::size_t>(r * columns) * size, from, size);
      }
    }
    return status;
  }

  // Value by value, in row order whatever the majority: nothing to rearrange afterwards.
  HvxLong valueIndices[HVX_MAX_DIMS];
  // Each value is fetched alone with ITEM_ZVAR_DATA and written at the next element of the output,
  // row by row.
  std::copy(indices, indices + HVX_MAX_DIMS, valueIndices);
  for (std::int64_t r = 0; r < rows; ++r) {
    valueIndices[0] = static_cast<HvxLong>(r);
    for (std::int64_t c = 0; c < columns; ++c) {
      valueIndices[1] = static_cast<HvxLong>(c);
      ++context.requestCount;
      status = HvxCall(OP_SELECT, ITEM_HVX, context.shape.handle, ITEM_ZVAR, variable,
                       ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_DIMINDICES,
                       static_cast<const HvxLong*>(valueIndices), OP_GET, ITEM_ZVAR_DATA,
                       static_cast<void*>(out), OP_END);
      if (HvxIsError(status)) return status;
      out += elementSize;
    }
  }
  return status;
}

HvxStatus ReadGrid(GridReader& context, HvxLong variable, HvxLong record, HvxLong recordCount,
                   HvxLong recordInterval, const HvxLong indices[HVX_MAX_DIMS],
                   const HvxLong sizes[HVX_MAX_DIMS], const HvxLong intervals[HVX_MAX_DIMS],
                   float* destination, HvxDataType wanted) {
  (void)sizes;  // the grid counts come from the dataset's shape, as every caller passes it
  HvxDataType type = 0;
  HvxLong numElems = 1;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, context.shape.handle, ITEM_ZVAR, variable,
                             OP_GET, ITEM_ZVAR_DATATYPE, &type, ITEM_ZVAR_NUMELEMS, &numElems,
                             OP_END);
  if (HvxIsError(status)) return status;
  // A status that is not an error but not HVX_OK is passed to the reporter, if one is set, and the
  // read goes on.
  if (status != HVX_OK && context.reporter) ReportHvxStatus(*context.reporter, status, false);
  // A value of several elements (a character string) is larger than one grid cell.
  if (numElems != 1) return BAD_NUM_ELEMS;

  // Synonyms are folded so the comparison with wanted and the element size work on base types.
  type = CanonicalType(type);
  const int elementSize = HvxElementSize(type);
  if (elementSize == 0) return BAD_DATA_TYPE;

  HvxLong counts[HVX_MAX_DIMS];
  FillGridCounts(context.shape, counts);
  // With matching types, values go straight into destination and nothing is converted.
  if (type == wanted) {
    return ReadSlab(context, variable, record, recordCount, recordInterval, indices, counts,
                    intervals, destination, elementSize);
  }
  if (wanted != REAL4) return BAD_DATA_TYPE;

  const std::size_t count = static_cast<std::size_t>(counts[0]) * static_cast<std::size_t>(counts[1]);
  // One element is allocated for an empty grid so a zero-size calloc is not taken for a failed
  // allocation.
  std::unique_ptr<void, FreeDeleter> block(std::calloc(count ? count : 1, elementSize));
  if (!block) return BAD_MALLOC;
  status = ReadSlab(context, variable, record, recordCount, recordInterval, indices, counts,
                    intervals, block.get(), elementSize);
  if (HvxIsError(status)) return status;
  // The block holds the variable's raw values; destination receives count converted floats.
  return ConvertToReal4(block.get(), destination, type, count);
}

bool TransposeGrid(GridReader& context, float* buffer, std::size_t bytes) {
  // A grid that was not read column-major in one request is already in row order.
  if (!context.transposePending) return true;
  HvxLong counts[HVX_MAX_DIMS];
  FillGridCounts(context.shape, counts);
  const int n = std::clamp<int>(context.shape.numDims, 0, HVX_MAX_DIMS);
  std::size_t total = 1;
  for (int d = 0; d < n; ++d) total *= static_cast<std::size_t>(std::max<HvxLong>(counts[d], 0));
  // The buffer must hold every value of the grid; otherwise nothing is touched and false is
  // returned.
  if (total * sizeof(float) > bytes) return false;

  std::unique_ptr<float[], FreeDeleter> work(
      static_cast<float*>(std::calloc(bytes ? bytes : 1, 1)));
  if (!work) return false;
  // A grid of one dimension or none has the same order either way and is only copied.
  if (n <= 1) {
    std::memcpy(work.get(), buffer, total * sizeof(float));
  } else {
    // Source: first index fastest. Destination: last index fastest.
    std::size_t destinationStride[HVX_MAX_DIMS];
    // Row-major strides, last index fastest; counts {3, 4} give strides {4, 1}.
    destinationStride[n - 1] = 1;
    for (int d = n - 2; d >= 0; --d)
      destinationStride[d] = destinationStride[d + 1] * static_cast<std::size_t>(counts[d + 1]);
    HvxLong index[HVX_MAX_DIMS] = {};
    std::size_t target = 0;
    // Walks the source in column-major order with index as an odometer, first index fastest,
    // keeping target equal to the row-major position. For counts {3, 4}, target goes 0, 4, 8; then
    // index[0] wraps, target drops by 4 * 2 to 0 and index[1] adds 1, so source element 3 lands at
    // 1.
    for (std::size_t k = 0; k < total; ++k) {
      work[target] = buffer[k];
      for (int d = 0; d < n; ++d) {
        if (++index[d] < counts[d]) {
          target += destinationStride[d];
          break;
        }
        target -= destinationStride[d] * static_cast<std::size_t>(counts[d] - 1);
        index[d] = 0;
      }
    }
  }
  std::memcpy(buffer, work.get(), total * sizeof(float));
  // Cleared so a second call does not rearrange the grid again.
  context.transposePending = false;
  return true;
}

float AsIsRange(float scaleMin, float scaleMax) {
  const float range = scaleMax - scaleMin;
  // A range of exactly zero becomes 1, so equal minimum and maximum do not divide by zero.
  return range == 0.0f ? 1.0f : range;
}

int AsIsColorNumber(float value, float scaleMin, float range, int colorCount) {
  const float d = value - scaleMin;
  // The quotient is defined in extended precision. Double precision gives the same whole part
  // unless it lies within a few units of its last place of a whole number; only then (and for
  // values that are not finite) is the slower extended computation needed.
  double q = static_cast<double>(colorCount) * (static_cast<double>(d) / static_cast<double>(range));
  const double nearest = std::rint(q);
  // A quotient within a relative 2^-48 of a whole number, or one that is NaN or infinite, takes
  // the extended path. With 236 colours, minimum 0 and range 100, value 50 gives q 118.0 exactly,
  // so it goes there and still returns 118, while 12.3 gives about 29.03 and returns 29 below.
  if (!(std::fabs(q - nearest) > std::fabs(q) * 0x1p-48)) {
    const long double qx =
        static_cast<long double>(colorCount) * (static_cast<long double>(d) / range);
    // Values at or below the minimum, and unordered values, take colour 0.
    if (!(qx >= 1.0L)) return 0;
    // Quotients past the last colour are held at colorCount - 1, and at 0 when colorCount is not
    // positive.
    if (qx > static_cast<long double>(colorCount - 1)) return std::max(colorCount - 1, 0);
    return static_cast<int>(qx);
  }
  // Quotients below 1, negative ones and NaN all give colour 0; the rest are truncated.
  if (!(q >= 1.0)) return 0;
  if (q > static_cast<double>(colorCount - 1)) return std::max(colorCount - 1, 0);
  return static_cast<int>(q);
}

std::uint8_t AsIsPixelValue(float value, float scaleMin, float range, int colorCount) {
  // Colour numbers are shifted past the low static entries, so colour 0 is device index 10.
  return static_cast<std::uint8_t>(AsIsColorNumber(value, scaleMin, range, colorCount) +
                                   DATA_PIXEL_OFFSET);
}
