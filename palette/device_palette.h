// The emulated 256-colour display: its 256-entry palette with the 20 static colours at 0-9
// and 246-255, and the image palette realised in between. Image bitmaps hold device indices;
// showing a bitmap maps each index through this palette.
#pragma once

#include <array>
#include <cstdint>

#include "palette/palette_entry.h"

inline constexpr int DEVICE_PALETTE_SIZE = 256;
inline constexpr int STATIC_COLOR_COUNT = 20;
inline constexpr int DEVICE_AVAILABLE_ENTRIES = DEVICE_PALETTE_SIZE - STATIC_COLOR_COUNT;  // 236
// Image palette entry i shows as device index i + DATA_PIXEL_OFFSET.
inline constexpr int DATA_PIXEL_OFFSET = 10;
inline constexpr std::uint8_t DEVICE_INDEX_BLACK = 0;
inline constexpr std::uint8_t DEVICE_INDEX_WHITE = 255;
// Missing data, when shown as missing: the static medium grey (160, 160, 164), which no
// palette change touches.
inline constexpr std::uint8_t DEVICE_INDEX_MISSING = 247;

using DevicePalette = std::array<RgbColor, DEVICE_PALETTE_SIZE>;

// The static colour at device index (0-9, 246-255); black for any other index.
RgbColor StaticColor(int deviceIndex);

// The device palette with entries 0..count-1 realised at indices 10..10+count-1; indices from
// 10 + count to 245 show black. count is limited to 0..236.
DevicePalette BuildDevicePalette(const PaletteEntry* entries, int count);
