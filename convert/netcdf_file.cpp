#include "convert/netcdf_file.h"

#include <netcdf.h>
#include <strings.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace zeph::convert {

namespace {

// Reads the big-endian fields of a classic (CDF-1, CDF-2, CDF-5) header front to back and
// keeps count of where it is.
class ClassicHeader {
 public:
  explicit ClassicHeader(std::FILE* f) : f_(f) {}
  bool ok() const { return ok_; }
  std::uint64_t Position() const { return position_; }

  std::uint64_t Number(int bytes) {
    unsigned char b[8] = {};
    if (!ok_ || std::fread(b, 1, static_cast<std::size_t>(bytes), f_) != static_cast<std::size_t>(bytes)) {
      ok_ = false;
      return 0;
    }
    position_ += static_cast<std::uint64_t>(bytes);
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[i];
    return v;
  }
  // Skips n bytes padded to a multiple of 4.
  void Skip(std::uint64_t n) {
    const std::uint64_t padded = (n + 3) / 4 * 4;
    if (!ok_ || padded > static_cast<std::uint64_t>(LONG_MAX) ||
        std::fseek(f_, static_cast<long>(padded), SEEK_CUR) != 0) {
      ok_ = false;
      return;
    }
    position_ += padded;
  }

 private:
  std::FILE* f_;
  bool ok_ = true;
  std::uint64_t position_ = 0;
};

// Checks the names and attribute values of the classic header at path before the netCDF
// library reads it, which takes both from the file as they are: a name longer than
// NC_MAX_NAME (NC_EMAXNAME) would be copied whole into the NC_MAX_NAME + 1 buffers its callers
// pass, and attribute values said to reach past the end of the file (NC_ETRUNC) are allocated
// in full however large; so are lists longer than the file could hold and headers that run
// past its end, on whose clean-up the library can fault (NC_ETRUNC), and data types the
// format does not have (NC_EBADTYPE). What is no classic header passes: the library judges it.
int CheckClassicHeader(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return NC_NOERR;
  std::uint64_t fileSize = 0;
  if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > 0) fileSize = static_cast<std::uint64_t>(std::ftell(f));
  std::rewind(f);
  ClassicHeader h(f);
  const std::uint64_t magic = h.Number(4);
  const int version = static_cast<int>(magic & 0xFF);
  int result = NC_NOERR;
  auto fail = [&result](int status) {  // the first fault found is the one reported
    if (result == NC_NOERR) result = status;
  };
  if ((magic >> 8) == 0x434446 && (version == 1 || version == 2 || version == 5)) {
    const int count = version == 5 ? 8 : 4;  // element counts, dimension lengths, sizes
    // A data type of the format: CDF-5 adds the unsigned and 64-bit ones to the six of the
    // others. The library divides by the element size of whatever type it reads.
    auto type = [&] {
      const std::uint64_t t = h.Number(4);
      if (h.ok() && (t < 1 || t > (version == 5 ? 11u : 6u))) fail(NC_EBADTYPE);
      return result == NC_NOERR ? t : 0;
    };
    // A list count: each element takes at least 4 bytes of the file.
    auto list = [&] {
      const std::uint64_t n = h.Number(count);
      if (n > fileSize / 4) fail(NC_ETRUNC);
      return result == NC_NOERR ? n : 0;
    };
    auto name = [&] {
      const std::uint64_t n = h.Number(count);
      if (n > NC_MAX_NAME) fail(NC_EMAXNAME);
      h.Skip(n);
    };
    auto attributes = [&] {
      h.Number(4);  // NC_ATTRIBUTE or ABSENT
      for (std::uint64_t n = list(), a = 0; a < n && h.ok() && result == NC_NOERR; ++a) {
        name();
        const std::uint64_t t = type(), values = h.Number(count);
        static constexpr int kSizes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
        if (result != NC_NOERR) break;
        if (values > fileSize) {
          fail(NC_ETRUNC);
          break;
        }
        h.Skip(values * static_cast<std::uint64_t>(kSizes[t]));
        if (h.Position() > fileSize) fail(NC_ETRUNC);
      }
    };
    h.Number(count);  // numrecs
    h.Number(4);      // NC_DIMENSION or ABSENT
    for (std::uint64_t n = list(), d = 0; d < n && h.ok() && result == NC_NOERR; ++d) {
      name();
      h.Number(count);
    }
    if (result == NC_NOERR) attributes();
    if (result == NC_NOERR) h.Number(4);  // NC_VARIABLE or ABSENT
    for (std::uint64_t n = list(), v = 0; v < n && h.ok() && result == NC_NOERR; ++v) {
      name();
      const std::uint64_t dims = list();
      for (std::uint64_t k = 0; k < dims && h.ok(); ++k) h.Number(count);
      attributes();
      type();
      h.Number(count);                 // vsize
      h.Number(version == 1 ? 4 : 8);  // begin
    }
    // A header that runs past the end of the file is damaged; the library's own clean-up after
    // such a header can fault.
    if (!h.ok()) fail(NC_ETRUNC);
  }
  std::fclose(f);
  return result;
}

// A text attribute of a variable (or NC_GLOBAL) of the group ncid.
std::optional<std::string> AttributeText(int ncid, int var, const char* name) {
  nc_type type = NC_NAT;
  std::size_t length = 0;
  if (nc_inq_att(ncid, var, name, &type, &length) != NC_NOERR) return std::nullopt;
  if (type == NC_CHAR) {
    std::string text(length, '\0');
    if (length > 0 && nc_get_att_text(ncid, var, name, text.data()) != NC_NOERR) return std::nullopt;
    // Text attributes are often padded with NULs.
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) text.erase(end);
    return text;
  }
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
  if (const int header = CheckClassicHeader(path); header != NC_NOERR) return header;
  const int status = nc_open(path.c_str(), NC_NOWRITE, &id_);
  open_ = status == NC_NOERR;
  group_ = id_;
  return status;
}

std::vector<NetcdfFile::Group> NetcdfFile::Groups() const {
  std::vector<Group> groups;
  // Depth first: each group is followed by the groups inside it.
  auto visit = [&](auto&& self, int parent, const std::string& path) -> void {
    int n = 0;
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
  std::string trimmed = path;
  while (!trimmed.empty() && trimmed.front() == '/') trimmed.erase(0, 1);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed.empty()) return Group{id_, {}};
  int g = -1;
  if (nc_inq_grp_full_ncid(id_, ("/" + trimmed).c_str(), &g) != NC_NOERR) return std::nullopt;
  return Group{g, trimmed};
}

std::string NetcdfFile::QualifiedName(int var) const {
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
  const auto var = FindVariable(DimensionName(dim));
  if (!var) return std::nullopt;
  const std::vector<int> dims = VariableDims(*var);
  if (dims.size() != 1 || dims[0] != dim) return std::nullopt;
  return var;
}

bool NetcdfFile::HasAttribute(int var, const char* name) const {
  return nc_inq_attid(group_, var, name, nullptr) == NC_NOERR;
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
  if (NetcdfTypeSize(type) == 0) return std::nullopt;
  std::vector<double> values(length);
  if (nc_get_att_double(group_, var, name, values.data()) != NC_NOERR) return std::nullopt;
  return values;
}

std::optional<std::string> NetcdfFile::GlobalText(const std::string& name) const {
  int n = 0;
  if (nc_inq_natts(id_, &n) != NC_NOERR) return std::nullopt;
  for (int i = 0; i < n; ++i) {
    char attName[NC_MAX_NAME + 1] = {};
    if (nc_inq_attname(id_, NC_GLOBAL, i, attName) != NC_NOERR) continue;
    if (strcasecmp(attName, name.c_str()) == 0) return AttributeText(id_, NC_GLOBAL, attName);
  }
  return std::nullopt;
}

std::size_t NetcdfTypeSize(int type) {
  switch (type) {
    case NC_BYTE: case NC_UBYTE: return 1;
    case NC_SHORT: case NC_USHORT: return 2;
    case NC_INT: case NC_UINT: case NC_FLOAT: return 4;
    case NC_DOUBLE: case NC_INT64: case NC_UINT64: return 8;
    default: return 0;
  }
}

}  // namespace zeph::convert
