/*
 * Builds PlotData from the open HVX file in one of two ways. ReadCellSeriesPlot plots one cell
 * over records 0 to lastRecord, and AddCellLine adds further cells. ReadTransectPlot samples the
 * current image along a line between two pixels. Both first check that a file is open, then fill
 * in the variable's name, type, field name and units. Unreadable values, NaN and values equal to
 * FILLVAL become NaN, which the plot and its point texts treat as gaps. FormatPlotValue formats
 * the values by their HVX type.
 */
#include "app/plot_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/value_readout.h"
#include "app/variable_lists.h"
#include "imaging/cell_series.h"
#include "report/messages.h"

namespace {

constexpr std::size_t TEXT_MAX = 255;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

bool IsInteger(HvxDataType type) {
  switch (type) {
    case INT1:
    case INT2:
    case INT4:
    case UINT1:
    case UINT2:
    case UINT4:
    case BYTE: return true;
    default: return false;
  }
}

// The variable's FILLVAL as the image pipeline compares it: a 32-bit real.
std::optional<float> FillValue(const Dataset& d, const std::string& name) {
  float fill = 0.0f;
  // Values are cast to float before they are compared with this fill, so a 32-bit value widened to
  // double still matches the fill it was stored with.
  if (HvxIsError(ReadAttributeReal(d, name.c_str(), "FILLVAL", fill))) return std::nullopt;
  return fill;
}

// The values of a series with its missing ones made gaps.
std::vector<double> WithGaps(std::vector<double> values, std::optional<float> fill) {
  for (double& v : values)
    if (std::isnan(v) || (fill && static_cast<float>(v) == *fill)) v = NOT_A_NUMBER;
  return values;
}

std::string Text(const Dataset& d, std::int32_t v, const char* attribute) {
  std::string text;
  // An attribute is read up to 255 characters with its trailing blanks trimmed. An unreadable
  // attribute gives empty text, which DescribeVariable treats as absent.
  if (HvxIsError(ReadAttributeText(d, v, attribute, text, TEXT_MAX))) return {};
  return TrimTrailingBlanks(text);
}

// One value of variable v at the cell and record, as a real; nothing when it cannot be read.
std::optional<double> CellValue(const Dataset& d, std::int32_t v, int row, int column, std::int32_t record) {
  CellSeries one;
  // A negative variable, such as a latitude or longitude that was not chosen, is not read at all.
  if (v < 0 || HvxIsError(ReadCellSeries(d.handle, v, row, column, record, 1, one)) || one.values.empty() ||
      std::isnan(one.values[0]))
    return std::nullopt;
  return one.values[0];
}

// "lat 12.5, lon -30.5" where both variables are known and readable, else "row 45, column 100".
std::string CellName(const Dataset& d, int row, int column, std::int32_t latitude, std::int32_t longitude,
                     std::int32_t record) {
  const std::optional<double> lat = CellValue(d, latitude, row, column, record);
  const std::optional<double> lon = CellValue(d, longitude, row, column, record);
  char text[96];
  // Both coordinates must be readable; if either is missing, the name falls back to the grid
  // position.
  if (lat && lon)
    std::snprintf(text, sizeof text, "lat %g, lon %g", *lat, *lon);
  else
    std::snprintf(text, sizeof text, "row %d, column %d", row, column);
  return text;
}

bool Usable(const Dataset& d, std::string& why) {
  if (!d.ready || !d.handleValid) {
    why = "No HVX file is open.";
    return false;
  }
  return true;
}

// The file's facts about variable v that every plot of it shows.
bool DescribeVariable(PlotData& plot, const Dataset& d, std::int32_t v, std::string& why) {
  // datasetName is the file's path; AddCellLine checks it, so a plot cannot take lines from a
  // different file.
  plot.datasetName = d.path;
  plot.variable = v;
  if (HvxIsError(ReadVariableName(d, v, plot.variableName))) {
    why = "The variable cannot be read.";
    return false;
  }
  if (HvxIsError(
          HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v, OP_GET, ITEM_ZVAR_DATATYPE, &plot.valueType, OP_END))) {
    why = "The variable cannot be read.";
    return false;
  }
  // FIELDNAM gives the axis name; the variable's name is used when it is absent or blank.
  plot.yName = Text(d, v, "FIELDNAM");
  if (plot.yName.empty()) plot.yName = plot.variableName;
  plot.units = Text(d, v, "UNITS");
  return true;
}

}  // namespace

std::size_t PlotData::ValueCount() const {
  std::size_t n = 0;
  for (const PlotLine& line : lines)
    n += static_cast<std::size_t>(std::count_if(line.y.begin(), line.y.end(), [](double y) { return !std::isnan(y); }));
  return n;
}

std::string PlotData::PointText(std::size_t i) const {
  if (i >= x.size()) return {};
  // Gives, for example, "MONTH 3: 21.5 Deg C". With several lines, each line's value goes on its
  // own line after the line's name.
  std::string text = xName + " " + (i < xText.size() ? xText[i] : FormatPlotValue(x[i], REAL8));
  for (const PlotLine& line : lines) {
    text += lines.size() > 1 ? "\n" + line.name + ": " : std::string(": ");
    const double y = i < line.y.size() ? line.y[i] : NOT_A_NUMBER;
    text += std::isnan(y) ? std::string("missing") : FormatPlotValue(y, valueType) + (units.empty() ? "" : " " + units);
  }
  return text;
}

std::string FormatPlotValue(double value, HvxDataType type) {
  // A gap formats as empty text.
  if (std::isnan(value)) return {};
  if (type == EPOCH) return FormatEpoch(value);
  char text[64];
  if (IsInteger(type)) {
    // Integer types show no decimals: 3.0 becomes "3".
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  // The fewest digits that read back as the same value: 7 for most 32-bit reals, up to 9.
  const bool single = type == REAL4 || type == FLOAT;
  // Tries 7, 8 and then 9 digits for 32-bit reals, and 15 to 17 digits for others. For example,
  // 0.1 as REAL4 already reads back with 7 digits as "0.1". If no attempt reads back, the last and
  // longest one is kept.
  for (int digits = single ? 7 : 15; digits <= (single ? 9 : 17); ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    const double back = std::strtod(text, nullptr);
    if (single ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
  }
  return text;
}

std::optional<PlotData> ReadCellSeriesPlot(const Dataset& d, const VariableLists& lists, std::int32_t v, int row,
                                           int column, std::int32_t labelChoice, std::int32_t latitude,
                                           std::int32_t longitude, std::int32_t markerRecord, std::string& why) {
  if (!Usable(d, why)) return std::nullopt;
  PlotData plot;
  plot.kind = PlotKind::CellSeries;
  if (!DescribeVariable(plot, d, v, why)) return std::nullopt;
  plot.title = plot.variableName + "-plot";
  // lastRecord is the highest index, so records 0 to lastRecord make lastRecord + 1 points; a
  // negative lastRecord still gives one point.
  const HvxLong count = std::max<HvxLong>(d.lastRecord, 0) + 1;

  // The x values: the record-label variable's values where they are all numbers.
  plot.xName = "Record";
  for (HvxLong r = 0; r < count; ++r) {
    plot.records.push_back(static_cast<std::int32_t>(r));
    // Without a label variable, x is the record counted from 1.
    plot.x.push_back(static_cast<double>(r + 1));
  }
  // labelChoice counts from the entry after "none", hence the + 1; the variable's number is then
  // looked up by its name.
  if (labelChoice >= 0 && static_cast<std::size_t>(labelChoice) + 1 < lists.recordLabel.size()) {
    const std::string name = lists.recordLabel[static_cast<std::size_t>(labelChoice) + 1];
    HvxLong number = -1;
    CellSeries labels;
    if (!HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_ZVAR_NUMBER, name.c_str(), &number, OP_END)) &&
        !HvxIsError(ReadCellSeries(d.handle, number, 0, 0, 0, count, labels)) &&
        std::none_of(labels.values.begin(), labels.values.end(), [](double x) { return std::isnan(x); })) {
      plot.xName = name;
      plot.x = labels.values;
      // EPOCH labels give a date axis, and their texts are dates.
      plot.xAxis = labels.type == EPOCH ? PlotAxis::Date : PlotAxis::Number;
      for (double x : plot.x) plot.xText.push_back(FormatPlotValue(x, labels.type));
    }
  }
  if (plot.xText.empty())
    for (double x : plot.x) plot.xText.push_back(FormatPlotValue(x, INT4));
  // The marker takes the x value of its record, which is the label's value when labels are used.
  if (markerRecord >= 0 && markerRecord < count) plot.marker = plot.x[static_cast<std::size_t>(markerRecord)];
  // If the first cell's line cannot be read, the whole plot is dropped.
  if (!AddCellLine(plot, d, row, column, latitude, longitude, why)) return std::nullopt;
  return plot;
}

bool AddCellLine(PlotData& plot, const Dataset& d, int row, int column, std::int32_t latitude, std::int32_t longitude,
                 std::string& why) {
  if (!Usable(d, why)) return false;
  if (plot.kind != PlotKind::CellSeries || plot.datasetName != d.path) {
    why = "The plot is not of the open file.";
    return false;
  }
  for (const PlotLine& line : plot.lines)
    if (line.row == row && line.column == column) return true;  // already there
  CellSeries series;
  const HvxStatus status =
      ReadCellSeries(d.handle, plot.variable, row, column, 0, static_cast<HvxLong>(plot.records.size()), series);
  if (HvxIsError(status)) {
    char text[96];
    std::snprintf(text, sizeof text, "The values of row %d, column %d cannot be read: ", row, column);
    why = text + HvxStatusText(status);
    return false;
  }
  PlotLine line;
  line.row = row;
  line.column = column;
  // The line is named by the cell's coordinates at record 0.
  line.name = CellName(d, row, column, latitude, longitude, 0);
  line.y = WithGaps(std::move(series.values), FillValue(d, plot.variableName));
  plot.lines.push_back(std::move(line));
  return true;
}

std::optional<PlotData> ReadTransectPlot(const ImageView& view, const Dataset& d, PixelPoint from, PixelPoint to,
                                         std::string& why) {
  const ImageDocument& doc = view.Document();
  const ViewSettings& s = doc.settings;
  if (!Usable(d, why)) return std::nullopt;
  // The image must still show the open file and must have a pseudocolour variable.
  if (doc.datasetName != d.path || s.pseudocolorVariable < 0) {
    why = "The image's file is no longer open.";
    return std::nullopt;
  }
  PlotData plot;
  plot.kind = PlotKind::Transect;
  if (!DescribeVariable(plot, d, s.pseudocolorVariable, why)) return std::nullopt;
  plot.title = plot.variableName + "-transect";
  // Below, sizes[0] bounds the rows and sizes[1] bounds the columns.
  HvxLong sizes[HVX_MAX_DIMS] = {};
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, s.pseudocolorVariable, OP_GET, ITEM_ZVAR_DIMSIZES,
                         sizes, OP_END))) {
    why = "The variable cannot be read.";
    return std::nullopt;
  }
  // Shown pixels per bitmap pixel, so that distances count bitmap pixels (cells as stored).
  const ImageLayout& layout = view.CurrentLayout();
  // Shown pixels per bitmap pixel, or 1 for an empty bitmap. A layout 400 pixels wide over a
  // bitmap 200 pixels wide gives 2, so a drag of 10 shown pixels counts as 5.
  const double scaleX = doc.bitmap.Width() > 0 ? static_cast<double>(layout.ImageWidth()) / doc.bitmap.Width() : 1.0;
  const double scaleY = doc.bitmap.Height() > 0 ? static_cast<double>(layout.ImageHeight()) / doc.bitmap.Height() : 1.0;
  const double dx = to.x - from.x, dy = to.y - from.y;
  // One step per pixel along the longer side: going from (0, 0) to (10, 4) takes 10 steps, and y
  // advances 0.4 per step before rounding.
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  const std::optional<float> fill = FillValue(d, plot.variableName);
  PlotLine line;
  line.name = plot.variableName;
  std::optional<PixelPoint> last, firstCell, lastCell;
  bool lastWasGap = false;
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? static_cast<double>(i) / steps : 0.0;
    const int x = static_cast<int>(std::lround(from.x + t * dx));
    const int y = static_cast<int>(std::lround(from.y + t * dy));
    const double distance = std::hypot(t * dx / std::max(scaleX, 1e-9), t * dy / std::max(scaleY, 1e-9));
    const std::optional<PixelPoint> cell = GridCellAt(view, static_cast<int>(sizes[1]), x, y);
    // Cells past the variable's dimension sizes are treated like pixels outside the image.
    if (!cell || cell->y >= sizes[0] || cell->x >= sizes[1]) {
      // Outside the image or over an unpainted map pixel: one gap for the run.
      if (!lastWasGap && !line.y.empty()) {
        plot.x.push_back(distance);
        line.y.push_back(NOT_A_NUMBER);
        plot.xText.push_back(FormatPlotValue(distance, REAL4));
      }
      lastWasGap = true;
      last.reset();
      continue;
    }
    lastWasGap = false;
    // Neighbouring steps over the same cell give one point, at the distance of the first of them.
    if (last && *last == *cell) continue;
    last = cell;
    if (!firstCell) firstCell = cell;
    lastCell = cell;
    const std::optional<double> value = CellValue(d, s.pseudocolorVariable, cell->y, cell->x, s.currentRecord);
    plot.x.push_back(distance);
    plot.xText.push_back(FormatPlotValue(distance, REAL4));
    // Unreadable values and fill values become gaps at their distance.
    line.y.push_back(value && !(fill && static_cast<float>(*value) == *fill) ? *value : NOT_A_NUMBER);
  }
  // If no cell was crossed, there is nothing to plot.
  if (!firstCell) {
    why = "The line does not cross the image.";
    return std::nullopt;
  }
  // When the line ended off the image, the single gap that this run added is removed, so the plot
  // ends on its last cell.
  while (!line.y.empty() && std::isnan(line.y.back()) && plot.x.size() > 1 &&
         lastWasGap) {  // no gap after the last cell
    line.y.pop_back();
    plot.x.pop_back();
    plot.xText.pop_back();
    lastWasGap = false;
  }
  // In the as-is style, one bitmap pixel is one cell, so the distance reads as cells; the map
  // styles call it pixels.
  const bool map = s.renderingStyle != STYLE_AS_IS;
  plot.xName = map ? "Distance (pixels)" : "Distance (cells)";
  // The end points are named by coordinates only for map styles with both coordinate variables
  // chosen; CellName still falls back to row and column when the coordinates cannot be read.
  if (map && s.latitudeVariable >= 0 && s.longitudeVariable >= 0) {
    const std::string a =
        CellName(d, firstCell->y, firstCell->x, s.latitudeVariable, s.longitudeVariable, s.currentRecord);
    const std::string b =
        CellName(d, lastCell->y, lastCell->x, s.latitudeVariable, s.longitudeVariable, s.currentRecord);
    plot.xName += ", from " + a + " to " + b;
  }
  plot.lines.push_back(std::move(line));
  return plot;
}
