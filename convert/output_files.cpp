/*
 * Manages the output's files through a descriptor of its folder, so that every creation, rename
 * and removal happens in the same folder. Prepare must come first: it splits the path, reserves a
 * random upper-case temporary name, and chooses the name given to the HVX library, which then
 * writes under it. Commit or Discard settles the files; Discard and a successful Commit set
 * committed_, so the destructor removes files only when neither happened after Prepare.
 */
#include "convert/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "hvxlib/hvx.h"

namespace {

// upper is set only for exactly ".HVX"; other spellings such as ".Hvx" count as the extension but
// keep upper unchanged.
bool EndsWithHvx(const std::string& name, bool& upper) {
  if (name.size() < 4) return false;
  const std::string ext = name.substr(name.size() - 4);
  if (ext == ".HVX") {
    upper = true;
    return true;
  }
  // OR-ing with 0x20 turns an ASCII capital into its lower case.
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'h' && (ext[2] | 0x20) == 'v' && (ext[3] | 0x20) == 'x';
}

std::string RandomTempName() {
  std::random_device device;
  char text[32];
  // Eight hex digits from random_device after a leading dot, in upper case as the library writes
  // its names.
  std::snprintf(text, sizeof text, ".NC2HVX-%08X", static_cast<unsigned>(device()));
  return text;
}

std::string ValueFileSuffix(int number, bool upper) { return (upper ? ".Z" : ".z") + std::to_string(number); }

}  // namespace

OutputFiles::~OutputFiles() {
  if (!committed_) Discard(valueFiles_);
  if (folder_ >= 0) ::close(folder_);
}

bool OutputFiles::Prepare(const std::string& path, std::string& error) {
  const std::size_t slash = path.rfind('/');
  // "out/run.HVX" gives folder "out", stem "run" and an upper-case extension; "/run" gives folder
  // "/".
  folderText_ = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    error = "no output file name in " + path;
    return false;
  }
  if (EndsWithHvx(name, upperExtension_)) name.resize(name.size() - 4);
  if (name.empty()) {
    error = "no output file name in " + path;
    return false;
  }
  finalStem_ = name;
  finalPath_ =
      (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + name + (upperExtension_ ? ".HVX" : ".hvx");

  folder_ = ::open(folderText_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    error = "cannot write into " + folderText_ + ": " + std::strerror(errno);
    return false;
  }
  // Reserve a temporary name, which also proves that the folder takes new files.
  for (int attempt = 0;; ++attempt) {
    tempName_ = RandomTempName();
    const int fd = ::openat(folder_, (tempName_ + ".HVX").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      ::unlinkat(folder_, (tempName_ + ".HVX").c_str(), 0);
      break;
    }
    if (errno != EEXIST || attempt == 20) {
      error = "cannot write into " + folderText_ + ": " + std::strerror(errno);
      return false;
    }
  }
  // The /proc path is used only when it leads to the same folder (same inode and device);
  // otherwise the folder's own name.
  const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(folder_);
  struct stat a, b;
  if (::stat(viaDescriptor.c_str(), &a) == 0 && ::fstat(folder_, &b) == 0 && a.st_ino == b.st_ino &&
      a.st_dev == b.st_dev) {
    libraryName_ = viaDescriptor + "/" + tempName_;
  } else {
    libraryName_ = folderText_ + "/" + tempName_;
  }
  if (libraryName_.size() > static_cast<std::size_t>(HVX_PATH_MAX)) {
    error = "the output folder's name is too long (at most " + std::to_string(HVX_PATH_MAX - tempName_.size() - 1) +
            " characters): " + folderText_;
    return false;
  }
  committed_ = false;
  return true;
}

// Renames value files from the upper-case temporary ".Z<k>" to the stem with a suffix in the
// requested case; on a failed rename, the files already renamed are removed.
bool OutputFiles::Commit(int valueFiles, std::string& error) {
  valueFiles_ = valueFiles;
  for (int k = 0; k < valueFiles; ++k) {
    const std::string from = tempName_ + ValueFileSuffix(k, true);
    const std::string to = finalStem_ + ValueFileSuffix(k, upperExtension_);
    if (::renameat(folder_, from.c_str(), folder_, to.c_str()) != 0) {
      error = "cannot write " + to + " in " + folderText_ + ": " + std::strerror(errno);
      for (int j = 0; j < k; ++j) ::unlinkat(folder_, (finalStem_ + ValueFileSuffix(j, upperExtension_)).c_str(), 0);
      return false;
    }
  }
  const std::string to = finalStem_ + (upperExtension_ ? ".HVX" : ".hvx");
  if (::renameat(folder_, (tempName_ + ".HVX").c_str(), folder_, to.c_str()) != 0) {
    error = "cannot write " + finalPath_ + ": " + std::strerror(errno);
    for (int j = 0; j < valueFiles; ++j) {
      ::unlinkat(folder_, (finalStem_ + ValueFileSuffix(j, upperExtension_)).c_str(), 0);
    }
    return false;
  }
  committed_ = true;
  return true;
}

void OutputFiles::Discard(int valueFiles) {
  if (folder_ < 0) return;
  ::unlinkat(folder_, (tempName_ + ".HVX").c_str(), 0);
  for (int k = 0; k < valueFiles; ++k) ::unlinkat(folder_, (tempName_ + ValueFileSuffix(k, true)).c_str(), 0);
  committed_ = true;
}
