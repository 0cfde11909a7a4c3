// The image palette every image of a program indexes: its size on the display, the
// colours in use (N), the default grey ramp, the Colors-menu operations, palette files, and
// how it is realised on the emulated 256-colour display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette/device_palette.h"
#include "palette/palette_entry.h"
#include "palette/platform_palette.h"
#include "report/prompt.h"

// What the display tells about its palette. The emulated display: 256 entries, 20 static.
struct DisplayPaletteInfo {
  bool hasDeviceContext = true;
  int paletteSize = DEVICE_PALETTE_SIZE;
  int reservedColors = STATIC_COLOR_COUNT;
};

// The legend's colour bar: 1 pixel wide, one row per available entry; row i holds the device
// index of palette index i.
struct PaletteStrip {
  int width = 1;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The grey levels of the default ramp for n entries on a display with systemSize entries of
// which available are free for the program.
std::vector<std::uint8_t> GreyRampLevels(int n, int systemSize, int available);

// The adjust-RGB step of a percentage: p * 255 / 100, truncated toward zero.
int AdjustRgbStep(int percent);

class ImagePalette {
 public:
  // Sizes the palette for the display, fills it with the grey ramp and builds the strip.
  explicit ImagePalette(const DisplayPaletteInfo& display = {});

  int SystemPaletteSize() const { return systemSize_; }
  int AvailableEntries() const { return available_; }
  int ColorCount() const { return count_; }  // N
  bool GreyScaleCurrent() const { return greyScaleCurrent_; }

  // The palette block: AvailableEntries() entries, of which the first N are in use.
  const std::vector<PaletteEntry>& Entries() const { return block_; }

  // N = min(n, available entries), at least 1.
  void SetColorCount(int n);

  // Puts the default ramp in unless it is current already; logs "Set default grey-scale
  // palette with %d colors". Returns whether the ramp was rebuilt.
  bool SetGreyScale(Reporter& reporter);
  // Logs "Invert Palette" and reverses the order of entries 0..N-1.
  void InvertColors(Reporter& reporter);
  // Logs "Negative Palette" and replaces each of red, green, blue by 255 minus it.
  void NegativeColors(Reporter& reporter);
  // The arithmetic of "Adjust RGB...": adds each percentage's step to red, green and blue of
  // entries 0..N-1, clamped to 0..255. Returns false (nothing done) when all three are 0.
  bool AdjustRgbEntries(int redPercent, int greenPercent, int bluePercent);

  // Loads a palette file; with a reporter the outcome is logged or shown, otherwise silent.
  bool LoadPaletteFile(Reporter* reporter, const std::string& fileName);
  // Saves entries 0..N-1 after the overwrite question (caption "ZEPH Save Palette").
  bool SavePaletteFile(Reporter& reporter, const std::string& fileName);

  // The colour of entry index, clamped to 0..N-1.
  RgbColor PaletteColor(int index) const;

  // Marks the coming palette change as the program's own and copies entries 0..N-1 into the
  // platform palette.
  void ApplyPaletteEntries();
  // Copies entries 0..N-1 back from the platform palette (after the palette editor).
  void ReadBackPaletteEntries();

  PlatformPalette& Platform() { return platform_; }
  const PlatformPalette& Platform() const { return platform_; }
  // The device palette with the platform palette's first N entries realised.
  DevicePalette Device() const;
  const PaletteStrip& Strip() const { return strip_; }

  // Realisation. The system palette changed (byMainFrame: the main frame caused it).
  void SystemPaletteChanged(bool byMainFrame);
  // The main frame is about to become active: realises when another program changed the
  // system palette, and returns whether it did.
  bool RealiseOnActivation();
  bool OwnChange() const { return ownChange_; }
  bool MustRealise() const { return mustRealise_; }

 private:
  void BuildGreyRamp();
  void ApplyChanged();  // applies the entries; they are no longer the grey ramp

  int systemSize_ = DEVICE_PALETTE_SIZE;
  int available_ = DEVICE_AVAILABLE_ENTRIES;
  int count_ = 0;
  bool greyScaleCurrent_ = false;
  bool ownChange_ = false;
  bool mustRealise_ = false;
  std::vector<PaletteEntry> block_;
  PlatformPalette platform_;
  PaletteStrip strip_;
};
