// Where a conversion writes: a temporary name in the output's folder while the file is being
// written, renamed to the asked-for name only when everything succeeded, removed otherwise.
//
// The library takes file names of at most HVX_PATH_MAX characters and upper-cases them. The
// temporary file is therefore named in upper case, and the folder is reached through the
// process's descriptor of it (/proc/self/fd/N) when the system offers one, so that neither the
// folder's length nor the case of its name matters.
#pragma once

#include <string>

class OutputFiles {
 public:
  OutputFiles() = default;
  ~OutputFiles();  // discards what was not committed
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Prepares writing `path` (".hvx" is added unless the name ends in it, in any case): opens the
  // folder, reserves a temporary name in it and proves that files can be created there. False
  // with the reason in `error`.
  bool Prepare(const std::string& path, std::string& error);

  // The name to hand to OP_CREATE (no extension).
  const std::string& LibraryName() const { return libraryName_; }
  // The main file's final path.
  const std::string& FinalPath() const { return finalPath_; }

  // Moves the main file and the value files of `valueFiles` zVariables (multi-file form) to
  // their final names, the main file last. False with the reason in `error`; then nothing of
  // the new file is left.
  bool Commit(int valueFiles, std::string& error);
  // Removes the temporary main file and the value files of `valueFiles` zVariables.
  void Discard(int valueFiles);

 private:
  int folder_ = -1;         // descriptor of the output folder
  std::string folderText_;  // the folder as the user named it, for messages
  std::string tempName_;    // e.g. ".NC2HVX-1A2B3C4D"
  std::string libraryName_;
  std::string finalPath_;  // folder/stem.hvx
  std::string finalStem_;  // stem, as given
  bool upperExtension_ = false;
  bool committed_ = true;  // nothing to discard before Prepare
  int valueFiles_ = 0;
};
