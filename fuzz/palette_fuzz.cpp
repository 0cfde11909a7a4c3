// Palette files and the palette text converters on fuzzed bytes. The first byte picks the
// number of palette entries the colours are merged into; the rest is the file. It is loaded
// into an image palette, merged on its own, turned from text into a binary palette by mkcmap
// and listed by lscmap (as given and as mkcmap wrote it).
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "palette/image_palette.h"
#include "palette/palette_file.h"

// The converters' own main functions (fuzz/palette_converters.cpp).
int MkcmapMain(int argc, char* argv[]);
int LscmapMain(int argc, char* argv[]);

namespace {

// Runs a converter in the work folder, where mkcmap writes its output.
void RunInWorkDir(int (*program)(int, char**), std::vector<std::string> args) {
  static const std::string home = [] {
    char buffer[PATH_MAX];
    return std::string(getcwd(buffer, sizeof buffer) ? buffer : ".");
  }();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (chdir(WorkDir().c_str()) != 0) std::abort();
  program(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  if (chdir(home.c_str()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The converters print every colour; the fuzzer's own output goes to stderr.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  const int entries = 1 + in.Byte();  // 1 .. 256
  const std::string file = WorkPath("IN.TXT");
  WriteBytes(file, in.Data(), in.Left());

  ImagePalette palette;
  palette.LoadPaletteFile(nullptr, file);

  std::vector<RgbColor> colors;
  if (ReadPaletteColors(file, colors) == PaletteFileResult::Ok) {
    std::vector<PaletteEntry> merged(PALETTE_FILE_MAX_COLORS);
    MergePaletteColors(colors, std::min(entries, static_cast<int>(colors.size())), merged.data());
  }

  RunInWorkDir(MkcmapMain, {"mkcmap", "IN.TXT"});
  RunInWorkDir(LscmapMain, {"lscmap", "-i", "IN.TXT", "IN.pal"});
  std::remove(WorkPath("IN.pal").c_str());
  ClearWorkDir();
  return 0;
}
