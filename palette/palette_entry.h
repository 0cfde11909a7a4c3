// One colour, and one entry of a palette: red, green, blue and a flags byte.
#pragma once

#include <cstdint>

struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// Red, green, blue and flags, 4 bytes.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
  RgbColor Color() const { return {red, green, blue}; }
};

// Every entry the program writes carries this flag, so that each gets its own device slot.
inline constexpr std::uint8_t PALETTE_NO_COLLAPSE = 4;

inline PaletteEntry MakeEntry(RgbColor c) { return {c.red, c.green, c.blue, PALETTE_NO_COLLAPSE}; }
