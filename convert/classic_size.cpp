#include "convert/classic_size.h"

#include <netcdf.h>

#include <cstring>

namespace {

// Sizes are worked out with sums and products that stop at UNCOUNTABLE_SIZE: a damaged header
// can declare lengths whose product overflows, and a size that large only means that the
// file cannot be complete.
constexpr std::int64_t HUGE_SIZE = UNCOUNTABLE_SIZE;

std::int64_t Add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? HUGE_SIZE : sum;
}

std::int64_t Multiply(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? HUGE_SIZE : product;
}

// A count the library reports, as a 64-bit size (at most HUGE_SIZE).
std::int64_t Count(std::size_t n) {
  return n > static_cast<std::size_t>(HUGE_SIZE) ? HUGE_SIZE : static_cast<std::int64_t>(n);
}

std::int64_t Padded(std::int64_t n) { return n > HUGE_SIZE - 3 ? HUGE_SIZE : (n + 3) / 4 * 4; }

struct Widths {
  std::int64_t count;   // lengths and counts: 4 bytes, 8 in version 5
  std::int64_t offset;  // a variable's data offset: 4 bytes in version 1, else 8
};

std::int64_t NameSize(const char* name, const Widths& w) {
  return w.count + Padded(static_cast<std::int64_t>(std::strlen(name)));
}

// An attribute list: tag, count, then name, type, count and padded values of each.
std::int64_t AttributeListSize(int ncid, int var, const Widths& w) {
  int n = 0;
  nc_inq_varnatts(ncid, var, &n);
  std::int64_t size = 4 + w.count;
  for (int i = 0; i < n; ++i) {
    char name[NC_MAX_NAME + 1] = {};
    nc_type type = NC_NAT;
    std::size_t length = 0;
    if (nc_inq_attname(ncid, var, i, name) != NC_NOERR || nc_inq_att(ncid, var, name, &type, &length) != NC_NOERR)
      continue;
    const std::int64_t valueSize = type == NC_CHAR ? 1 : static_cast<std::int64_t>(NetcdfTypeSize(type));
    size = Add(size, Add(NameSize(name, w) + 4 + w.count, Padded(Multiply(valueSize, Count(length)))));
  }
  return size;
}

}  // namespace

std::optional<std::int64_t> ClassicMinimumSize(const NetcdfFile& file) {
  const int ncid = file.id();
  int format = 0;
  if (nc_inq_format(ncid, &format) != NC_NOERR) return std::nullopt;
  Widths w{};
  switch (format) {
    case NC_FORMAT_CLASSIC: w = {4, 4}; break;
    case NC_FORMAT_64BIT_OFFSET: w = {4, 8}; break;
    case NC_FORMAT_CDF5: w = {8, 8}; break;
    default: return std::nullopt;
  }
  int ndims = 0, nvars = 0, unlimited = -1;
  if (nc_inq(ncid, &ndims, &nvars, nullptr, &unlimited) != NC_NOERR) return std::nullopt;

  // Magic and record count, then the dimension list.
  std::int64_t header = 4 + w.count + 4 + w.count;
  for (int d = 0; d < ndims; ++d) header = Add(header, NameSize(file.DimensionName(d).c_str(), w) + w.count);
  header = Add(header, AttributeListSize(ncid, NC_GLOBAL, w));

  std::int64_t fixedData = 0, recordData = 0;
  header = Add(header, 4 + w.count);
  for (int v = 0; v < nvars; ++v) {
    const std::vector<int> dims = file.VariableDims(v);
    header = Add(header, NameSize(file.VariableName(v).c_str(), w) + w.count +
                             w.count * static_cast<std::int64_t>(dims.size()) + 4 + w.count + w.offset);
    header = Add(header, AttributeListSize(ncid, v, w));
    std::int64_t bytes = static_cast<std::int64_t>(NetcdfTypeSize(file.VariableType(v)));
    bool isRecord = false;
    for (const int d : dims) {
      if (d == unlimited) {
        isRecord = true;
      } else {
        bytes = Multiply(bytes, Count(file.DimensionLength(d)));
      }
    }
    std::int64_t& data = isRecord ? recordData : fixedData;
    data = Add(data, bytes);
  }
  const std::int64_t records = unlimited >= 0 ? Count(file.DimensionLength(unlimited)) : 0;
  return Add(Add(header, fixedData), Multiply(records, recordData));
}
