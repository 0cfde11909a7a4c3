/*
 * Finds the program's own file name, either from a name set by SetProgramFileName or from the
 * /proc/self/exe link, and builds from it the names of files that sit in the same folder.
 */
#include "shell/model/program_path.h"

#include <unistd.h>

#include <vector>

namespace {
std::string g_programFileName;  // empty: the running executable
}  // namespace

std::string ProgramFileName() {
  if (!g_programFileName.empty()) return g_programFileName;
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink writes no terminator, so the string is built from n bytes; on failure the empty name
  // makes ProgramFilePath return name alone.
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

void SetProgramFileName(std::string name) { g_programFileName = std::move(name); }

std::string ProgramFilePath(std::string_view name) {
  std::string path = ProgramFileName();
  // Either separator counts, so "/opt/zeph/zeph" with "ZEPH.LOG" gives "/opt/zeph/ZEPH.LOG".
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return std::string(name);
  path.resize(slash + 1);
  path += name;
  return path;
}
