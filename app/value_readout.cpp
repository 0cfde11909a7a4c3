/*
 * Maps a window position to a grid cell and reads that cell's value, units and position from the
 * open dataset through HvxCall. GridCellAt turns the pixel into a cell, directly for an as-is
 * image or through the document's cell index for a map. ReadValueAt checks that the dataset still
 * matches the image, bounds the cell by the pseudocolor variable's dimension sizes, reads the
 * bytes with ReadCell and formats them. A failed value read gives no read-out; missing units or
 * position are simply left out.
 */
#include "app/value_readout.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/grid_reader.h"
#include "report/format_text.h"

namespace {

constexpr std::size_t VALUE_TEXT_MAX = 80;

// One value of variable v at the record and (row, column), the other indices 0: its type and
// bytes. False when the library refuses.
bool ReadCell(const Dataset& d, HvxLong v, HvxLong record, int row, int column, HvxDataType& type,
              std::vector<unsigned char>& bytes, HvxLong& numElems) {
  // Only the first two dimensions are set; any further indices stay 0.
  HvxLong indices[HVX_MAX_DIMS] = {};
  indices[0] = row;
  indices[1] = column;
  type = 0;
  numElems = 1;
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v, OP_GET, ITEM_ZVAR_DATATYPE, &type,
                         ITEM_ZVAR_NUMELEMS, &numElems, OP_END)))
    return false;
  const int size = HvxElementSize(type);
  // The buffer holds size × numElems bytes. The product is kept at or below 65535 by dividing
  // instead of multiplying, which cannot overflow. A type without a positive size is refused.
  if (size <= 0 || numElems < 1 || numElems > 65535 / size) return false;
  bytes.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(numElems), 0);
  return !HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v, ITEM_ZVAR_RECNUMBER, record,
                             ITEM_ZVAR_DIMINDICES, indices, OP_GET, ITEM_ZVAR_DATA, static_cast<void*>(bytes.data()),
                             OP_END));
}

// Latitude and longitude go through the 4-byte real conversion, so they keep single precision even
// for 8-byte reals.
bool ReadCellReal(const Dataset& d, HvxLong v, HvxLong record, int row, int column, double& out) {
  HvxDataType type = 0;
  HvxLong numElems = 0;
  std::vector<unsigned char> bytes;
  if (!ReadCell(d, v, record, row, column, type, bytes, numElems)) return false;
  float value = 0.0f;
  if (ConvertToReal4(bytes.data(), &value, CanonicalType(type), 1) != HVX_OK) return false;
  out = value;
  return true;
}

bool IsReal(HvxDataType type) {
  const HvxDataType base = CanonicalType(type);
  return base == REAL4 || base == REAL8;
}

// One numeric value as the read-out shows it: "missing" for NaN and the variable's fill value,
// reals with six significant digits, integers exactly.
std::string ValueText(const Dataset& d, HvxLong variable, HvxDataType type, const std::vector<unsigned char>& bytes) {
  double value = 0.0;
  // An 8-byte real is copied as is, keeping double precision; every other type goes through the
  // 4-byte real conversion.
  if (CanonicalType(type) == REAL8) {
    std::memcpy(&value, bytes.data(), sizeof value);
  } else {
    float real = 0.0f;
    if (ConvertToReal4(bytes.data(), &real, CanonicalType(type), 1) != HVX_OK) return {};
    value = real;
  }
  const std::optional<float> fill = FillValueOf(d, variable);
  // The fill comparison is done in float, so an 8-byte value equal to the fill after rounding to
  // float also reads as missing.
  if (std::isnan(value) || (fill && static_cast<float>(value) == *fill)) return "missing";
  std::string text;
  // Integers are formatted from their own bytes, so values beyond a float's precision still show
  // exactly.
  if (!IsReal(type)) {
    FormatValue(type, bytes.data(), 1, text, VALUE_TEXT_MAX);
    return text;
  }
  return FormatText("%g", value);
}

}  // namespace

std::string ValueReadout::Text() const {
  std::string text = FormatText("Row %d, column %d: %s", row, column, value.c_str());
  if (!units.empty()) text += " " + units;
  if (hasPosition) text += FormatText("  (latitude %g, longitude %g)", latitude, longitude);
  return text;
}

std::optional<PixelPoint> GridCellAt(const ImageView& view, int columns, int x, int y) {
  // After a crop the bitmap no longer lines up with the document's cell index.
  if (view.Cropped()) return std::nullopt;
  const std::optional<PixelPoint> pixel = view.BitmapPixelAt(x, y);
  if (!pixel) return std::nullopt;
  const ImageDocument& d = view.Document();
  // Here the bitmap pixel's x is the column and its y the row.
  if (d.settings.renderingStyle == STYLE_AS_IS) return PixelPoint{pixel->x, pixel->y};
  // A map: the cell that painted the pixel.
  const long long width = d.mapWidth;
  // The cell index must hold mapWidth × mapHeight entries before it is indexed.
  if (columns <= 0 || width <= 0 || pixel->x >= width ||
      static_cast<long long>(d.cellIndex.size()) != width * d.mapHeight)
    return std::nullopt;
  const std::int32_t cell = d.cellIndex[static_cast<std::size_t>(pixel->y * width + pixel->x)];
  if (cell < 0) return std::nullopt;
  // The index is row-major: with 360 columns, cell 725 is row 2, column 5.
  return PixelPoint{static_cast<int>(cell % columns), static_cast<int>(cell / columns)};
}

std::optional<ValueReadout> ReadValueAt(const ImageView& view, const Dataset& dataset, int x, int y) {
  const ImageDocument& d = view.Document();
  const ViewSettings& s = d.settings;
  // The image may come from another file, or the file may have been closed since; reading then
  // would give values that do not belong to the image.
  if (!dataset.ready || !dataset.handleValid || dataset.path != d.datasetName || s.pseudocolorVariable < 0)
    return std::nullopt;
  HvxLong sizes[HVX_MAX_DIMS] = {};
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, dataset.handle, ITEM_ZVAR, s.pseudocolorVariable, OP_GET,
                         ITEM_ZVAR_DIMSIZES, sizes, OP_END)))
    return std::nullopt;
  // sizes[1] is the column count the cell index is divided by; sizes[0] bounds the rows.
  const std::optional<PixelPoint> cell = GridCellAt(view, static_cast<int>(sizes[1]), x, y);
  if (!cell || cell->y >= sizes[0] || cell->x >= sizes[1]) return std::nullopt;

  ValueReadout out;
  out.row = cell->y;
  out.column = cell->x;
  HvxDataType type = 0;
  HvxLong numElems = 0;
  std::vector<unsigned char> bytes;
  if (!ReadCell(dataset, s.pseudocolorVariable, s.currentRecord, out.row, out.column, type, bytes, numElems))
    return std::nullopt;
  // Characters and times are shown as the file's text and dates; other values as numbers.
  const bool text = type == CHAR || type == UCHAR || type == EPOCH;
  // Only a single numeric element goes through ValueText with its missing-value check. Arrays,
  // characters and times are formatted whole, up to VALUE_TEXT_MAX characters.
  if (numElems == 1 && !text) {
    out.value = ValueText(dataset, s.pseudocolorVariable, type, bytes);
    if (out.value.empty()) return std::nullopt;
  } else if (HvxIsError(FormatValue(type, bytes.data(), numElems, out.value, VALUE_TEXT_MAX))) {
    return std::nullopt;
  }
  // A missing value has no units; a variable without units (or a damaged entry) shows its
  // value alone.
  if (out.value == "missing" ||
      ReadAttributeText(dataset, s.pseudocolorVariable, "UNITS", out.units, VALUE_TEXT_MAX) < 0)
    out.units.clear();
  if (s.latitudeVariable >= 0 && s.longitudeVariable >= 0) {
    // Both reads must succeed for a position. When the latitude read fails, the longitude is not
    // read and hasPosition stays false.
    out.hasPosition = ReadCellReal(dataset, s.latitudeVariable, s.currentRecord, out.row, out.column, out.latitude) &&
                      ReadCellReal(dataset, s.longitudeVariable, s.currentRecord, out.row, out.column, out.longitude);
  }
  return out;
}
