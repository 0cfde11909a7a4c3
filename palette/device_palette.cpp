/*
 * Builds the emulated display's 256-entry palette: StaticColor places the fixed colours at both
 * ends, and BuildDevicePalette fills the gap from image palette entries.
 */
#include "palette/device_palette.h"

#include <algorithm>

namespace {
// Device indices 0-9, then 246-255.
constexpr RgbColor STATIC[STATIC_COLOR_COUNT] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},
    {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
    {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
constexpr int HIGH_STATIC_START = DEVICE_PALETTE_SIZE - STATIC_COLOR_COUNT / 2;  // 246
}  // namespace

RgbColor StaticColor(int deviceIndex) {
  if (deviceIndex >= 0 && deviceIndex < STATIC_COLOR_COUNT / 2) return STATIC[deviceIndex];
  // Indices 246–255 use the table's second half; 247 reads STATIC[11].
  if (deviceIndex >= HIGH_STATIC_START && deviceIndex < DEVICE_PALETTE_SIZE)
    return STATIC[deviceIndex - HIGH_STATIC_START + STATIC_COLOR_COUNT / 2];
  return {};
}

DevicePalette BuildDevicePalette(const PaletteEntry* entries, int count) {
  DevicePalette palette{};
  for (int i = 0; i < DEVICE_PALETTE_SIZE; ++i) palette[i] = StaticColor(i);
  count = std::clamp(count, 0, DEVICE_AVAILABLE_ENTRIES);
  // With no entries, only the static colours are set and the gap stays black.
  if (!entries) count = 0;
  // Entry i goes to index i + 10, matching AsIsPixelValue.
  for (int i = 0; i < count; ++i) palette[i + DATA_PIXEL_OFFSET] = entries[i].Color();
  return palette;
}
