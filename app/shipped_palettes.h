// The palettes shipped with the program: palette files in its "palettes" folder,
// named after their colour tables (viridis, thermal, topography ...).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The shipped palette images are made with while the user has chosen none.
inline constexpr const char* DEFAULT_PALETTE_NAME = "viridis";
// The name that asks for the grey ramp rather than a palette file.
inline constexpr const char* GREY_RAMP_NAME = "grey";

// The folder the shipped palettes lie in.
std::string ShippedPaletteFolder(const std::string& programFile);

// The names of the shipped palettes, sorted.
std::vector<std::string> ShippedPaletteNames(const std::string& programFile);

// The palette file a user means: nameOrFile itself when such a file exists or it is a file
// name (with a folder or an extension), else the shipped palette of that name; nothing when
// a plain name is neither.
std::optional<std::string> ResolvePaletteFile(const std::string& programFile, const std::string& nameOrFile);
