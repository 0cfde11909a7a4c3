/*
 * Gives read-only access to a netCDF file through the netCDF C library. Open accepts Zarr stores
 * by their URL and checks classic headers before opening. UseGroup selects a group, and the
 * variable, dimension and attribute queries then read that group. GlobalText and group lookups
 * always start from the root. Failed queries give empty names, NC_NAT, zero or nullopt instead of
 * errors.
 */
#include "convert/netcdf_file.h"

#include <netcdf.h>
#include <strings.h>

#include "convert/classic_header.h"
#include "convert/zarr_store.h"

namespace {

// A text attribute of a variable (or NC_GLOBAL) of the group ncid.
std::optional<std::string> AttributeText(int ncid, int var, const char* name) {
  nc_type type = NC_NAT;
  std::size_t length = 0;
  // Returns nullopt when the attribute is missing.
  if (nc_inq_att(ncid, var, name, &type, &length) != NC_NOERR) return std::nullopt;
  if (type == NC_CHAR) {
    std::string text(length, '\0');
    // A zero-length NC_CHAR attribute gives an empty string, not nullopt.
    if (length > 0 && nc_get_att_text(ncid, var, name, text.data()) != NC_NOERR) return std::nullopt;
    // Text attributes are often padded with NULs.
    const std::size_t end = text.find('\0');
    // "K\0\0" becomes "K".
    if (end != std::string::npos) text.erase(end);
    return text;
  }
  // Only the first string is returned; all of them are freed through the library. A null first
  // entry gives "".
  if (type == NC_STRING && length > 0) {
    std::vector<char*> strings(length, nullptr);
    if (nc_get_att_string(ncid, var, name, strings.data()) != NC_NOERR) return std::nullopt;
    std::string text = strings[0] ? strings[0] : "";
    nc_free_string(length, strings.data());
    return text;
  }
  return std::nullopt;
}

}  // namespace

std::string NetcdfError(int status) { return nc_strerror(status); }

NetcdfFile::~NetcdfFile() {
  if (open_) nc_close(id_);
}

int NetcdfFile::Open(const std::string& path) {
  std::string name = path;
  // A Zarr path goes to nc_open as a URL without the header check. Any other path is refused with
  // the check's status before nc_open sees it.
  if (IsZarrStore(path)) {
    name = ZarrUrl(path);
  } else if (const int header = CheckClassicHeader(path); header != NC_NOERR) {
    return header;
  }
  const int status = nc_open(name.c_str(), NC_NOWRITE, &id_);
  open_ = status == NC_NOERR;
  // Set even after a failure; open_ alone decides whether the destructor closes.
  group_ = id_;
  return status;
}

std::vector<NetcdfFile::Group> NetcdfFile::Groups() const {
  std::vector<Group> groups;
  // Depth first: each group is followed by the groups inside it.
  auto visit = [&](auto&& self, int parent, const std::string& path) -> void {
    int n = 0;
    // The first call only counts the groups, and the second fills the ids.
    if (nc_inq_grps(parent, &n, nullptr) != NC_NOERR || n <= 0) return;
    std::vector<int> ids(static_cast<std::size_t>(n));
    if (nc_inq_grps(parent, &n, ids.data()) != NC_NOERR) return;
    for (const int g : ids) {
      char name[NC_MAX_NAME + 1] = {};
      if (nc_inq_grpname(g, name) != NC_NOERR) continue;
      const std::string full = path.empty() ? std::string(name) : path + "/" + name;
      groups.push_back(Group{g, full});
      self(self, g, full);
    }
  };
  if (open_) visit(visit, id_, "");
  return groups;
}

void NetcdfFile::UseGroup(const Group& group) {
  group_ = group.id;
  groupPath_ = group.path;
}

std::optional<NetcdfFile::Group> NetcdfFile::FindGroup(const std::string& path) const {
  // "/a/b/" becomes "a/b" and is looked up as "/a/b". An empty path or "/" gives the root with an
  // empty path.
  std::string trimmed = path;
  while (!trimmed.empty() && trimmed.front() == '/') trimmed.erase(0, 1);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed.empty()) return Group{id_, {}};
  int g = -1;
  if (nc_inq_grp_full_ncid(id_, ("/" + trimmed).c_str(), &g) != NC_NOERR) return std::nullopt;
  return Group{g, trimmed};
}

std::string NetcdfFile::QualifiedName(int var) const {
  // Prefixed with the group chosen by UseGroup, for example "a/b/temp".
  return groupPath_.empty() ? VariableName(var) : groupPath_ + "/" + VariableName(var);
}

int NetcdfFile::VariableCount() const {
  int n = 0;
  return nc_inq_nvars(group_, &n) == NC_NOERR ? n : 0;
}

std::string NetcdfFile::VariableName(int var) const {
  char name[NC_MAX_NAME + 1] = {};
  nc_inq_varname(group_, var, name);
  return name;
}

int NetcdfFile::VariableType(int var) const {
  nc_type type = NC_NAT;
  nc_inq_vartype(group_, var, &type);
  return type;
}

std::vector<int> NetcdfFile::VariableDims(int var) const {
  int n = 0;
  if (nc_inq_varndims(group_, var, &n) != NC_NOERR || n <= 0) return {};
  std::vector<int> dims(static_cast<std::size_t>(n));
  if (nc_inq_vardimid(group_, var, dims.data()) != NC_NOERR) return {};
  return dims;
}

std::optional<int> NetcdfFile::FindVariable(const std::string& name) const {
  int var = -1;
  if (nc_inq_varid(group_, name.c_str(), &var) != NC_NOERR) return std::nullopt;
  return var;
}

std::string NetcdfFile::DimensionName(int dim) const {
  char name[NC_MAX_NAME + 1] = {};
  nc_inq_dimname(group_, dim, name);
  return name;
}

std::size_t NetcdfFile::DimensionLength(int dim) const {
  std::size_t n = 0;
  nc_inq_dimlen(group_, dim, &n);
  return n;
}

std::vector<int> NetcdfFile::UnlimitedDims() const {
  std::vector<int> all;
  // Walks from the current group up to the root, because a group can use its ancestors'
  // dimensions. The current group's dimensions come first. The walk stops at the root or when a
  // parent cannot be found.
  for (int g = group_, parent = -1;; g = parent) {
    int n = 0;
    if (nc_inq_unlimdims(g, &n, nullptr) == NC_NOERR && n > 0) {
      std::vector<int> dims(static_cast<std::size_t>(n));
      if (nc_inq_unlimdims(g, &n, dims.data()) == NC_NOERR) all.insert(all.end(), dims.begin(), dims.end());
    }
    if (g == id_ || nc_inq_grp_parent(g, &parent) != NC_NOERR) break;
  }
  return all;
}

std::optional<int> NetcdfFile::CoordinateVariable(int dim) const {
  // A coordinate variable must be in the current group, carry the dimension's name, and have that
  // dimension as its only one.
  const auto var = FindVariable(DimensionName(dim));
  if (!var) return std::nullopt;
  const std::vector<int> dims = VariableDims(*var);
  if (dims.size() != 1 || dims[0] != dim) return std::nullopt;
  return var;
}

int NetcdfFile::AttributeType(int var, const char* name) const {
  nc_type type = NC_NAT;
  return nc_inq_atttype(group_, var, name, &type) == NC_NOERR ? type : NC_NAT;
}

std::optional<std::string> NetcdfFile::Text(int var, const char* name) const {
  return AttributeText(group_, var, name);
}

std::optional<std::vector<double>> NetcdfFile::Numbers(int var, const char* name) const {
  nc_type type = NC_NAT;
  std::size_t length = 0;
  if (nc_inq_att(group_, var, name, &type, &length) != NC_NOERR || length == 0) return std::nullopt;
  // Only numeric types pass, since NetcdfTypeSize gives 0 for text and string types. The library
  // converts the values to double.
  if (NetcdfTypeSize(type) == 0) return std::nullopt;
  std::vector<double> values(length);
  if (nc_get_att_double(group_, var, name, values.data()) != NC_NOERR) return std::nullopt;
  return values;
}

std::optional<std::string> NetcdfFile::GlobalText(const std::string& name) const {
  int n = 0;
  // Reads the root's attributes whatever group is in use. The match ignores case and takes the
  // first in attribute order, so "title" finds "Title".
  if (nc_inq_natts(id_, &n) != NC_NOERR) return std::nullopt;
  for (int i = 0; i < n; ++i) {
    char attName[NC_MAX_NAME + 1] = {};
    if (nc_inq_attname(id_, NC_GLOBAL, i, attName) != NC_NOERR) continue;
    if (strcasecmp(attName, name.c_str()) == 0) return AttributeText(id_, NC_GLOBAL, attName);
  }
  return std::nullopt;
}

std::size_t NetcdfTypeSize(int type) {
  // Char, string and any other type give 0, which callers take as "not numeric".
  switch (type) {
    case NC_BYTE:
    case NC_UBYTE: return 1;
    case NC_SHORT:
    case NC_USHORT: return 2;
    case NC_INT:
    case NC_UINT:
    case NC_FLOAT: return 4;
    case NC_DOUBLE:
    case NC_INT64:
    case NC_UINT64: return 8;
    default: return 0;
  }
}
