// Builds an HvxFile descriptor in memory, without any file behind it, for tests of the
// request interface and the selection state.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "descriptors.h"

// A test double of the library's internals, so in its namespace.
namespace hvx {

// Owns an in-memory descriptor registered as a live handle; unregisters it on destruction.
class MemoryFile {
 public:
  // rDims: the sizes of every rVariable dimension.
  explicit MemoryFile(std::initializer_list<std::int32_t> rDims = {}, bool rowMajor = true);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  HvxId id() { return file_.get(); }
  HvxFile& file() { return *file_; }

  // Adds a variable of REAL4 values; varys holds the dimension variances (-1 or 0).
  HvxVariable& AddRVariable(const std::string& name, std::initializer_list<std::int32_t> varys);
  HvxVariable& AddZVariable(const std::string& name, std::initializer_list<std::int32_t> sizes,
                            std::initializer_list<std::int32_t> varys);
  HvxAttribute& AddAttribute(const std::string& name, std::int32_t scope);
  // Adds an entry of one INT4 element to the attribute's g/r or z chain.
  void AddEntry(HvxAttribute& a, bool zChain, std::int32_t number);

  // Recomputes the views and resets the selection, as opening a file does.
  void Finish();

 private:
  std::unique_ptr<HvxFile> file_;
};

}  // namespace hvx
