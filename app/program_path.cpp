/*
 * Finds the running executable through /proc/self/exe and builds every program path from its
 * folder. Shipped data is looked for beside the executable, then in ../share/zeph relative to it.
 * The status log goes beside the executable unless that place is not writable and a state folder
 * is known. Filesystem checks use the error_code overloads, so a failing check reads as "absent"
 * instead of throwing.
 */
#include "app/program_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view STATUS_LOG_NAME = "ZEPH.LOG";

bool Exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload never throws; an error such as a denied permission gives false, the
  // same as a missing file.
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::string ProgramFileName() {
  std::vector<char> buf(4096);
  // readlink writes no terminator, so the string is built from the n bytes it reports; one byte of
  // the buffer is held back.
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string ProgramFilePath(std::string_view programFile, std::string_view name) {
  const std::size_t slash = programFile.find_last_of("/\\");
  if (slash == std::string_view::npos) return std::string(name);
  // The separator is kept: "/opt/zeph/bin/zeph" with "X" gives "/opt/zeph/bin/X".
  std::string path(programFile.substr(0, slash + 1));
  path += name;
  return path;
}

std::string ProgramDataPath(std::string_view programFile, std::string_view name) {
  std::string beside = ProgramFilePath(programFile, name);
  if (Exists(beside)) return beside;
  // The folder part ends in a slash, so "/opt/bin/zeph" gives "/opt/bin/../share/zeph/", and name
  // is appended after that.
  std::string shared = ProgramFilePath(programFile, "../share/zeph/");
  shared += name;
  if (Exists(shared)) return shared;
  return beside;
}

std::string StateFolder(const char* xdgStateHome, const char* home) {
  // A relative XDG_STATE_HOME is ignored, falling through to HOME.
  if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/zeph";
  if (home && home[0] != '\0') return std::string(home) + "/.local/state/zeph";
  return {};
}

bool FileWritable(const std::string& path) {
  if (Exists(path)) return access(path.c_str(), W_OK) == 0;
  // An empty name leaves the folder with its trailing slash. A bare file name gives "", which
  // becomes the current folder. Creating a file needs write and search rights on the folder.
  std::string folder = ProgramFilePath(path, "");
  if (folder.empty()) folder = ".";
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string StatusLogPath(std::string_view programFile, const std::function<bool(const std::string&)>& writable,
                          const std::string& stateFolder) {
  std::string beside = ProgramFilePath(programFile, STATUS_LOG_NAME);
  // With no state folder there is nowhere else to go, so the beside path is used without calling
  // writable.
  if (stateFolder.empty() || writable(beside)) return beside;
  std::error_code ec;
  // A failure to create the folder is ignored here; opening the log there then fails.
  std::filesystem::create_directories(stateFolder, ec);
  return stateFolder + "/" + std::string(STATUS_LOG_NAME);
}

std::string StatusLogPath(std::string_view programFile) {
  return StatusLogPath(programFile, FileWritable, StateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
}
