#include "convert/conversion_plan.h"

#include <netcdf.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace zeph::convert {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The HVX form of a name: printable ASCII, upper case, at most HVX_NAME_MAX characters, and
// different from every name used so far (a suffix _2, _3 ... where needed).
std::string UniqueName(const std::string& source, std::set<std::string>& used) {
  std::string base;
  for (const char c : source) {
    const auto u = static_cast<unsigned char>(c);
    base += (u < 32 || u > 126) ? '_' : static_cast<char>(std::toupper(u));
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base.empty()) base = "VAR";
  base.resize(std::min<std::size_t>(base.size(), HVX_NAME_MAX));
  std::string name = base;
  for (int k = 2; used.count(name); ++k) {
    const std::string suffix = "_" + std::to_string(k);
    name = base.substr(0, HVX_NAME_MAX - suffix.size()) + suffix;
  }
  used.insert(name);
  return name;
}

bool IsTimeUnits(const std::optional<std::string>& units) {
  return units && Lower(*units).find(" since ") != std::string::npos;
}

// A dimension that counts time: the unlimited one, or one whose coordinates say so.
bool IsTimeDimension(const NetcdfFile& file, int dim, const std::vector<int>& unlimited) {
  if (std::find(unlimited.begin(), unlimited.end(), dim) != unlimited.end()) return true;
  const auto coord = file.CoordinateVariable(dim);
  if (!coord) return false;
  if (IsTimeUnits(file.Text(*coord, "units"))) return true;
  const auto axis = file.Text(*coord, "axis");
  const auto standard = file.Text(*coord, "standard_name");
  return (axis && Lower(*axis) == "t") || (standard && Lower(*standard) == "time");
}

enum class Axis { None, Latitude, Longitude };

Axis AxisOf(const NetcdfFile& file, int var) {
  if (NetcdfTypeSize(file.VariableType(var)) == 0) return Axis::None;
  const std::string units = Lower(file.Text(var, "units").value_or(""));
  const std::string standard = Lower(file.Text(var, "standard_name").value_or(""));
  static const char* const kNorth[] = {"degrees_north", "degree_north", "degrees_n", "degree_n", "degreesn", "degreen"};
  static const char* const kEast[] = {"degrees_east", "degree_east", "degrees_e", "degree_e", "degreese", "degreee"};
  for (const char* u : kNorth) {
    if (units == u) return Axis::Latitude;
  }
  for (const char* u : kEast) {
    if (units == u) return Axis::Longitude;
  }
  if (standard == "latitude") return Axis::Latitude;
  if (standard == "longitude") return Axis::Longitude;
  return Axis::None;
}

// Names of the variables that other variables name as their cell bounds: not data.
std::set<std::string> BoundsVariables(const NetcdfFile& file) {
  std::set<std::string> names;
  for (int v = 0; v < file.VariableCount(); ++v) {
    for (const char* att : {"bounds", "climatology", "edges"}) {
      if (auto t = file.Text(v, att)) names.insert(*t);
    }
  }
  return names;
}

std::optional<double> DefaultFill(int ncType) {
  switch (ncType) {
    case NC_SHORT: return NC_FILL_SHORT;
    case NC_USHORT: return NC_FILL_USHORT;
    case NC_INT: return NC_FILL_INT;
    case NC_UINT: return NC_FILL_UINT;
    case NC_FLOAT: return NC_FILL_FLOAT;
    case NC_DOUBLE: return NC_FILL_DOUBLE;
    case NC_INT64: return static_cast<double>(NC_FILL_INT64);
    case NC_UINT64: return static_cast<double>(NC_FILL_UINT64);
    default: return std::nullopt;  // bytes have no default fill for missing data
  }
}

// The fill value a missing packed value becomes: far outside any unpacked data.
constexpr double kPackedFill = -1e31;

ValueRule RuleFor(const NetcdfFile& file, int var, int ncType) {
  ValueRule rule;
  const auto scale = file.Numbers(var, "scale_factor");
  const auto offset = file.Numbers(var, "add_offset");
  rule.packed = scale || offset;
  if (scale) rule.scale = (*scale)[0];
  if (offset) rule.offset = (*offset)[0];

  if (const auto fill = file.Numbers(var, "_FillValue")) rule.fill = (*fill)[0];
  if (const auto missing = file.Numbers(var, "missing_value")) rule.missing = *missing;
  if (!rule.fill) rule.defaultFill = DefaultFill(ncType);
  rule.fillDeclared = rule.fill || !rule.missing.empty();
  if (rule.packed) {
    rule.outputFill = kPackedFill;
  } else if (rule.fill) {
    rule.outputFill = *rule.fill;
  } else if (!rule.missing.empty()) {
    rule.outputFill = rule.missing[0];
  } else {
    rule.outputFill = rule.defaultFill.value_or(kPackedFill);
  }

  // Valid limits are in stored units when they have the stored type, else already unpacked.
  auto unpack = [&](const char* name, double v) {
    return rule.packed && file.AttributeType(var, name) == ncType ? v * rule.scale + rule.offset : v;
  };
  if (const auto range = file.Numbers(var, "valid_range"); range && range->size() >= 2) {
    rule.validMin = unpack("valid_range", (*range)[0]);
    rule.validMax = unpack("valid_range", (*range)[1]);
  }
  if (const auto v = file.Numbers(var, "valid_min")) rule.validMin = unpack("valid_min", (*v)[0]);
  if (const auto v = file.Numbers(var, "valid_max")) rule.validMax = unpack("valid_max", (*v)[0]);
  if (rule.packed && rule.validMin && rule.validMax && *rule.validMin > *rule.validMax)
    std::swap(*rule.validMin, *rule.validMax);  // a negative scale factor turns them round
  return rule;
}

std::string FieldName(const NetcdfFile& file, int var) {
  if (auto t = file.Text(var, "long_name"); t && !t->empty()) return *t;
  if (auto t = file.Text(var, "standard_name"); t && !t->empty()) return *t;
  return file.VariableName(var);
}

// Why a variable cannot be a grid variable; empty when it can.
std::string Unsuitable(const NetcdfFile& file, int var, const std::vector<int>& unlimited) {
  const std::vector<int> dims = file.VariableDims(var);
  const std::string name = file.VariableName(var);
  if (dims.size() < 2) return name + " has fewer than two dimensions";
  if (HvxTypeFor(file.VariableType(var)) == 0) return name + " does not hold numbers";
  const int rowDim = dims[dims.size() - 2], colDim = dims.back();
  if (IsTimeDimension(file, rowDim, unlimited) || IsTimeDimension(file, colDim, unlimited))
    return name + " has a time dimension among its last two: they must be the grid's rows and columns";
  for (const int d : dims) {
    if (file.DimensionLength(d) == 0)
      return name + " holds no values (dimension " + file.DimensionName(d) + " is empty)";
    if (file.DimensionLength(d) > static_cast<std::size_t>(INT32_MAX))
      return name + " is too large (dimension " + file.DimensionName(d) + ")";
  }
  return {};
}

std::int64_t GridCells(const NetcdfFile& file, int var) {
  const std::vector<int> dims = file.VariableDims(var);
  return static_cast<std::int64_t>(file.DimensionLength(dims[dims.size() - 2])) *
         static_cast<std::int64_t>(file.DimensionLength(dims.back()));
}

void AddCoordinateGrids(const NetcdfFile& file, ConversionPlan& plan, std::set<std::string>& used) {
  const auto rowCoord = file.CoordinateVariable(plan.rowDim);
  const auto colCoord = file.CoordinateVariable(plan.colDim);
  const Axis rowAxis = rowCoord ? AxisOf(file, *rowCoord) : Axis::None;
  const Axis colAxis = colCoord ? AxisOf(file, *colCoord) : Axis::None;
  if (rowAxis == Axis::None || colAxis == Axis::None || rowAxis == colAxis) {
    plan.warnings.push_back("no latitude and longitude coordinates for the grid (" + file.DimensionName(plan.rowDim) +
                            ", " + file.DimensionName(plan.colDim) + "): no LAT and LON grids, images as stored only");
    return;
  }
  const bool latOnRows = rowAxis == Axis::Latitude;
  plan.latitude = CoordinateGrid{latOnRows ? *rowCoord : *colCoord, UniqueName("LAT", used), latOnRows, false};
  plan.longitude = CoordinateGrid{latOnRows ? *colCoord : *rowCoord, UniqueName("LON", used), !latOnRows, true};
}

void AddRecordLabels(const NetcdfFile& file, ConversionPlan& plan, std::set<std::string>& used) {
  std::int64_t stride = plan.records;
  for (const int dim : plan.recordDims) {
    const auto length = static_cast<std::int64_t>(file.DimensionLength(dim));
    stride /= length;
    const auto coord = file.CoordinateVariable(dim);
    if (!coord || HvxTypeFor(file.VariableType(*coord)) == 0) continue;
    RecordLabel label;
    label.var = *coord;
    label.sourceName = file.VariableName(*coord);
    label.stride = stride;
    label.length = length;
    label.fieldName = FieldName(file, *coord);
    label.units = file.Text(*coord, "units");
    label.type = HvxTypeFor(file.VariableType(*coord));
    if (IsTimeUnits(label.units)) {
      const std::string calendarName = file.Text(*coord, "calendar").value_or("");
      const auto calendar = ParseCalendar(calendarName);
      const auto units = calendar ? ParseTimeUnits(*label.units, *calendar) : std::nullopt;
      if (!calendar) {
        plan.warnings.push_back(label.sourceName + ": the " + calendarName +
                                " calendar cannot be shown as dates; its values are kept as numbers");
      } else if (!units) {
        plan.warnings.push_back(label.sourceName + ": time units \"" + *label.units +
                                "\" are not understood; its values are kept as numbers");
      } else {
        label.time = units;
        label.type = EPOCH;
        label.units.reset();
      }
    }
    label.name = UniqueName(label.sourceName, used);
    plan.labels.push_back(std::move(label));
  }
}

}  // namespace

HvxDataType HvxTypeFor(int ncType) {
  switch (ncType) {
    case NC_BYTE: return INT1;
    case NC_UBYTE: return UINT1;
    case NC_SHORT: return INT2;
    case NC_USHORT: return UINT2;
    case NC_INT: return INT4;
    case NC_UINT: return UINT4;
    case NC_FLOAT: return REAL4;
    case NC_DOUBLE: case NC_INT64: case NC_UINT64: return REAL8;
    default: return 0;
  }
}

std::int64_t ConversionPlan::TotalRecords() const {
  std::int64_t total = 0;
  for (const auto& v : variables) total += v.recordVarying ? records : 1;
  return total;
}

ConversionPlan MakePlan(const NetcdfFile& file, const std::vector<std::string>& chosen) {
  ConversionPlan plan;
  const std::vector<int> unlimited = file.UnlimitedDims();

  // The candidates, in file order (or in the order asked for).
  std::vector<int> candidates;
  if (!chosen.empty()) {
    for (const std::string& name : chosen) {
      const auto var = file.FindVariable(name);
      if (!var) {
        plan.refusal = "no variable named " + name;
        return plan;
      }
      if (std::string why = Unsuitable(file, *var, unlimited); !why.empty()) {
        plan.refusal = why;
        return plan;
      }
      if (std::find(candidates.begin(), candidates.end(), *var) == candidates.end()) candidates.push_back(*var);
    }
  } else {
    const std::set<std::string> bounds = BoundsVariables(file);
    for (int v = 0; v < file.VariableCount(); ++v) {
      if (file.VariableDims(v).size() < 2 || bounds.count(file.VariableName(v))) continue;
      if (std::string why = Unsuitable(file, v, unlimited); !why.empty()) {
        plan.warnings.push_back(why + "; left out");
        continue;
      }
      candidates.push_back(v);
    }
  }
  if (candidates.empty()) {
    plan.refusal = "no variable of two or more dimensions to convert";
    return plan;
  }

  // The grid: the last two dimensions of the first variable asked for, else of the largest.
  int gridVar = candidates[0];
  if (chosen.empty()) {
    for (const int v : candidates) {
      if (GridCells(file, v) > GridCells(file, gridVar)) gridVar = v;
    }
  }
  const std::vector<int> gridDims = file.VariableDims(gridVar);
  plan.rowDim = gridDims[gridDims.size() - 2];
  plan.colDim = gridDims.back();
  plan.rows = static_cast<std::int64_t>(file.DimensionLength(plan.rowDim));
  plan.cols = static_cast<std::int64_t>(file.DimensionLength(plan.colDim));

  // The record dimensions: those of the variable on the grid with the most dimensions.
  auto onGrid = [&](int v) {
    const std::vector<int> d = file.VariableDims(v);
    return d[d.size() - 2] == plan.rowDim && d.back() == plan.colDim;
  };
  for (const int v : candidates) {
    const std::vector<int> d = file.VariableDims(v);
    if (onGrid(v) && d.size() - 2 > plan.recordDims.size()) plan.recordDims.assign(d.begin(), d.end() - 2);
  }
  for (const int d : plan.recordDims) plan.records *= static_cast<std::int64_t>(file.DimensionLength(d));
  if (plan.records > INT32_MAX) {
    plan.refusal = "too many records (" + std::to_string(plan.records) + ")";
    return plan;
  }

  std::set<std::string> used;
  const std::string gridName = file.VariableName(gridVar);
  for (const int v : candidates) {
    const std::vector<int> d = file.VariableDims(v);
    const std::vector<int> leading(d.begin(), d.end() - 2);
    if (!onGrid(v) || (!leading.empty() && leading != plan.recordDims)) {
      const std::string why = file.VariableName(v) + " is not on the grid of " + gridName;
      if (!chosen.empty()) {
        plan.refusal = why;
        return plan;
      }
      plan.warnings.push_back(why + "; left out");
      continue;
    }
    DataVariable dv;
    dv.var = v;
    dv.sourceName = file.VariableName(v);
    dv.name = UniqueName(dv.sourceName, used);
    dv.sourceType = file.VariableType(v);
    dv.rule = RuleFor(file, v, dv.sourceType);
    dv.type = dv.rule.packed ? REAL4 : HvxTypeFor(dv.sourceType);
    dv.recordVarying = !leading.empty();
    dv.fieldName = FieldName(file, v);
    dv.units = file.Text(v, "units");
    plan.variables.push_back(std::move(dv));
  }

  AddCoordinateGrids(file, plan, used);
  AddRecordLabels(file, plan, used);
  return plan;
}

}  // namespace zeph::convert
