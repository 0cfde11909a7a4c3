// What a plot window shows, without drawing it: the values of one grid cell through the
// records of the file (one line per cell), or the values along a line drawn across an image.
// Read from the open file through the library; the window and zeph-render draw it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/image_view.h"
#include "hvxlib/hvx.h"
#include "imaging/dataset.h"
#include "imaging/view_settings.h"

struct VariableLists;

enum class PlotKind { CellSeries, Transect };
// What the x values are: plain numbers, or dates (EPOCH milliseconds).
enum class PlotAxis { Number, Date };

struct PlotLine {
  std::string name;  // the legend's text: "lat 12.5, lon -30.5" or "row 45, column 100"
  int row = -1;      // the grid cell of a cell's line
  int column = -1;
  std::vector<double> y;  // one per point of the plot; NaN is a gap (missing value)
};

struct PlotData {
  PlotKind kind = PlotKind::CellSeries;
  std::string datasetName;     // the file the values were read from
  std::int32_t variable = -1;  // the plotted variable's number
  std::string variableName;
  HvxDataType valueType = 0;  // the variable's data type (formats its values)
  std::string yName;          // the variable's "FIELDNAM", else its name
  std::string units;          // its "UNITS"; empty when it has none
  PlotAxis xAxis = PlotAxis::Number;
  std::string xName;                  // "Record", the record-label variable's name, "Distance (cells)"
  std::vector<double> x;              // one per point, shared by every line
  std::vector<std::string> xText;     // each point's label as text
  std::vector<std::int32_t> records;  // a cell's series: each point's record (zero-based)
  std::optional<double> marker;       // x of the image's own record
  std::vector<PlotLine> lines;
  std::string title;  // the window's caption, e.g. "SST-plot"

  // The number of points that have a value, over every line.
  std::size_t ValueCount() const;
  // What point i shows: "MONTH 3: 27.585554 Deg C", one more line per further line of the
  // plot ("lat 1, lon 41: missing").
  std::string PointText(std::size_t i) const;
};

// Reads the series of the cell (row, column) of variable v through every record of the file:
// x is the record-label variable's value (labelChoice: an entry of lists.recordLabel, "none"
// not counted; -1 or a label that is not numeric: the record number counted from 1; EPOCH
// values as dates); values equal to the variable's FILLVAL, NaN and records the variable never
// wrote are gaps. latitude and longitude (variable numbers, -1 none) name the line by the
// cell's position. markerRecord is the image's own record. Nothing, with why set to a
// sentence, when the values cannot be read.
std::optional<PlotData> ReadCellSeriesPlot(const Dataset& d, const VariableLists& lists, std::int32_t v, int row,
                                           int column, std::int32_t labelChoice, std::int32_t latitude,
                                           std::int32_t longitude, std::int32_t markerRecord, std::string& why);

// Adds the line of another cell to a cell's series plot. False, with why set, when it cannot
// be read or the plot is not a cell's series of the open file.
bool AddCellLine(PlotData& plot, const Dataset& d, int row, int column, std::int32_t latitude, std::int32_t longitude,
                 std::string& why);

// The values along the line from one content position of an image window to another: the
// nearest grid cell at each pixel step (a cell once however many steps fall in it), at the
// image's record; x is the distance from the start in bitmap pixels (grid cells for an image as
// stored). On maps the ends' latitude and longitude are named in xName when known.
std::optional<PlotData> ReadTransectPlot(const ImageView& view, const Dataset& d, PixelPoint from, PixelPoint to,
                                         std::string& why);

// A value as the plot's texts show it: integers whole, reals with the fewest significant
// digits that read back as the same value (at least 7 for REAL4, 15 for others), EPOCH as a
// date; empty for NaN.
std::string FormatPlotValue(double value, HvxDataType type);
