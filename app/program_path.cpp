#include "app/program_path.h"

#include <unistd.h>

#include <vector>

std::string ProgramFileName() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string ProgramFilePath(std::string_view programFile, std::string_view name) {
  const std::size_t slash = programFile.find_last_of("/\\");
  if (slash == std::string_view::npos) return std::string(name);
  std::string path(programFile.substr(0, slash + 1));
  path += name;
  return path;
}
