#include "app/shipped_palettes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/program_path.h"

namespace {

std::filesystem::path PaletteFolder(const std::string& programFile) { return ProgramDataPath(programFile, "palettes"); }

}  // namespace

std::string ShippedPaletteFolder(const std::string& programFile) { return PaletteFolder(programFile).string(); }

std::vector<std::string> ShippedPaletteNames(const std::string& programFile) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(PaletteFolder(programFile), ec)) {
    if (entry.path().extension() == ".pal" && entry.is_regular_file(ec)) names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> ResolvePaletteFile(const std::string& programFile, const std::string& nameOrFile) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(nameOrFile, ec)) return nameOrFile;
  if (nameOrFile.empty()) return std::nullopt;
  // A name with a folder or an extension names a file, existing or not (opening it then says
  // what is wrong); a shipped palette is named by a plain name.
  if (nameOrFile.find_first_of("/\\.") != std::string::npos) return nameOrFile;
  const std::filesystem::path shipped = PaletteFolder(programFile) / (nameOrFile + ".pal");
  if (std::filesystem::is_regular_file(shipped, ec)) return shipped.string();
  return std::nullopt;
}
