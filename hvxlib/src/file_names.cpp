// Name normalisation and case-insensitive path resolution; see file_names.h.
#include "file_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace hvx {
namespace {

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// ".HVX;" followed by one or more digits and nothing else, at the end of the name.
bool EndsWithVersionSuffix(const std::string& s) {
  std::size_t i = s.size();
  while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
  if (i == s.size()) return false;
  return EndsWith(s.substr(0, i), ".HVX;");
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` exactly or, failing that, case-insensitively (the
// smallest such name, so that the choice does not depend on the directory order).
bool MatchEntry(const std::string& folder, const std::string& name, std::string& match) {
  if (Exists(folder.empty() ? name : folder + name)) {
    match = name;
    return true;
  }
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    if (::strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (!found || match.compare(e->d_name) > 0) match = e->d_name;
    found = true;
  }
  ::closedir(dir);
  return found;
}

// The parts between the slashes, empty ones kept ("/a/" gives "", "a", "").
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::istringstream in(path);
  for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
  if (path.empty() || path.back() == '/') parts.emplace_back();  // getline drops a last empty part
  return parts;
}

// Resolves the components [0, count) of the path into `out` (ending in '/' unless empty).
bool ResolveComponents(const std::string& path, std::size_t count, std::string& out) {
  const std::vector<std::string> parts = SplitPath(path);
  out.clear();
  if (!path.empty() && path[0] == '/') out = "/";
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string name = part;
    if (part != "." && part != ".." && !MatchEntry(out, part, name)) return false;
    out += name;
    if (i + 1 < count) out += '/';
  }
  return true;
}

}  // namespace

HvxStatus NormaliseHvxName(const char* name, std::string& kept) {
  HvxStatus status = HVX_OK;
  const std::size_t length = strnlen(name, HVX_PATH_MAX + 1);
  std::string s(name, length > HVX_PATH_MAX ? HVX_PATH_MAX : length);
  if (length > HVX_PATH_MAX) status = HVX_NAME_TRUNC;

  while (!s.empty() && s.back() == ' ') s.pop_back();
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  if (s.empty()) return BAD_HVX_NAME;
  for (const char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u > 126) return BAD_HVX_NAME;
  }
  if (EndsWith(s, ".HVX") || EndsWithVersionSuffix(s)) return BAD_HVX_NAME;
  kept = std::move(s);
  return status;
}

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

bool ResolveExistingPath(const std::string& path, std::string& resolved) {
  if (path.empty()) return false;
  const std::size_t count = SplitPath(path).size();
  std::string out;
  if (!ResolveComponents(path, count, out)) return false;
  resolved = std::move(out);
  return true;
}

bool ResolveNewPath(const std::string& path, std::string& resolved) {
  if (path.empty()) return false;
  const std::vector<std::string> parts = SplitPath(path);
  std::string folder;
  if (parts.size() > 1 && !ResolveComponents(path, parts.size() - 1, folder)) return false;
  if (parts.size() > 1) {
    if (folder.empty() || folder.back() != '/') folder += '/';
  }
  resolved = folder + parts.back();
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace hvx
