// The settings of ZEPH.INI: where the user last took a file from, per kind of file, and the
// two start-up options.
#pragma once

#include <string>

#include "app/profile_file.h"

// Section indexes of the folder settings.
enum FolderSection : int {
  SECTION_DATA = 0,     // "Data": HVX files, "*.hvx"
  SECTION_PALETTE = 1,  // "Palette": palette files, "*.pal"
  SECTION_BITMAPS = 2,  // "Bitmaps": bitmap files, "*.bmp"
};

const char* FolderSectionName(int section);

// What a file dialog starts with.
struct FolderSettings {
  std::string folder;            // "." when none was stored
  std::string pattern;           // "*" + extension, e.g. "*.pal"
  std::string defaultExtension;  // the pattern without its first character, e.g. ".pal"
};

// Reads "Directory" (default ".") and "Extension" (at most 5 characters, default
// defaultPattern) of the section of profile. A trailing separator is removed from the folder
// unless the character before it is a colon or it is the root itself.
FolderSettings ReadFolderSettings(const ProfileFile& profile, const char* defaultPattern, int section);

// Stores the folder (with its trailing separator) of the chosen path as "Directory" and "*"
// plus its extension as "Extension" of the section of profile. Returns false when the file
// could not be written.
bool WriteFolderSettings(ProfileFile& profile, const std::string& path, int section);

// "Palette"/"Default": the palette loaded at start-up when longer than one character.
std::string ReadDefaultPaletteName(const ProfileFile& profile);
// "View"/"DrawDims": the "Draw dimensions" option (any number but 0 is on), currentValue when
// absent.
bool ReadDrawDimensions(const ProfileFile& profile, bool currentValue);

// "View"/"MaskFill": show missing values (FILLVAL, NaN) as missing, stored as 0 or 1;
// currentValue when absent. Written back when the user changes the option.
bool ReadMaskFill(const ProfileFile& profile, bool currentValue);
bool WriteMaskFill(ProfileFile& profile, bool on);
