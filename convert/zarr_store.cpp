#include "convert/zarr_store.h"

#include <netcdf.h>
#include <netcdf_filter.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The JSON value of a top-level key of a .zarray as text from its first character on; empty
// when the key is absent.
std::string ValueOf(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return {};
  std::size_t p = json.find(':', at);
  if (p == std::string::npos) return {};
  ++p;
  while (p < json.size() && std::isspace(static_cast<unsigned char>(json[p]))) ++p;
  return json.substr(p);
}

// The codec a "compressor" or "filters" value names: its first "id"; empty for none.
std::string CodecOf(const std::string& value) {
  if (value.empty() || value.rfind("null", 0) == 0 || value.rfind("[]", 0) == 0) return {};
  const std::string id = ValueOf(value, "id");
  if (id.empty() || id[0] != '"') return "an unnamed codec";
  const std::size_t end = id.find('"', 1);
  return end == std::string::npos ? "an unnamed codec" : id.substr(1, end - 1);
}

}  // namespace

bool IsZarrStore(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return false;
  for (const char* marker : {".zgroup", ".zarray", ".zmetadata"}) {
    if (fs::is_regular_file(fs::path(path) / marker, ec)) return true;
  }
  return false;
}

std::string ZarrUrl(const std::string& path) {
  // The library takes the path in the URL as it is (no percent-decoding).
  std::error_code ec;
  return "file://" + fs::absolute(path, ec).lexically_normal().string() + "#mode=nczarr,file";
}

std::optional<std::string> UndecodableZarrCodec(const NetcdfFile& file, const std::string& store, int var) {
  std::size_t filters = 0;
  if (nc_inq_var_filter_ids(file.id(), var, &filters, nullptr) == NC_NOERR && filters > 0) return std::nullopt;
  fs::path folder = fs::path(store);
  if (!file.GroupPath().empty()) folder /= file.GroupPath();
  std::ifstream in(folder / file.VariableName(var) / ".zarray", std::ios::binary);
  if (!in) return std::nullopt;
  const std::string json(std::istreambuf_iterator<char>(in), {});
  for (const char* key : {"compressor", "filters"}) {
    if (std::string codec = CodecOf(ValueOf(json, key)); !codec.empty()) return codec;
  }
  return std::nullopt;
}
