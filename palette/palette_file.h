// Binary palette files (".pal"): a headerless sequence of 3-byte colours, red, green, blue.
// A file holds 1 to 256 colours; a reader takes at most 256 complete colours and ignores the
// rest, a trailing incomplete colour included.
#pragma once

#include <string>
#include <vector>

#include "palette/palette_entry.h"

inline constexpr int PALETTE_FILE_MAX_COLORS = 256;

enum class PaletteFileResult {
  Ok,
  CannotOpen,    // not opened for reading
  NoColor,       // not one complete colour
  CannotCreate,  // not created for writing
  WriteFailed,   // a write (or the final flush) failed
};

// Reads the colours of a palette file into colors (replacing its contents).
PaletteFileResult ReadPaletteColors(const std::string& fileName, std::vector<RgbColor>& colors);

// Writes count entries as 3 bytes each, creating or truncating the file.
PaletteFileResult WritePaletteColors(const std::string& fileName, const PaletteEntry* entries, int count);

// Fits the colors of a file into n palette entries (n <= colors.size()): surplus colours are
// averaged pairwise into their successors at an even spread; the first and last colours
// always survive unchanged. Every entry gets the no-collapse flag.
void MergePaletteColors(std::vector<RgbColor> colors, int n, PaletteEntry* entries);
