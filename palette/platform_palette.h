// The palette object images are drawn through: a fixed number of entries, read and written in
// ranges. The image palette copies its entries into it; the palette editor writes into it
// directly.
#pragma once

#include <vector>

#include "palette/palette_entry.h"

class PlatformPalette {
 public:
  explicit PlatformPalette(int size = 0) : entries_(size > 0 ? size : 0) {}

  int Size() const { return static_cast<int>(entries_.size()); }
  // Copy count entries from / to start; return the number copied, 0 when the range is not
  // inside the palette.
  int GetEntries(int start, int count, PaletteEntry* out) const;
  int SetEntries(int start, int count, const PaletteEntry* in);

  const PaletteEntry* Data() const { return entries_.data(); }

 private:
  std::vector<PaletteEntry> entries_;
};
