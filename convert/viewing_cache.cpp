/*
 * Recognises netCDF inputs by their content and keeps one converted HVX file per input state in a
 * cache folder. ConvertForViewing canonicalises the input, builds a state string from its size,
 * modification time and CONVERTER_VERSION, and hashes the path and the state into the file name,
 * so a change to any of them gives a new name. On a miss it converts in a child process, then
 * removes the files named for earlier states of the same path.
 */
#include "convert/viewing_cache.h"

#include <netcdf.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "convert/isolated_conversion.h"
#include "convert/netcdf_file.h"
#include "convert/zarr_store.h"

namespace {

namespace fs = std::filesystem;

// Raised whenever the converter's output changes, so that older conversions are redone.
constexpr std::uint64_t CONVERTER_VERSION = 2;

bool HasSignature(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char head[8] = {};
  in.read(head, sizeof head);
  if (in.gcount() >= 4 && std::memcmp(head, "CDF", 3) == 0 && (head[3] == 1 || head[3] == 2 || head[3] == 5))
    return true;
  // HDF5 puts its signature at 0, 512, 1024, 2048 ... (after a user block).
  static const char HDF5_SIGNATURE[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
  // Offsets tried are 0, 512, 1024 and so on up to 2^20. A short read means the file ends before
  // this offset, so no later offset can hold the signature either.
  for (std::streamoff at = 0; at <= (1 << 20); at = at == 0 ? 512 : at * 2) {
    // An earlier read that reached the end sets the stream's fail state, and seekg does nothing
    // until it is cleared.
    in.clear();
    in.seekg(at);
    char sig[8] = {};
    in.read(sig, sizeof sig);
    if (in.gcount() < 8) return false;
    if (std::memcmp(sig, HDF5_SIGNATURE, 8) == 0) return true;
  }
  return false;
}

// Passing a hash as the second argument continues from it, which lets the state's hash depend on
// the key as well.
std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash = 1469598103934665603ULL) {
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Only the low 32 bits are kept, giving 8 hex digits: 0x123456789abcdef0 becomes "9abcdef0".
std::string Hex8(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(v & 0xffffffffULL));
  return text;
}

// The input's name reduced to a short, plain lower-case stem.
std::string Stem(const std::string& path) {
  // For example, "My File.nc" gives "my_file". The stem stops at 24 characters, and an empty
  // result becomes "netcdf".
  std::string name = fs::path(path).stem().string();
  std::string stem;
  for (const unsigned char c : name) {
    if (stem.size() == 24) break;
    stem += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  }
  return stem.empty() ? "netcdf" : stem;
}

// The size and modification time that stand for the input's state: a Zarr store's are the
// sum of its files' sizes and the latest of their times, as writing into a store changes the
// files in it, not the folder.
void InputState(const fs::path& input, const struct stat& st, std::int64_t& size, struct timespec& time) {
  size = st.st_size;
  time = st.st_mtim;
  if (!S_ISDIR(st.st_mode)) return;
  size = 0;
  std::error_code ec;
  // An iteration error ends the walk quietly, and the sums gathered so far still stand for the
  // state.
  for (fs::recursive_directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat f;
    if (::stat(it->path().c_str(), &f) != 0 || !S_ISREG(f.st_mode)) continue;
    size += f.st_size;
    if (f.st_mtim.tv_sec > time.tv_sec || (f.st_mtim.tv_sec == time.tv_sec && f.st_mtim.tv_nsec > time.tv_nsec))
      time = f.st_mtim;
  }
}

}  // namespace

bool IsNetcdfFile(const std::string& path) {
  if (IsZarrStore(path)) return true;
  if (!HasSignature(path)) return false;
  NetcdfFile file;
  return file.Open(path) == NC_NOERR;
}

std::string NotAnHvxFileReason(const std::string& path) {
  std::error_code ec;
  // Paths that name no regular file give "", as the header promises.
  if (!fs::is_regular_file(path, ec)) return {};
  if (HasSignature(path)) {
    NetcdfFile file;
    const int status = file.Open(path);
    if (status != NC_NOERR) return path + " is a damaged netCDF file: " + NetcdfError(status);
  }
  return path + " is neither an HVX file nor a netCDF file";
}

ViewingConversion ConvertForViewing(const std::string& input, const std::string& cacheFolder,
                                    ConversionListener* listener) {
  ViewingConversion out;
  std::error_code ec;
  const fs::path source = fs::canonical(input, ec);
  struct stat st;
  if (ec || ::stat(source.c_str(), &st) != 0) {
    out.error = "cannot read " + input + ": " + (ec ? ec.message() : std::strerror(errno));
    return out;
  }
  if (!fs::is_directory(cacheFolder, ec) && !fs::create_directories(cacheFolder, ec)) {
    out.error = "cannot create the cache folder " + cacheFolder + ": " + ec.message();
    return out;
  }

  const std::string key = source.string();
  std::int64_t size = 0;
  struct timespec time = {};
  InputState(source, st, size, time);
  const std::string state = std::to_string(size) + "/" + std::to_string(time.tv_sec) + "." +
                            std::to_string(time.tv_nsec) + "/" + std::to_string(CONVERTER_VERSION);
  // Every name is the prefix, then 8 hex digits of the state's hash, then ".hvx". So all states of
  // one path share the prefix and the same length, which the cleanup below relies on.
  const std::string prefix = Stem(key) + "-" + Hex8(Fnv1a(key));
  const std::string name = prefix + Hex8(Fnv1a(state, Fnv1a(key))) + ".hvx";
  const fs::path target = fs::path(cacheFolder) / name;
  out.hvxPath = target.string();

  // Any existing file under this name is returned as it is. Its content is not checked.
  if (fs::is_regular_file(target, ec)) {
    out.ok = true;
    out.reused = true;
    return out;
  }
  ConversionOptions options;
  out.conversion = ConvertInChildProcess(key, out.hvxPath, options, listener);
  if (!out.conversion.ok) {
    out.error = out.conversion.error;
    return out;
  }
  out.ok = true;
  // Conversions of earlier states of the same input are of no more use.
  for (const auto& entry : fs::directory_iterator(cacheFolder, ec)) {
    const std::string other = entry.path().filename().string();
    if (other != name && other.size() == name.size() && other.compare(0, prefix.size(), prefix) == 0 &&
        other.compare(other.size() - 4, 4, ".hvx") == 0) {
      fs::remove(entry.path(), ec);
    }
  }
  return out;
}

std::string DefaultCacheFolder() {
  // XDG_CACHE_HOME counts only when it is absolute. A relative or empty value falls through to
  // HOME.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/zeph/netcdf";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/zeph/netcdf";
  return {};
}
