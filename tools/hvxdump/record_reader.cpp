// Whole records in row order through hyper reads; see record_reader.h.
#include "record_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::int64_t MAX_RECORD_BYTES = std::int64_t{512} << 20;

// One hyper read of the box start[d] .. start[d] + count[d] - 1 of the record.
HvxStatus ReadBox(HvxId id, const VariableShape& v, HvxLong record, const HvxLong* start, const HvxLong* count,
                  void* buffer) {
  HvxLong ones[HVX_MAX_DIMS];
  std::fill(ones, ones + HVX_MAX_DIMS, 1);
  if (v.isR) {
    return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVAR, v.number, ITEM_RVARS_RECNUMBER, record, ITEM_RVARS_RECCOUNT, 1,
                   ITEM_RVARS_RECINTERVAL, 1, ITEM_RVARS_DIMINDICES, start, ITEM_RVARS_DIMCOUNTS, count,
                   ITEM_RVARS_DIMINTERVALS, static_cast<const HvxLong*>(ones), OP_GET, ITEM_RVAR_HYPERDATA, buffer,
                   OP_END);
  }
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, v.number, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_RECCOUNT, 1,
                 ITEM_ZVAR_RECINTERVAL, 1, ITEM_ZVAR_DIMINDICES, start, ITEM_ZVAR_DIMCOUNTS, count,
                 ITEM_ZVAR_DIMINTERVALS, static_cast<const HvxLong*>(ones), OP_GET, ITEM_ZVAR_HYPERDATA, buffer,
                 OP_END);
}

// Keeps the most telling status: an error, else a warning, else information.
void Merge(HvxStatus& acc, HvxStatus s) {
  if (s == HVX_OK) return;
  if (s < 0 || acc >= 0) acc = s;
}

// Copies a box delivered in the file's majority into its place in the row-order record.
void PlaceBox(const VariableShape& v, const HvxLong* start, const HvxLong* count, const std::uint8_t* box,
              std::uint8_t* record) {
  const int n = static_cast<int>(v.sizes.size());
  std::int64_t rowStride[HVX_MAX_DIMS];
  std::int64_t stride = 1;
  for (int d = n - 1; d >= 0; --d) {
    rowStride[d] = stride;
    stride *= v.sizes[static_cast<std::size_t>(d)];
  }
  std::int64_t total = 1;
  for (int d = 0; d < n; ++d) total *= count[d];
  HvxLong idx[HVX_MAX_DIMS] = {};
  const auto size = static_cast<std::size_t>(v.valueSize);
  for (std::int64_t k = 0; k < total; ++k) {
    std::int64_t at = 0;
    for (int d = 0; d < n; ++d) at += (start[d] + idx[d]) * rowStride[d];
    std::memcpy(record + at * v.valueSize, box + k * v.valueSize, size);
    // Next index in the file's majority: the innermost dimension steps first.
    for (int step = 0; step < n; ++step) {
      const int d = v.rowMajor ? n - 1 - step : step;
      if (++idx[d] < count[d]) break;
      idx[d] = 0;
    }
  }
}

}  // namespace

std::int64_t VariableShape::ValuesPerRecord() const {
  std::int64_t n = 1;
  for (HvxLong s : sizes) n *= s;
  return n;
}

HvxStatus ReadRecordRowOrder(HvxId id, const VariableShape& v, HvxLong record, std::vector<std::uint8_t>& out) {
  const int n = static_cast<int>(v.sizes.size());
  if (n > HVX_MAX_DIMS || v.valueSize <= 0 || v.valueSize > HVX_MAX_TRANSFER_BYTES) return BAD_ARGUMENT;
  for (HvxLong s : v.sizes) {
    if (s <= 0) return BAD_DIM_SIZE;
  }
  const std::int64_t values = v.ValuesPerRecord();
  if (values > MAX_RECORD_BYTES / v.valueSize) return BAD_MALLOC;
  try {
    out.assign(static_cast<std::size_t>(values * v.valueSize), 0);
  } catch (const std::bad_alloc&) {
    return BAD_MALLOC;
  }

  // inner[k]: bytes of the whole dimensions k .. n-1. k is the first whose block fits one read.
  std::int64_t inner[HVX_MAX_DIMS + 1];
  inner[n] = v.valueSize;
  for (int d = n - 1; d >= 0; --d) inner[d] = inner[d + 1] * v.sizes[static_cast<std::size_t>(d)];
  int k = 0;
  while (inner[k] > HVX_MAX_TRANSFER_BYTES) ++k;

  HvxLong start[HVX_MAX_DIMS] = {}, count[HVX_MAX_DIMS] = {};
  for (int d = 0; d < n; ++d) count[d] = d < k - 1 ? 1 : v.sizes[static_cast<std::size_t>(d)];
  if (k > 0)
    count[k - 1] = static_cast<HvxLong>(
        std::min<std::int64_t>(v.sizes[static_cast<std::size_t>(k - 1)], HVX_MAX_TRANSFER_BYTES / inner[k]));

  std::vector<std::uint8_t> box(static_cast<std::size_t>(std::min<std::int64_t>(inner[0], HVX_MAX_TRANSFER_BYTES)));
  HvxStatus result = HVX_OK;
  for (;;) {
    const HvxStatus s = ReadBox(id, v, record, start, count, box.data());
    if (HvxIsError(s)) return s;
    Merge(result, s);
    PlaceBox(v, start, count, box.data(), out.data());
    if (k == 0) break;
    // Next box: step dimension k-1 by its count, then the outer dimensions one at a time.
    int d = k - 1;
    start[d] += count[d];
    if (start[d] < v.sizes[static_cast<std::size_t>(d)]) {
      count[d] = std::min<HvxLong>(count[d], v.sizes[static_cast<std::size_t>(d)] - start[d]);
      continue;
    }
    start[d] = 0;
    count[d] = static_cast<HvxLong>(
        std::min<std::int64_t>(v.sizes[static_cast<std::size_t>(d)], HVX_MAX_TRANSFER_BYTES / inner[k]));
    for (--d; d >= 0; --d) {
      if (++start[d] < v.sizes[static_cast<std::size_t>(d)]) break;
      start[d] = 0;
    }
    if (d < 0) break;
  }
  return result;
}
