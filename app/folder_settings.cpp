/*
 * Maps a section index to its profile section name, and reads or writes the folder and file
 * pattern a file dialog starts from. Reading normalises the stored folder and clips the pattern;
 * writing splits a chosen path into folder and extension.
 */
#include "app/folder_settings.h"

namespace {
// Five characters fit a star, a dot and a three-letter extension, such as "*.hvx".
constexpr std::size_t EXTENSION_LENGTH = 5;
}  // namespace

const char* FolderSectionName(int section) {
  switch (section) {
    case SECTION_DATA: return "Data";
    case SECTION_PALETTE: return "Palette";
    case SECTION_BITMAPS: return "Bitmaps";
    // An unknown index falls back to the data section rather than failing.
    default: return "Data";
  }
}

FolderSettings ReadFolderSettings(const ProfileFile& profile, const char* defaultPattern, int section) {
  const char* name = FolderSectionName(section);
  FolderSettings s;
  std::string folder = profile.GetString(name, "Directory", ".");
  const std::size_t n = folder.size();
  if (n == 0) {
    folder.assign(1, '.');
  } else if (n > 1 && (folder[n - 1] == '\\' || folder[n - 1] == '/') && folder[n - 2] != ':') {
    folder.resize(n - 1);
  }
  s.folder = std::move(folder);
  s.pattern = profile.GetString(name, "Extension", defaultPattern ? defaultPattern : "*");
  if (s.pattern.size() > EXTENSION_LENGTH) s.pattern.resize(EXTENSION_LENGTH);
  // Drops the pattern's first character: "*.pal" gives ".pal", and a bare "*" gives an empty
  // extension.
  s.defaultExtension = s.pattern.empty() ? std::string() : s.pattern.substr(1);
  return s;
}

bool WriteFolderSettings(ProfileFile& profile, const std::string& path, int section) {
  const std::size_t slash = path.find_last_of("/\\");
  // The drive (when the name has one) and the folder, up to and including the separator.
  std::string folder;
  std::size_t nameStart = 0;
  if (slash != std::string::npos) {
    folder = path.substr(0, slash + 1);
    nameStart = slash + 1;
  } else if (path.size() >= 2 && path[1] == ':') {
    folder = path.substr(0, 2);
    nameStart = 2;
  }
  const std::string fileName = path.substr(nameStart);
  const std::size_t dot = fileName.rfind('.');
  // The extension keeps its dot; a name without one stores the pattern "*".
  const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
  const char* name = FolderSectionName(section);
  // Both values are written before the results are combined, so a failed first write does not skip
  // the second.
  const bool a = profile.WriteString(name, "Directory", folder);
  std::string pattern = "*";
  pattern += extension;
  const bool b = profile.WriteString(name, "Extension", pattern);
  return a && b;
}

std::string ReadDefaultPaletteName(const ProfileFile& profile) { return profile.GetString("Palette", "Default", ""); }

bool ReadDrawDimensions(const ProfileFile& profile, bool currentValue) {
  return profile.GetInt("View", "DrawDims", currentValue ? 1 : 0) != 0;
}

bool ReadMaskFill(const ProfileFile& profile, bool currentValue) {
  return profile.GetInt("View", "MaskFill", currentValue ? 1 : 0) != 0;
}

bool WriteMaskFill(ProfileFile& profile, bool on) { return profile.WriteString("View", "MaskFill", on ? "1" : "0"); }
