// What a netCDF file becomes in HVX: the grid, the variables on it and how their values are
// turned into HVX values, the LAT and LON grids, and the record labels.
//
// The rule for dimensions: the last two dimensions of a variable are the grid's rows and
// columns, stored as they come (row 0 is the first row of the source). Every dimension before
// them is a record dimension, the unlimited one usually first: the records are every
// combination of their indices, the last dimension varying fastest (a variable of time x depth
// x rows x columns has one record per time and depth). A variable whose time (or unlimited)
// dimension is one of its last two is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/cf_time.h"
#include "convert/netcdf_file.h"
#include "hvxlib/hvx.h"

// How the stored values of a variable become the values written: packed values are unpacked
// (value x scale + offset), missing ones become the fill value.
struct ValueRule {
  bool packed = false;
  double scale = 1, offset = 0;
  std::optional<double> fill;                // _FillValue, as stored
  std::vector<double> missing;               // missing_value entries, as stored
  std::optional<double> defaultFill;         // no _FillValue: the type's default fill marks missing cells
  double outputFill = 0;                     // what a missing cell becomes
  bool fillDeclared = false;                 // the source names a fill value: FILLVAL is written
  std::optional<double> validMin, validMax;  // from valid_min, valid_max or valid_range, unpacked
};

struct DataVariable {
  int var = -1;                // netCDF variable id (of the plan's group)
  std::string sourceName;      // with its group's path in front, when not in the root group
  std::string name;            // HVX name
  int sourceType = 0;          // nc_type of the stored values; unsigned for _Unsigned = "true"
  HvxDataType type = REAL4;    // HVX type of the written values
  bool recordVarying = false;  // has the record dimensions (else only the grid)
  ValueRule rule;
  std::string fieldName;
  std::optional<std::string> units;
};

// LAT or LON: a 2-D grid that varies along one of the grid's dimensions only, or along both
// (a curvilinear grid, from 2-D coordinates that a variable's `coordinates` attribute names).
struct CoordinateGrid {
  int var = -1;
  std::string name;
  bool alongRows = true;   // the values follow the row index (else the column index)
  bool alongBoth = false;  // rows x cols values, as stored
  bool longitude = false;  // folded into -180 ... 180
};

// A record label: the coordinate of one record dimension, one value per record.
struct RecordLabel {
  int var = -1;
  std::string sourceName;
  std::string name;
  HvxDataType type = REAL8;
  std::int64_t stride = 1;  // record r holds index (r / stride) % length
  std::int64_t length = 1;
  std::optional<TimeUnits> time;  // set for EPOCH labels
  std::string fieldName;
  std::optional<std::string> units;
};

struct ConversionPlan {
  // The variables converted together lie in one group: the root, or (when the root holds none)
  // the first group that does. Its path is in front of their names.
  NetcdfFile::Group group;
  int rowDim = -1, colDim = -1;
  std::int64_t rows = 0, cols = 0;
  std::vector<int> recordDims;
  std::int64_t records = 1;  // product of the record dimensions' lengths
  std::vector<DataVariable> variables;
  std::optional<CoordinateGrid> latitude, longitude;
  std::vector<RecordLabel> labels;
  std::vector<std::string> warnings;
  std::string refusal;  // set when nothing can be converted

  bool ok() const { return refusal.empty(); }
  // Records of every data variable together: the measure of progress.
  std::int64_t TotalRecords() const;
};

// The plan for the file: the chosen variables (netCDF names, "group/name" for variables in a
// group; empty = every variable that fits the grid of the largest one). Leaves the file asking
// about the plan's group.
ConversionPlan MakePlan(NetcdfFile& file, const std::vector<std::string>& chosen);

// The HVX type that values of a netCDF type are written as when they are not packed; 0 for a
// type that is not converted (text, strings, compound types).
HvxDataType HvxTypeFor(int ncType);
