/*
 * Reads and writes headerless 3-byte RGB palette files through C stdio, and fits a file's colours
 * into the palette's N entries. Each reader and writer failure comes back as a PaletteFileResult;
 * MergePaletteColors then works on the colours that the reader returned.
 */
#include "palette/palette_file.h"

#include <cstdio>

PaletteFileResult ReadPaletteColors(const std::string& fileName, std::vector<RgbColor>& colors) {
  colors.clear();
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return PaletteFileResult::CannotOpen;
  unsigned char rgb[3];
  while (static_cast<int>(colors.size()) < PALETTE_FILE_MAX_COLORS && std::fread(rgb, 1, 3, f) == 3)
    colors.push_back({rgb[0], rgb[1], rgb[2]});
  std::fclose(f);
  return colors.empty() ? PaletteFileResult::NoColor : PaletteFileResult::Ok;
}

PaletteFileResult WritePaletteColors(const std::string& fileName, const PaletteEntry* entries, int count) {
  std::FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return PaletteFileResult::CannotCreate;
  bool ok = true;
  for (int k = 0; k < count && ok; ++k) {
    const unsigned char rgb[3] = {entries[k].red, entries[k].green, entries[k].blue};
    ok = std::fwrite(rgb, 1, 3, f) == 3;
  }
  // A buffered write can fail only when it reaches the disk: the close counts too.
  ok = (std::fclose(f) == 0) && ok;
  return ok ? PaletteFileResult::Ok : PaletteFileResult::WriteFailed;
}

void MergePaletteColors(std::vector<RgbColor> colors, int n, PaletteEntry* entries) {
  const int i = static_cast<int>(colors.size());
  if (i == 0 || n <= 0) return;
  if (n > i) n = i;
  int surplus = i - n;
  int interval = 0;
  if (surplus > 0) {
    // Example: 6 colours into 4 entries gives surplus 2 and interval 2. At f 1, colour 2 becomes
    // avg(c1,c2); at f 3, colour 4 becomes avg(c3,c4). The result is c0, avg(c1,c2), avg(c3,c4),
    // c5.
    interval = (i - 2) / surplus;
    if (interval < 1) interval = 1;  // more surplus than room to spread it: merge each in turn
  } else {
    surplus = 0;
  }
  // The ends survive unchanged, even where a merge reaches into the last colour.
  const RgbColor first = colors[0];
  const RgbColor last = colors[i - 1];
  int f = 1;
  int t = 1;
  while (t < n) {
    if (surplus == 0 || (f - 1) % interval != 0 || f + 1 >= i) {
      entries[t++] = MakeEntry(colors[f]);
    } else {
      RgbColor& next = colors[f + 1];
      next.red = static_cast<std::uint8_t>((colors[f].red + next.red) / 2);
      next.green = static_cast<std::uint8_t>((colors[f].green + next.green) / 2);
      next.blue = static_cast<std::uint8_t>((colors[f].blue + next.blue) / 2);
      --surplus;
    }
    // f stops at the last colour, so once the colours run out the last one is repeated instead of
    // being read past the end.
    if (f < i - 1) ++f;
  }
  // With n = 1 the loop does not run, and the single entry ends as the last colour.
  entries[0] = MakeEntry(first);
  entries[n - 1] = MakeEntry(last);
}
