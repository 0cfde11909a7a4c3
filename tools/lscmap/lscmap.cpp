// lscmap: lists binary palette files (3-byte red, green, blue colours, at most 256) as text,
// one "%3d %3d %3d" line per colour, optionally prefixed with the colour's number.
//
// usage: lscmap [-i] filename...

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int MAX_COLORS = 256;

bool IsOption(const char* argument) { return argument[0] == '-'; }

// Only the option's second character is looked at.
bool IsIndexOption(const char* argument) { return IsOption(argument) && argument[1] == 'i'; }

// A folder opens for reading here but holds no palette; treat it as not found.
std::FILE* OpenPalette(const char* name) {
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return nullptr;
  return std::fopen(name, "rb");
}

void ListFile(const char* name, bool withIndex) {
  std::FILE* file = OpenPalette(name);
  if (file == nullptr) {
    std::printf("No matching file: %s\n", name);
    return;
  }
  std::printf("Palette: %s\n", name);
  unsigned char rgb[3];
  for (int color = 1; color <= MAX_COLORS && std::fread(rgb, 1, 3, file) == 3; ++color) {
    if (withIndex) std::printf("%3d: ", color);
    std::printf("%3d %3d %3d\n", static_cast<unsigned>(rgb[0]), static_cast<unsigned>(rgb[1]),
                static_cast<unsigned>(rgb[2]));
  }
  std::fclose(file);
}

}  // namespace

int main(int argc, char* argv[]) {
  bool withIndex = false;
  int fileNames = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '\0') continue;
    if (IsIndexOption(argv[i])) {
      withIndex = true;
    } else if (!IsOption(argv[i])) {
      ++fileNames;
    }
  }
  if (fileNames == 0) {
    std::printf("LSCMAP V1.0\n");
    std::printf("usage: lscmap [-i] filename...\n");
    std::printf("\t-i = prefix RGB value with color index\n");
    return 1;
  }
  // Unknown options are listed like file names, so each one reports as not found.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '\0' || IsIndexOption(argv[i])) continue;
    ListFile(argv[i], withIndex);
  }
  return 0;
}
