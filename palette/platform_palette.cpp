/*
 * Copies whole ranges into or out of the fixed-size entry vector; a null pointer or any range not
 * wholly inside gives 0 and copies nothing.
 */
#include "palette/platform_palette.h"

#include <algorithm>

int PlatformPalette::GetEntries(int start, int count, PaletteEntry* out) const {
  if (!out || start < 0 || count <= 0 || start > Size() - count) return 0;
  std::copy_n(entries_.begin() + start, count, out);
  return count;
}

int PlatformPalette::SetEntries(int start, int count, const PaletteEntry* in) {
  if (!in || start < 0 || count <= 0 || start > Size() - count) return 0;
  std::copy_n(in, count, entries_.begin() + start);
  return count;
}
