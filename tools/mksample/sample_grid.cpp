// The sample global grid file; see sample_grid.h.
#include "tools/mksample/sample_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

// Integer targets are rounded to nearest and clamped to the type's range before converting, so the
// fill value -9999 becomes 0 for UINT1 and -128 for INT1, and 254.5 rounds to 255; real targets
// are converted directly.
template <class T>
void Put(std::vector<std::uint8_t>& out, double v) {
  T t;
  if constexpr (std::is_integral_v<T>) {
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    t = static_cast<T>(std::clamp(std::round(v), lo, hi));
  } else {
    t = static_cast<T>(v);
  }
  const auto* p = reinterpret_cast<const std::uint8_t*>(&t);
  // The bytes are appended in the host's own order.
  out.insert(out.end(), p, p + sizeof t);
}

// One value of a numeric data type in host form.
void PutValue(std::vector<std::uint8_t>& out, HvxDataType type, double v) {
  // BYTE, CHAR and UCHAR are stored as unsigned 8-bit values; any code not listed, REAL8 among
  // them, is stored as an 8-byte double.
  switch (type) {
    case INT1: Put<std::int8_t>(out, v); break;
    case UINT1:
    case BYTE:
    case CHAR:
    case UCHAR: Put<std::uint8_t>(out, v); break;
    case INT2: Put<std::int16_t>(out, v); break;
    case UINT2: Put<std::uint16_t>(out, v); break;
    case INT4: Put<std::int32_t>(out, v); break;
    case UINT4: Put<std::uint32_t>(out, v); break;
    case REAL4:
    case FLOAT: Put<float>(out, v); break;
    default: Put<double>(out, v); break;
  }
}

// Runs a chain of HvxCall requests on one open file and keeps a status: each non-OK result is
// stored, and once an error is stored every later Call is skipped, so status() gives the first
// error.
class Writer {
 public:
  explicit Writer(HvxId id) : id_(id) {}
  HvxStatus status() const { return status_; }
  template <class... Args>
  Writer& Call(Args... args) {
    if (!HvxIsError(status_)) {
      // Each request is wrapped in a select of this file and OP_END, so callers pass only their
      // own items.
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, args..., OP_END);
      if (s != HVX_OK) status_ = s;
    }
    return *this;
  }

 private:
  HvxId id_;
  HvxStatus status_ = HVX_OK;
};

HvxLong CreateGridVar(Writer& w, const char* name, HvxDataType type, int rows, int cols, bool recVary) {
  const HvxLong sizes[] = {rows, cols};
  const HvxLong varys[] = {VARY, VARY};
  HvxLong n = -1;
  // If the call is skipped or fails, n keeps its -1.
  w.Call(OP_CREATE, ITEM_ZVAR, name, type, 1, 2, sizes, recVary ? VARY : NOVARY, varys, &n);
  return n;
}

// Writes one record of a variable row by row, one hyperslab of 1 x cols per row at index {i, 0};
// the row buffer is reused, so a 360-column REAL4 row puts 1440 bytes per call.
void WriteRows(Writer& w, HvxLong var, HvxDataType type, int record, int rows, int cols,
               const std::function<double(int, int)>& value) {
  std::vector<std::uint8_t> row;
  for (int i = 0; i < rows; ++i) {
    row.clear();
    for (int j = 0; j < cols; ++j) PutValue(row, type, value(i, j));
    const HvxLong index[] = {i, 0};
    const HvxLong counts[] = {1, cols};
    const HvxLong intervals[] = {1, 1};
    w.Call(ITEM_ZVAR, var, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_RECCOUNT, 1, ITEM_ZVAR_RECINTERVAL, 1,
           ITEM_ZVAR_DIMINDICES, index, ITEM_ZVAR_DIMCOUNTS, counts, ITEM_ZVAR_DIMINTERVALS, intervals, OP_PUT,
           ITEM_ZVAR_HYPERDATA, static_cast<const void*>(row.data()));
  }
}

void PutText(Writer& w, HvxLong attr, HvxLong entryItem, HvxLong dataItem, HvxLong number, const std::string& text) {
  // The text's length is passed without its terminating NUL.
  w.Call(ITEM_ATTR, attr, entryItem, number, OP_PUT, dataItem, CHAR, static_cast<HvxLong>(text.size()), text.c_str());
}

void PutNumber(Writer& w, HvxLong attr, HvxLong number, HvxDataType type, double v) {
  std::vector<std::uint8_t> value;
  PutValue(value, type, v);
  // Stores one element of `type` as the zEntry numbered by the zVariable number `number`.
  w.Call(ITEM_ATTR, attr, ITEM_ZENTRY, number, OP_PUT, ITEM_ZENTRY_DATA, type, 1,
         static_cast<const void*>(value.data()));
}

}  // namespace

// With rows = 180, row 0 gives 89.5 and row 179 gives -89.5.
double GridLatitude(int row, int rows) { return 90.0 - (row + 0.5) * 180.0 / rows; }
// With cols = 360, column 0 gives -179.5 and column 359 gives 179.5.
double GridLongitude(int col, int cols) { return -180.0 + (col + 0.5) * 360.0 / cols; }

double GridValue(int record, int row, int col, int rows, int cols) {
  const double lat = GridLatitude(row, rows) * PI / 180;
  const double lon = GridLongitude(col, cols) * PI / 180;
  // The value stays between 255 and 298: at the equator cos(lat) is 1, giving at most 255 + 35 +
  // 8; at a pole cell of a 180-row grid (latitude 89.5) it is about 255.3.
  return 255 + 35 * std::cos(lat) + 8 * std::sin(2 * lon + 0.3 * record) * std::cos(lat);
}

bool GridIsFill(int record, int row, int col, const GridOptions& options) {
  // Cells with row + col + record divisible by 17 hold fill; in record 0 these include (0, 0) and
  // (0, 17), and in record 1, (0, 16).
  return options.fillValues && (row + col + record) % 17 == 0;
}

HvxStatus WriteGlobalGrid(const std::string& path, int rows, int cols, int records, const GridOptions& options) {
  HvxId id = nullptr;
  const HvxLong none[] = {0};
  HvxStatus s = HvxCall(OP_CREATE, ITEM_HVX, path.c_str(), 0, none, &id, OP_END);
  // If creation fails there is no file to close, so the status is returned at once.
  if (HvxIsError(s)) return s;
  Writer w(id);
  // Format, majority and encoding are set before any variable exists.
  w.Call(OP_PUT, ITEM_HVX_FORMAT, options.singleFile ? SINGLE_FILE : MULTI_FILE, ITEM_HVX_MAJORITY,
         options.rowMajor ? ROW_MAJOR : COLUMN_MAJOR, ITEM_HVX_ENCODING, options.encoding);
  const HvxLong lat = CreateGridVar(w, "LAT", REAL4, rows, cols, false);
  const HvxLong lon = CreateGridVar(w, "LON", REAL4, rows, cols, false);
  const HvxLong data = CreateGridVar(w, options.dataName.c_str(), options.dataType, rows, cols, true);
  // LAT and LON are written only as record 0, as they do not vary by record.
  WriteRows(w, lat, REAL4, 0, rows, cols, [rows](int i, int) { return GridLatitude(i, rows); });
  WriteRows(w, lon, REAL4, 0, rows, cols, [cols](int, int j) { return GridLongitude(j, cols); });
  for (int r = 0; r < records; ++r) {
    WriteRows(w, data, options.dataType, r, rows, cols, [&](int i, int j) {
      // A fill cell gets options.fill, which PutValue clamps for integer data types.
      return GridIsFill(r, i, j, options) ? options.fill : GridValue(r, i, j, rows, cols);
    });
  }

  HvxLong title = -1, fieldnam = -1, vmin = -1, vmax = -1, smin = -1, smax = -1, fill = -1;
  // Six attributes are created in one request; FILLVAL is created further down, only when asked
  // for.
  w.Call(OP_CREATE, ITEM_ATTR, "TITLE", GLOBAL_SCOPE, &title, ITEM_ATTR, "FIELDNAM", VARIABLE_SCOPE, &fieldnam,
         ITEM_ATTR, "VALIDMIN", VARIABLE_SCOPE, &vmin, ITEM_ATTR, "VALIDMAX", VARIABLE_SCOPE, &vmax, ITEM_ATTR,
         "SCALEMIN", VARIABLE_SCOPE, &smin, ITEM_ATTR, "SCALEMAX", VARIABLE_SCOPE, &smax);
  // The global TITLE takes entry number 0; the FIELDNAM entries below are numbered by zVariable.
  PutText(w, title, ITEM_GENTRY, ITEM_GENTRY_DATA, 0, options.title);
  PutText(w, fieldnam, ITEM_ZENTRY, ITEM_ZENTRY_DATA, lat, "Latitude");
  PutText(w, fieldnam, ITEM_ZENTRY, ITEM_ZENTRY_DATA, lon, "Longitude");
  PutText(w, fieldnam, ITEM_ZENTRY, ITEM_ZENTRY_DATA, data, options.fieldName);
  // LAT and LON bounds are always REAL4, while the data variable's bounds use its data type, so
  // for INT1 a validMax of 320 is stored as 127.
  PutNumber(w, vmin, lat, REAL4, -90);
  PutNumber(w, vmax, lat, REAL4, 90);
  PutNumber(w, vmin, lon, REAL4, -180);
  PutNumber(w, vmax, lon, REAL4, 180);
  PutNumber(w, vmin, data, options.dataType, options.validMin);
  PutNumber(w, vmax, data, options.dataType, options.validMax);
  PutNumber(w, smin, data, options.dataType, options.scaleMin);
  PutNumber(w, smax, data, options.dataType, options.scaleMax);
  if (options.fillValues) {
    w.Call(OP_CREATE, ITEM_ATTR, "FILLVAL", VARIABLE_SCOPE, &fill);
    PutNumber(w, fill, data, options.dataType, options.fill);
  }
  // The chain's status is taken before closing, and the file is closed even after an error; an
  // error from the chain wins over the close status, otherwise the close status is returned.
  s = w.status();
  const HvxStatus closed = HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  return HvxIsError(s) ? s : closed;
}
