#include "convert/conversion_plan.h"

#include <netcdf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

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
  static const char* const NORTH[] = {"degrees_north", "degree_north", "degrees_n", "degree_n", "degreesn", "degreen"};
  static const char* const EAST[] = {"degrees_east", "degree_east", "degrees_e", "degree_e", "degreese", "degreee"};
  for (const char* u : NORTH) {
    if (units == u) return Axis::Latitude;
  }
  for (const char* u : EAST) {
    if (units == u) return Axis::Longitude;
  }
  if (standard == "latitude") return Axis::Latitude;
  if (standard == "longitude") return Axis::Longitude;
  return Axis::None;
}

// The axis a coordinate's name suggests when its attributes say nothing ("nav_lat", "TLONG").
Axis AxisByName(const std::string& name) {
  const std::string lower = Lower(name);
  const bool lat = lower.find("lat") != std::string::npos, lon = lower.find("lon") != std::string::npos;
  if (lat == lon) return Axis::None;
  return lat ? Axis::Latitude : Axis::Longitude;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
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

// Names of the variables that other variables name in their `coordinates` attribute: auxiliary
// coordinates (2-D latitudes and longitudes of a curvilinear grid, among others), not data.
std::set<std::string> AuxiliaryCoordinates(const NetcdfFile& file) {
  std::set<std::string> names;
  for (int v = 0; v < file.VariableCount(); ++v) {
    if (auto t = file.Text(v, "coordinates")) {
      for (std::string& w : Words(*t)) names.insert(std::move(w));
    }
  }
  return names;
}

// The type a variable's values are meant as: a signed integer type marked _Unsigned = "true"
// (how classic files hold unsigned bytes and shorts) holds the unsigned type's values.
int ValueType(const NetcdfFile& file, int var) {
  const int type = file.VariableType(var);
  const auto flag = file.Text(var, "_Unsigned");
  if (!flag || Lower(*flag) != "true") return type;
  switch (type) {
    case NC_BYTE: return NC_UBYTE;
    case NC_SHORT: return NC_USHORT;
    case NC_INT: return NC_UINT;
    case NC_INT64: return NC_UINT64;
    default: return type;
  }
}

bool IsSignedInteger(int type) { return type == NC_BYTE || type == NC_SHORT || type == NC_INT || type == NC_INT64; }

// A number of the signed stored type read as the unsigned type of the same size.
double AsUnsigned(double v, int storedType) {
  return v < 0 ? v + std::ldexp(1.0, 8 * static_cast<int>(NetcdfTypeSize(storedType))) : v;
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
constexpr double PACKED_FILL = -1e31;

// valueType differs from storedType for _Unsigned = "true": fill values, missing values and
// valid limits of the signed stored type are then read as unsigned too.
ValueRule RuleFor(const NetcdfFile& file, int var, int storedType, int valueType) {
  ValueRule rule;
  const auto scale = file.Numbers(var, "scale_factor");
  const auto offset = file.Numbers(var, "add_offset");
  rule.packed = scale || offset;
  if (scale) rule.scale = (*scale)[0];
  if (offset) rule.offset = (*offset)[0];

  const bool reinterpret = valueType != storedType;
  // An attribute value as the stored values are meant.
  auto stored = [&](const char* name, double v) {
    return reinterpret && IsSignedInteger(file.AttributeType(var, name)) ? AsUnsigned(v, storedType) : v;
  };
  if (const auto fill = file.Numbers(var, "_FillValue")) rule.fill = stored("_FillValue", (*fill)[0]);
  if (const auto missing = file.Numbers(var, "missing_value")) {
    for (const double v : *missing) rule.missing.push_back(stored("missing_value", v));
  }
  // Cells never written hold the stored type's default fill.
  if (!rule.fill) {
    rule.defaultFill = DefaultFill(storedType);
    if (rule.defaultFill && reinterpret) rule.defaultFill = AsUnsigned(*rule.defaultFill, storedType);
  }
  rule.fillDeclared = rule.fill || !rule.missing.empty();
  if (rule.packed) {
    rule.outputFill = PACKED_FILL;
  } else if (rule.fill) {
    rule.outputFill = *rule.fill;
  } else if (!rule.missing.empty()) {
    rule.outputFill = rule.missing[0];
  } else {
    rule.outputFill = rule.defaultFill.value_or(PACKED_FILL);
  }
  // A NaN fill (the default of some writers for every real variable) marks missing cells as
  // well as any NaN does, but equals nothing, so the cells written for it would never read as
  // missing: they are written as a finite fill instead.
  if (std::isnan(rule.outputFill)) rule.outputFill = PACKED_FILL;

  // Valid limits are in stored units when they have the stored type, else already unpacked.
  auto unpack = [&](const char* name, double v) {
    v = stored(name, v);
    return rule.packed && file.AttributeType(var, name) == storedType ? v * rule.scale + rule.offset : v;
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
  const std::string name = file.QualifiedName(var);
  if (dims.size() < 2) return name + " has fewer than two dimensions";
  if (HvxTypeFor(file.VariableType(var)) == 0) return name + " does not hold numbers";
  const int rowDim = dims[dims.size() - 2], colDim = dims.back();
  if (IsTimeDimension(file, rowDim, unlimited) || IsTimeDimension(file, colDim, unlimited))
    return name + " has a time dimension among its last two: they must be the grid's rows and columns";
  for (const int d : dims) {
    const bool isRecord = std::find(unlimited.begin(), unlimited.end(), d) != unlimited.end();
    if (file.DimensionLength(d) == 0 && isRecord)
      return name + " holds no records (its record dimension " + file.DimensionName(d) + " is empty)";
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

// LAT and LON from the coordinates that a data variable's `coordinates` attribute names: 2-D
// on the grid (a curvilinear grid, whatever the variables are called) or 1-D along one of its
// dimensions. False when no data variable names both.
bool AddAuxiliaryGrids(const NetcdfFile& file, ConversionPlan& plan, std::set<std::string>& used) {
  for (const DataVariable& dv : plan.variables) {
    const auto text = file.Text(dv.var, "coordinates");
    if (!text) continue;
    std::optional<CoordinateGrid> lat, lon;
    for (const std::string& name : Words(*text)) {
      const auto var = file.FindVariable(name);
      if (!var || NetcdfTypeSize(file.VariableType(*var)) == 0) continue;
      Axis axis = AxisOf(file, *var);
      if (axis == Axis::None) axis = AxisByName(name);
      if (axis == Axis::None) continue;
      const std::vector<int> dims = file.VariableDims(*var);
      CoordinateGrid grid;
      grid.var = *var;
      if (dims == std::vector<int>{plan.rowDim, plan.colDim}) {
        grid.alongBoth = true;
      } else if (dims == std::vector<int>{plan.rowDim} || dims == std::vector<int>{plan.colDim}) {
        grid.alongRows = dims[0] == plan.rowDim;
      } else {
        continue;
      }
      std::optional<CoordinateGrid>& slot = axis == Axis::Latitude ? lat : lon;
      if (!slot) slot = grid;
    }
    if (lat && lon && !(lat->var == lon->var)) {
      lat->name = UniqueName("LAT", used);
      lon->name = UniqueName("LON", used);
      lon->longitude = true;
      plan.latitude = lat;
      plan.longitude = lon;
      return true;
    }
  }
  return false;
}

void AddCoordinateGrids(const NetcdfFile& file, ConversionPlan& plan, std::set<std::string>& used) {
  const auto rowCoord = file.CoordinateVariable(plan.rowDim);
  const auto colCoord = file.CoordinateVariable(plan.colDim);
  const Axis rowAxis = rowCoord ? AxisOf(file, *rowCoord) : Axis::None;
  const Axis colAxis = colCoord ? AxisOf(file, *colCoord) : Axis::None;
  if (rowAxis != Axis::None && colAxis != Axis::None && rowAxis != colAxis) {
    const bool latOnRows = rowAxis == Axis::Latitude;
    plan.latitude = CoordinateGrid{latOnRows ? *rowCoord : *colCoord, UniqueName("LAT", used), latOnRows, false, false};
    plan.longitude =
        CoordinateGrid{latOnRows ? *colCoord : *rowCoord, UniqueName("LON", used), !latOnRows, false, true};
    return;
  }
  if (AddAuxiliaryGrids(file, plan, used)) return;
  plan.warnings.push_back("no latitude and longitude coordinates for the grid (" + file.DimensionName(plan.rowDim) +
                          ", " + file.DimensionName(plan.colDim) + "): no LAT and LON grids, images as stored only");
}

// The label of record values `var` holds: value (r / stride) % length for record r.
void AddLabel(const NetcdfFile& file, int var, std::int64_t stride, std::int64_t length, ConversionPlan& plan,
              std::set<std::string>& used) {
  RecordLabel label;
  label.var = var;
  label.sourceName = file.VariableName(var);
  label.stride = stride;
  label.length = length;
  label.fieldName = FieldName(file, var);
  label.units = file.Text(var, "units");
  label.type = HvxTypeFor(file.VariableType(var));
  if (IsTimeUnits(label.units)) {
    const std::string calendarName = file.Text(var, "calendar").value_or("");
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

void AddRecordLabels(const NetcdfFile& file, ConversionPlan& plan, std::set<std::string>& used) {
  std::int64_t stride = plan.records;
  for (const int dim : plan.recordDims) {
    const auto length = static_cast<std::int64_t>(file.DimensionLength(dim));
    stride /= length;
    const auto coord = file.CoordinateVariable(dim);
    if (coord && HvxTypeFor(file.VariableType(*coord)) != 0) AddLabel(file, *coord, stride, length, plan, used);
  }
  // With one record dimension, every other number variable along it alone is a label too (a
  // depth beside the time coordinate, say).
  if (plan.recordDims.size() != 1) return;
  const int dim = plan.recordDims[0];
  const auto coord = file.CoordinateVariable(dim);
  const std::set<std::string> bounds = BoundsVariables(file);
  for (int v = 0; v < file.VariableCount(); ++v) {
    if ((coord && v == *coord) || file.VariableDims(v) != std::vector<int>{dim} ||
        HvxTypeFor(file.VariableType(v)) == 0 || bounds.count(file.VariableName(v)))
      continue;
    AddLabel(file, v, 1, plan.records, plan, used);
  }
}

// The grid variables of the file's current group, in file order; why each other variable of
// two or more dimensions cannot be one, in `reasons`.
std::vector<int> GridVariables(const NetcdfFile& file, std::vector<std::string>& reasons) {
  const std::vector<int> unlimited = file.UnlimitedDims();
  const std::set<std::string> bounds = BoundsVariables(file);
  const std::set<std::string> auxiliary = AuxiliaryCoordinates(file);
  std::vector<int> found;
  for (int v = 0; v < file.VariableCount(); ++v) {
    const std::string name = file.VariableName(v);
    if (file.VariableDims(v).size() < 2 || bounds.count(name) || auxiliary.count(name)) continue;
    if (std::string why = Unsuitable(file, v, unlimited); !why.empty()) {
      reasons.push_back(std::move(why));
      continue;
    }
    found.push_back(v);
  }
  return found;
}

// The variables asked for by name ("group/name" in a group), all of one group, which the file
// is left asking about. False with the refusal in the plan.
bool ChosenVariables(NetcdfFile& file, const std::vector<std::string>& chosen, ConversionPlan& plan,
                     std::vector<int>& candidates) {
  std::optional<NetcdfFile::Group> group;
  for (const std::string& name : chosen) {
    const std::size_t slash = name.rfind('/');
    const std::string groupPath = slash == std::string::npos ? "" : name.substr(0, slash);
    const std::string varName = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto found = file.FindGroup(groupPath);
    if (!found) {
      plan.refusal = "no group named " + groupPath + " (for " + name + ")";
      return false;
    }
    if (group && group->id != found->id) {
      plan.refusal =
          chosen[0] + " and " + name + " lie in different groups; variables converted together must lie in one";
      return false;
    }
    group = found;
    file.UseGroup(*found);
    const auto var = file.FindVariable(varName);
    if (!var) {
      plan.refusal = "no variable named " + name;
      // The same name in a group: say how to ask for it.
      for (const NetcdfFile::Group& g : file.Groups()) {
        file.UseGroup(g);
        if (slash == std::string::npos && file.FindVariable(varName)) {
          plan.refusal += " in the root group (group " + g.path + " holds one: " + g.path + "/" + varName + ")";
          break;
        }
      }
      return false;
    }
    if (std::string why = Unsuitable(file, *var, file.UnlimitedDims()); !why.empty()) {
      plan.refusal = why;
      return false;
    }
    if (std::find(candidates.begin(), candidates.end(), *var) == candidates.end()) candidates.push_back(*var);
  }
  plan.group = *group;
  return true;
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
    case NC_DOUBLE:
    case NC_INT64:
    case NC_UINT64: return REAL8;
    default: return 0;
  }
}

std::int64_t ConversionPlan::TotalRecords() const {
  std::int64_t total = 0;
  for (const auto& v : variables) total += v.recordVarying ? records : 1;
  return total;
}

namespace {

// The variables to convert, in file order (or in the order asked for); without a choice, those
// of the root group, else of the first group that holds grid variables. False, with the
// refusal in plan, when there are none.
bool FindCandidates(NetcdfFile& file, const std::vector<std::string>& chosen, ConversionPlan& plan,
                    std::vector<int>& candidates) {
  if (!chosen.empty()) return ChosenVariables(file, chosen, plan, candidates);
  std::vector<std::string> reasons;
  candidates = GridVariables(file, reasons);
  std::vector<std::string> otherGroups;
  if (candidates.empty()) {
    for (const NetcdfFile::Group& group : file.Groups()) {
      file.UseGroup(group);
      std::vector<std::string> groupReasons;
      std::vector<int> found = GridVariables(file, groupReasons);
      if (!found.empty() && candidates.empty()) {
        candidates = std::move(found);
        plan.group = group;
        reasons = std::move(groupReasons);
      } else if (!found.empty()) {
        otherGroups.push_back(group.path);
      } else if (candidates.empty()) {
        reasons.insert(reasons.end(), groupReasons.begin(), groupReasons.end());
      }
    }
    file.UseGroup(plan.group);
  }
  if (candidates.empty()) {
    // Say why each variable that might have been converted is not.
    std::string why;
    for (const std::string& r : reasons) why += (why.empty() ? "" : "; ") + r;
    plan.refusal = why.empty() ? "no variable of two or more dimensions to convert" : "nothing to convert: " + why;
    return false;
  }
  for (const std::string& r : reasons) plan.warnings.push_back(r + "; left out");
  if (!otherGroups.empty()) {
    std::string list;
    for (const std::string& g : otherGroups) list += (list.empty() ? "" : ", ") + g;
    plan.warnings.push_back("the root group holds no grid variable: those of group " + plan.group.path +
                            " are converted; group" + (otherGroups.size() == 1 ? " " : "s ") + list +
                            " hold others (choose them as GROUP/NAME)");
  }
  return true;
}

// Whether variable v lies on the plan's grid (its last two dimensions).
bool OnGrid(NetcdfFile& file, const ConversionPlan& plan, int v) {
  const std::vector<int> d = file.VariableDims(v);
  return d[d.size() - 2] == plan.rowDim && d.back() == plan.colDim;
}

// The grid: the last two dimensions of gridVar; the record dimensions: those of the variable
// on the grid with the most dimensions. False, with the refusal in plan, when the records are
// too many.
bool PlaceGrid(NetcdfFile& file, const std::vector<int>& candidates, int gridVar, ConversionPlan& plan) {
  const std::vector<int> gridDims = file.VariableDims(gridVar);
  plan.rowDim = gridDims[gridDims.size() - 2];
  plan.colDim = gridDims.back();
  plan.rows = static_cast<std::int64_t>(file.DimensionLength(plan.rowDim));
  plan.cols = static_cast<std::int64_t>(file.DimensionLength(plan.colDim));
  for (const int v : candidates) {
    const std::vector<int> d = file.VariableDims(v);
    if (OnGrid(file, plan, v) && d.size() - 2 > plan.recordDims.size()) plan.recordDims.assign(d.begin(), d.end() - 2);
  }
  for (const int d : plan.recordDims) plan.records *= static_cast<std::int64_t>(file.DimensionLength(d));
  if (plan.records > INT32_MAX) {
    plan.refusal = "too many records (" + std::to_string(plan.records) + ")";
    return false;
  }
  return true;
}

// The candidates on the grid with its record dimensions become the plan's data variables; one
// that is not is left out with a warning, or refuses the plan when it was asked for.
bool AddDataVariables(NetcdfFile& file, const std::vector<std::string>& chosen, const std::vector<int>& candidates,
                      int gridVar, ConversionPlan& plan, std::set<std::string>& used) {
  const std::string gridName = file.QualifiedName(gridVar);
  for (const int v : candidates) {
    const std::vector<int> d = file.VariableDims(v);
    const std::vector<int> leading(d.begin(), d.end() - 2);
    if (!OnGrid(file, plan, v) || (!leading.empty() && leading != plan.recordDims)) {
      const std::string why = file.QualifiedName(v) + " is not on the grid of " + gridName;
      if (!chosen.empty()) {
        plan.refusal = why;
        return false;
      }
      plan.warnings.push_back(why + "; left out");
      continue;
    }
    DataVariable dv;
    dv.var = v;
    dv.sourceName = file.QualifiedName(v);
    dv.name = UniqueName(dv.sourceName, used);
    if (dv.sourceName.size() > static_cast<std::size_t>(HVX_NAME_MAX))
      plan.warnings.push_back(dv.sourceName + " is longer than an HVX name holds (" + std::to_string(HVX_NAME_MAX) +
                              " characters); it is named " + dv.name);
    dv.sourceType = ValueType(file, v);
    dv.rule = RuleFor(file, v, file.VariableType(v), dv.sourceType);
    dv.type = dv.rule.packed ? REAL4 : HvxTypeFor(dv.sourceType);
    dv.recordVarying = !leading.empty();
    dv.fieldName = FieldName(file, v);
    dv.units = file.Text(v, "units");
    plan.variables.push_back(std::move(dv));
  }
  return true;
}

}  // namespace

ConversionPlan MakePlan(NetcdfFile& file, const std::vector<std::string>& chosen) {
  ConversionPlan plan;
  file.UseRootGroup();
  plan.group = NetcdfFile::Group{file.id(), {}};
  std::vector<int> candidates;
  if (!FindCandidates(file, chosen, plan, candidates)) return plan;

  // The grid is that of the first variable asked for, else of the largest.
  int gridVar = candidates[0];
  if (chosen.empty()) {
    for (const int v : candidates) {
      if (GridCells(file, v) > GridCells(file, gridVar)) gridVar = v;
    }
  }
  if (!PlaceGrid(file, candidates, gridVar, plan)) return plan;

  std::set<std::string> used;
  if (!AddDataVariables(file, chosen, candidates, gridVar, plan, used)) return plan;
  AddCoordinateGrids(file, plan, used);
  AddRecordLabels(file, plan, used);
  return plan;
}
