// The settings file reader and writer on a fuzzed file: the program's own keys are read the
// way it reads them at start-up, then one is written. A written value that does not read back,
// or a key of another section whose value the write changed or lost, is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/folder_settings.h"
#include "app/profile_file.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Key {
  const char* section;
  const char* key;
};
// Keys the program reads, and a few that a damaged file may hold in odd forms.
constexpr Key KEYS[] = {{"View", "DrawDims"},
                        {"Palette", "Default"},
                        {"HVX", "Directory"},
                        {"HVX", "Extension"},
                        {"Palette", "Directory"},
                        {"Window", "Left"},
                        {"a", "b"},
                        {"", ""},
                        {"View", "x"}};
constexpr const char* VALUES[] = {"1", "", "/tmp/zeph data/", "*.hvx", "-2147483648", "x=y", "[View]", ";c"};

[[noreturn]] void Finding(const char* what, const Key& key) {
  std::fprintf(stderr, "settings_fuzz finding: %s [%s] %s\n", what, key.section, key.key);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  const Key& written = KEYS[in.Below(std::size(KEYS))];
  const char* value = VALUES[in.Below(std::size(VALUES))];
  const std::string path = WorkPath("ZEPH.INI");
  WriteBytes(path, in.Data(), in.Left());

  ProfileFile profile(path);
  for (int section = 0; section < 3; ++section) ReadFolderSettings(profile, "*.hvx", section);
  ReadDefaultPaletteName(profile);
  ReadDrawDimensions(profile, 1);

  std::optional<std::string> before[std::size(KEYS)];
  for (std::size_t k = 0; k < std::size(KEYS); ++k) {
    before[k] = profile.Find(KEYS[k].section, KEYS[k].key);
    profile.GetInt(KEYS[k].section, KEYS[k].key, 7);
  }
  if (!profile.WriteString(written.section, written.key, value)) {
    ClearWorkDir();
    return 0;
  }
  const std::optional<std::string> after = profile.Find(written.section, written.key);
  if (!after || *after != value) Finding("the written value does not read back", written);
  for (std::size_t k = 0; k < std::size(KEYS); ++k) {
    const std::string_view section = KEYS[k].section;
    if (section == written.section) continue;
    if (profile.Find(KEYS[k].section, KEYS[k].key) != before[k])
      Finding("writing another section changed this key", KEYS[k]);
  }
  ClearWorkDir();
  return 0;
}
