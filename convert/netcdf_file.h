// A netCDF file opened for reading through the netCDF C library, and the few questions the
// converter asks it: names, dimensions, types and attributes. Nothing here reads the format
// itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The library's text for a netCDF status.
std::string NetcdfError(int status);

class NetcdfFile {
 public:
  NetcdfFile() = default;
  ~NetcdfFile();
  NetcdfFile(const NetcdfFile&) = delete;
  NetcdfFile& operator=(const NetcdfFile&) = delete;

  // Opens the file (or Zarr store) read-only; the netCDF status (0 on success).
  int Open(const std::string& path);
  // The group that the questions below are about: the root group after Open.
  int id() const { return group_; }

  // netCDF-4 groups. Every group below the root, depth first in file order, with its path
  // ("forecast/surface"); the root's path is empty.
  struct Group {
    int id = -1;
    std::string path;
  };
  std::vector<Group> Groups() const;
  const std::string& GroupPath() const { return groupPath_; }
  void UseGroup(const Group& group);
  void UseRootGroup() { UseGroup(Group{id_, {}}); }
  // The group of a path (with or without a leading "/"); nullopt when there is none.
  std::optional<Group> FindGroup(const std::string& path) const;
  // The variable's name with the path of its group in front ("forecast/surface/t2m").
  std::string QualifiedName(int var) const;

  int VariableCount() const;
  std::string VariableName(int var) const;
  int VariableType(int var) const;               // nc_type
  std::vector<int> VariableDims(int var) const;  // dimension ids, slowest first
  std::optional<int> FindVariable(const std::string& name) const;

  std::string DimensionName(int dim) const;
  std::size_t DimensionLength(int dim) const;
  // The unlimited dimensions of the group and of the groups around it.
  std::vector<int> UnlimitedDims() const;
  // The 1-D variable that has the dimension's name and that dimension: its coordinates.
  std::optional<int> CoordinateVariable(int dim) const;

  // Attributes of a variable (or NC_GLOBAL). Text: NC_CHAR, or the first string of NC_STRING;
  // nullopt when absent or not text. Numbers: any numeric type, as doubles; nullopt when absent,
  // empty or not numeric.
  int AttributeType(int var, const char* name) const;  // nc_type, 0 when absent
  std::optional<std::string> Text(int var, const char* name) const;
  std::optional<std::vector<double>> Numbers(int var, const char* name) const;
  // A global attribute of the file (the root group), its name matched without regard to case.
  std::optional<std::string> GlobalText(const std::string& name) const;

 private:
  int id_ = -1;  // the root group: the file
  int group_ = -1;
  std::string groupPath_;
  bool open_ = false;
};

// Bytes of one value of a numeric netCDF type, 0 for other types.
std::size_t NetcdfTypeSize(int type);
