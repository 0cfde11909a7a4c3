/*
 * Reads and writes a settings file of "[section]" and "key=value" lines. Every call rereads the
 * whole file through ReadLines, so nothing is cached and edits by others are seen. Find scans for
 * the first matching key inside any matching section; WriteString rewrites the lines in memory,
 * then replaces the file through a temporary copy. GetString and GetInt build on Find.
 */
#include "app/profile_file.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A missing or unreadable file gives no lines; a trailing carriage return is dropped so CRLF files
// read alike.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The name is the trimmed text up to the first ']'; anything after it is ignored.
  return Trim(line.substr(1, close - 1));
}

// The key and value of a "key=value" line.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return false;
  // Splits at the first '='; a value may itself hold '=' signs.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return true;
}

}  // namespace

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const std::string& line : ReadLines(path_)) {
    if (const auto name = SectionName(line)) {
      // Each section line resets inSection, so a repeated section name is searched again later in
      // the file.
      inSection = SameName(*name, section);
      continue;
    }
    std::string_view k, v;
    if (inSection && KeyValue(line, k, v) && SameName(k, key)) return std::string(v);
  }
  return std::nullopt;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  return Find(section, key).value_or(std::string(defaultValue));
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const std::optional<std::string> v = Find(section, key);
  if (!v) return defaultValue;
  long long n = 0;
  std::size_t i = 0;
  const bool negative = !v->empty() && (*v)[0] == '-';
  if (negative) ++i;
  // Digits stop being read once n reaches 2^40, so n cannot overflow; "12abc" gives 12, "-" or
  // "abc" gives 0, and a value outside the int range gives 0.
  for (; i < v->size() && std::isdigit(static_cast<unsigned char>((*v)[i])) && n < 1LL << 40; ++i)
    n = n * 10 + ((*v)[i] - '0');
  if (negative) n = -n;
  if (n > INT32_MAX || n < INT32_MIN) return 0;
  return static_cast<int>(n);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::vector<std::string> lines = ReadLines(path_);
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  std::ptrdiff_t sectionEnd = -1;  // line after the last non-empty line of the section
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (const auto name = SectionName(lines[i])) {
      inSection = SameName(*name, section);
      // Only the last matching section gets the new key when several share the name and none holds
      // it.
      if (inSection) sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
      continue;
    }
    if (!inSection) continue;
    std::string_view k, v;
    if (KeyValue(lines[i], k, v) && SameName(k, key)) {
      lines[i] = entry;
      done = true;
    } else if (!Trim(lines[i]).empty()) {
      // The insert point follows the last non-blank line, so blank lines separating sections stay
      // after the new entry.
      sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
    }
  }
  if (!done) {
    if (sectionEnd >= 0) {
      lines.insert(lines.begin() + sectionEnd, entry);
    } else {
      // A blank line is added to separate the new section unless the file already ends with one.
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + std::string(section) + "]");
      lines.push_back(entry);
    }
  }
  std::error_code ec;
  const std::filesystem::path target(path_);
  // Errors creating the folder are ignored here; they surface as a failed write below.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Written beside the file and renamed over it, so that a failed write loses nothing.
  const std::string temp = path_ + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // Lines are written with CRLF endings whatever the file had.
    for (const std::string& line : lines) out << line << "\r\n";
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::string DefaultProfilePath() {
  // ZEPH_INI wins when set and non-empty; then XDG_CONFIG_HOME, then HOME/.config, then the
  // current folder.
  if (const char* env = std::getenv("ZEPH_INI"); env && *env) return env;
  std::string folder;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.config";
  } else {
    folder = ".";
  }
  return folder + "/zeph/ZEPH.INI";
}
