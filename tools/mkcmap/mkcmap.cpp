// mkcmap: converts text palettes (one "red green blue" line per colour) into binary palette
// files of 3-byte colours, written in the current folder.
//
// usage: mkcmap filename...
//
// Each line is scanned as an integer, one separator character of any kind, an integer, one
// separator character and an integer; blanks before each integer are skipped. Lines that do
// not yield three integers are ignored. Each integer is stored as its low 8 bits.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int MAX_COLORS = 256;
// Lines are read in pieces of at most 126 characters; a longer line reads as several lines.
constexpr int LINE_BUFFER = 127;

// Reads one decimal integer the way a "%d" conversion does: leading white space skipped, an
// optional sign, at least one digit. Keeps only the value's low 8 bits, which is all a colour
// needs and cannot overflow however long the digit run is.
bool ScanInteger(const char*& p, std::uint8_t& value) {
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  unsigned low = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    low = (low * 10 + static_cast<unsigned>(*p - '0')) & 0xFFu;
    ++p;
  }
  value = static_cast<std::uint8_t>(negative ? (0x100u - low) & 0xFFu : low);
  return true;
}

// Skips exactly one character of any kind, as "%*c" does; fails at the end of the line.
bool SkipOneCharacter(const char*& p) {
  if (*p == '\0') return false;
  ++p;
  return true;
}

// Scans "%d%*c%d%*c%d" from a line; true when all three integers were read.
bool ScanColorLine(const char* line, std::uint8_t rgb[3]) {
  const char* p = line;
  return ScanInteger(p, rgb[0]) && SkipOneCharacter(p) && ScanInteger(p, rgb[1]) && SkipOneCharacter(p) &&
         ScanInteger(p, rgb[2]);
}

bool HasDriveLetter(const std::string& name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The output file's name: the input's base name (after the last '\' or '/', or after the
// drive colon of a name with a drive but no separator), so the output lands in the current
// folder; its extension (everything after the first dot) becomes "map" when it was "pal"
// and "pal" otherwise; a base name without a dot gets ".pal" appended.
std::string OutputName(const std::string& input) {
  std::string base;
  const std::size_t slash = input.find_last_of("\\/");
  if (slash != std::string::npos) {
    base = input.substr(slash + 1);
  } else if (HasDriveLetter(input)) {
    base = input.substr(2);
  } else {
    base = input;
  }
  const std::size_t dot = base.find('.');
  if (dot == std::string::npos) return base + ".pal";
  const std::string extension = base.substr(dot + 1);
  return base.substr(0, dot + 1) + (EqualsIgnoringCase(extension, "pal") ? "map" : "pal");
}

// A folder opens for reading here but could never be read as text; treat it as unopenable.
std::FILE* OpenTextInput(const char* name) {
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return nullptr;
  return std::fopen(name, "r");
}

void ConvertFile(const char* inputName) {
  std::FILE* input = OpenTextInput(inputName);
  std::printf("file: %s: ", inputName);
  if (input == nullptr) {
    std::printf("cannot open\n");
    return;
  }
  const std::string outputName = OutputName(inputName);
  std::printf("-> %s", outputName.c_str());
  std::FILE* output = std::fopen(outputName.c_str(), "wb");
  if (output == nullptr) {
    std::printf("cannot open\n");
    std::fclose(input);
    return;
  }
  int colors = 0;
  char line[LINE_BUFFER];
  while (colors < MAX_COLORS && std::fgets(line, sizeof line, input) != nullptr) {
    std::uint8_t rgb[3];
    if (!ScanColorLine(line, rgb)) continue;
    if (std::fwrite(rgb, 1, 3, output) != 3) break;
    ++colors;
  }
  std::fclose(output);
  std::printf(": %d colors\n", colors);
  std::fclose(input);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::printf("MKCMAP V1.0\n");
    std::printf("usage: mkcmap filename...\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    ConvertFile(argv[i]);
    std::fflush(stdout);
  }
  return 0;
}
