/*
 * Reads one cell of a variable over a run of records and converts each stored value to double. A
 * first request fetches the variable's type, element count, dimensions, last written record and
 * record variance. After checks, records are fetched in chunks no larger than the transfer limit
 * allows, and each value is converted by ValueAsReal. Entries with nothing stored stay NaN, and
 * requestCount counts every request made, including a failing one.
 */
#include "imaging/cell_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

template <class T>
double Load(const void* p) {
  // memcpy reads the bytes whatever the alignment of p.
  T value;
  std::memcpy(&value, p, sizeof value);
  return static_cast<double>(value);
}

}  // namespace

double ValueAsReal(HvxDataType type, const void* value) {
  switch (type) {
    case INT1:
    case BYTE: return Load<std::int8_t>(value);
    case UINT1: return Load<std::uint8_t>(value);
    case INT2: return Load<std::int16_t>(value);
    case UINT2: return Load<std::uint16_t>(value);
    case INT4: return Load<std::int32_t>(value);
    case UINT4: return Load<std::uint32_t>(value);
    case REAL4:
    case FLOAT: return Load<float>(value);
    case REAL8:
    case DOUBLE:
    case EPOCH: return Load<double>(value);
    // Types not listed give NaN rather than a number.
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

HvxStatus ReadCellSeries(HvxId handle, HvxLong v, HvxLong row, HvxLong column, HvxLong first, HvxLong count,
                         CellSeries& out) {
  // Starts from an empty series, so an early return leaves no values from a previous call.
  out = CellSeries();
  HvxLong numDims = 0, numElems = 0, maxRec = -1, recVary = VARY;
  HvxLong sizes[HVX_MAX_DIMS] = {};
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, handle, ITEM_ZVAR, v, OP_GET, ITEM_ZVAR_DATATYPE, &out.type,
                             ITEM_ZVAR_NUMELEMS, &numElems, ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_DIMSIZES, sizes,
                             ITEM_ZVAR_MAXREC, &maxRec, ITEM_ZVAR_RECVARY, &recVary, OP_END);
  ++out.requestCount;
  if (HvxIsError(status)) return status;
  const int valueSize = HvxElementSize(out.type);
  if (numElems != 1) return BAD_NUM_ELEMS;
  if (valueSize <= 0) return BAD_DATA_TYPE;
  HvxLong indices[HVX_MAX_DIMS] = {};
  HvxLong ones[HVX_MAX_DIMS];
  std::fill(ones, ones + HVX_MAX_DIMS, 1);
  // Only the first two dimensions are picked by row and column; any further dimensions read index
  // 0.
  if (numDims >= 1) indices[0] = row;
  if (numDims >= 2) indices[1] = column;
  for (int d = 0; d < std::min<HvxLong>(numDims, 2); ++d)
    if (indices[d] < 0 || indices[d] >= sizes[d]) return BAD_DIM_INDEX;
  if (first < 0 || count < 0) return BAD_REC_NUM;

  out.values.assign(static_cast<std::size_t>(count), std::numeric_limits<double>::quiet_NaN());
  // A variable without record variance: its one record stands for every record.
  const bool varies = recVary == VARY;
  // Records the variable never wrote hold pad values only: they are not read.
  const HvxLong stored = varies ? std::clamp<HvxLong>(maxRec + 1 - first, 0, count) : (maxRec >= 0 ? count : 0);
  // Each request asks for at least one record, even when one value is larger than the transfer
  // limit.
  const HvxLong perRequest = std::max(1, HVX_MAX_TRANSFER_BYTES / valueSize);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(stored, perRequest)) *
                                    static_cast<std::size_t>(valueSize));
  // A non-varying variable is read once, from record 0, and copied to every entry below.
  const HvxLong readCount = varies ? stored : std::min<HvxLong>(stored, 1);
  for (HvxLong done = 0; done < readCount;) {
    const HvxLong n = std::min(perRequest, readCount - done);
    const HvxStatus read = HvxCall(OP_SELECT, ITEM_HVX, handle, ITEM_ZVAR, v, ITEM_ZVAR_RECNUMBER,
                                   varies ? first + done : 0, ITEM_ZVAR_RECCOUNT, n, ITEM_ZVAR_RECINTERVAL, 1,
                                   ITEM_ZVAR_DIMINDICES, indices, ITEM_ZVAR_DIMCOUNTS, ones, ITEM_ZVAR_DIMINTERVALS,
                                   ones, OP_GET, ITEM_ZVAR_HYPERDATA, static_cast<void*>(buffer.data()), OP_END);
    ++out.requestCount;
    if (HvxIsError(read)) return read;
    // A non-error status other than HVX_OK is kept and returned, and a later one replaces an
    // earlier one.
    if (read != HVX_OK) status = read;
    for (HvxLong k = 0; k < n; ++k)
      out.values[static_cast<std::size_t>(done + k)] =
          ValueAsReal(out.type, buffer.data() + static_cast<std::size_t>(k) * valueSize);
    done += n;
  }
  if (!varies && stored > 0) std::fill(out.values.begin(), out.values.end(), out.values[0]);
  return status;
}
