// ZEPH.INI: the profile file and the folder settings kept in it.
#include "app/folder_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/profile_file.h"
#include "app_test_support.h"

namespace {

// Reads the file as raw bytes so that CRLF line ends compare exactly; a missing file gives "".
std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets a fresh temporary folder, and the profile lives in its conf subfolder, which
// Write creates on demand.
class Settings : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    std::filesystem::create_directories(folder.File("conf"));
    std::ofstream(folder.File("conf/ZEPH.INI"), std::ios::binary) << text;
  }
  std::string Ini() const { return ReadText(folder.File("conf/ZEPH.INI")); }

  TempFolder folder;
  ProfileFile profile{folder.File("conf/ZEPH.INI")};
};

// With no file, each section falls back to "." and the given pattern, and reading never creates
// the file.
TEST_F(Settings, DefaultsWhenTheFileIsMissing) {
  struct Case {
    int section;
    const char* pattern;
  };
  for (const Case c : {Case{SECTION_DATA, "*.hvx"}, Case{SECTION_PALETTE, "*.pal"}, Case{SECTION_BITMAPS, "*.bmp"}}) {
    const FolderSettings s = ReadFolderSettings(profile, c.pattern, c.section);
    EXPECT_EQ(s.folder, ".");
    EXPECT_EQ(s.pattern, c.pattern);
    // c.pattern + 1 skips the '*', so "*.hvx" gives ".hvx".
    EXPECT_EQ(s.defaultExtension, c.pattern + 1);
  }
  EXPECT_EQ(ReadDefaultPaletteName(profile), "");
  EXPECT_TRUE(ReadDrawDimensions(profile, true));
  EXPECT_FALSE(std::filesystem::exists(folder.File("conf/ZEPH.INI")));
}

TEST_F(Settings, StoredFolderLosesItsTrailingSeparatorUnlessAfterAColon) {
  struct Case {
    const char* stored;
    const char* folder;
  };
  // A separator after a colon is kept, "/" alone stays, and an empty value becomes ".". Blanks and
  // quotes around the value go before the trailing separator does.
  const Case cases[] = {
      {"c:\\", "c:\\"},
      {"c:\\data\\", "c:\\data"},
      {"/home/u/data/", "/home/u/data"},
      {"/", "/"},
      {"/home/u", "/home/u"},
      {"", "."},
      {"  \"/a b/\"  ", "/a b"},
  };
  for (const Case& c : cases) {
    Write(std::string("[Palette]\r\nDirectory=") + c.stored + "\r\nExtension=*.act\r\n");
    const FolderSettings s = ReadFolderSettings(profile, "*.pal", SECTION_PALETTE);
    EXPECT_EQ(s.folder, c.folder) << c.stored;
    EXPECT_EQ(s.pattern, "*.act");
    EXPECT_EQ(s.defaultExtension, ".act");
  }
}

// The folder is stored with its trailing separator and the pattern as "*" plus the extension. A
// later write to a section replaces both values, and sections are separated by a blank line.
TEST_F(Settings, WriteThenReadRoundTrips) {
  ASSERT_TRUE(WriteFolderSettings(profile, "/home/u/maps/coast.pal", SECTION_PALETTE));
  ASSERT_TRUE(WriteFolderSettings(profile, "/data/run1/T2M.HVX", SECTION_DATA));
  ASSERT_TRUE(WriteFolderSettings(profile, "/data/run2/other.hvx", SECTION_DATA));
  // "c:noext" has a colon but no separator, which gives the folder "c:" and, with no extension,
  // the pattern "*".
  ASSERT_TRUE(WriteFolderSettings(profile, "c:noext", SECTION_BITMAPS));
  EXPECT_EQ(Ini(),
            "[Palette]\r\nDirectory=/home/u/maps/\r\nExtension=*.pal\r\n\r\n"
            "[Data]\r\nDirectory=/data/run2/\r\nExtension=*.hvx\r\n\r\n"
            "[Bitmaps]\r\nDirectory=c:\r\nExtension=*\r\n");
  const FolderSettings s = ReadFolderSettings(profile, "*.hvx", SECTION_DATA);
  EXPECT_EQ(s.folder, "/data/run2");
  EXPECT_EQ(s.pattern, "*.hvx");
  // An extension longer than four characters is cut to the pattern's five.
  ASSERT_TRUE(WriteFolderSettings(profile, "/x/image.jpeg", SECTION_BITMAPS));
  EXPECT_EQ(ReadFolderSettings(profile, "*.bmp", SECTION_BITMAPS).pattern, "*.jpe");
}

TEST_F(Settings, MaskFillOptionRoundTrips) {
  // ReadMaskFill returns its argument while the key is absent; writing adds MaskFill after the
  // existing [View] keys and rewrites LF line ends as CRLF.
  EXPECT_FALSE(ReadMaskFill(profile, false));  // absent: the current value
  EXPECT_TRUE(ReadMaskFill(profile, true));
  Write("[View]\nDrawDims=0\n");
  ASSERT_TRUE(WriteMaskFill(profile, true));
  EXPECT_TRUE(ReadMaskFill(profile, false));
  EXPECT_FALSE(ReadDrawDimensions(profile, true));
  ASSERT_TRUE(WriteMaskFill(profile, false));
  EXPECT_FALSE(ReadMaskFill(profile, true));
  EXPECT_EQ(Ini(), "[View]\r\nDrawDims=0\r\nMaskFill=0\r\n");
}

// Section and key names match without regard to case, and spaces around '=' are allowed. Other
// lines are kept, Directory is rewritten in place, and Extension is added at the section's end.
TEST_F(Settings, WritingKeepsOtherLinesAndMatchesNamesWithoutCase) {
  Write("; my settings\n[palette]\nDEFAULT = /p/rainbow.pal\ndirectory=/old/\n\n[View]\nDrawDims=0\n");
  EXPECT_EQ(ReadDefaultPaletteName(profile), "/p/rainbow.pal");
  EXPECT_FALSE(ReadDrawDimensions(profile, true));
  ASSERT_TRUE(WriteFolderSettings(profile, "/new/x.pal", SECTION_PALETTE));
  EXPECT_EQ(Ini(),
            "; my settings\r\n[palette]\r\nDEFAULT = /p/rainbow.pal\r\nDirectory=/new/\r\n"
            "Extension=*.pal\r\n\r\n[View]\r\nDrawDims=0\r\n");
}

// GetInt reads the leading digits, so "-12x" gives -12. Text without digits, or a number beyond
// the int range, gives 0; the default comes only for a missing key or section.
TEST_F(Settings, ProfileIntegers) {
  Write("[View]\nDrawDims=1\nA=-12x\nB=abc\nC=99999999999\n");
  const ProfileFile& p = profile;
  EXPECT_EQ(p.GetInt("View", "DrawDims", 0), 1);
  EXPECT_EQ(p.GetInt("view", "a", 5), -12);
  EXPECT_EQ(p.GetInt("View", "B", 5), 0);
  EXPECT_EQ(p.GetInt("View", "C", 5), 0);
  EXPECT_EQ(p.GetInt("View", "Missing", 5), 5);
  EXPECT_EQ(p.GetInt("Other", "DrawDims", 7), 7);
}

// Sets an environment variable for the length of a scope, then restores it.
class ScopedEnvironment {
 public:
  // The old value is saved before the change; a null value removes the variable.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// ZEPH_INI wins over everything. Without it the file is zeph/ZEPH.INI under XDG_CONFIG_HOME, and
// an empty XDG_CONFIG_HOME falls back to $HOME/.config.
TEST(DefaultProfilePath, EnvironmentThenConfigurationFolderThenHome) {
  ScopedEnvironment home("HOME", "/home/someone");
  {
    ScopedEnvironment ini("ZEPH_INI", "/tmp/other.ini");
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(DefaultProfilePath(), "/tmp/other.ini");
  }
  ScopedEnvironment ini("ZEPH_INI", nullptr);
  {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(DefaultProfilePath(), "/xdg/zeph/ZEPH.INI");
  }
  {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "");
    EXPECT_EQ(DefaultProfilePath(), "/home/someone/.config/zeph/ZEPH.INI");
  }
}

// The folder under /proc cannot be created, so the write returns false.
TEST_F(Settings, AnUnwritableFileIsReported) {
  ProfileFile unwritable("/proc/zeph-no-such-place/ZEPH.INI");
  EXPECT_FALSE(WriteFolderSettings(unwritable, "/a/b.pal", SECTION_PALETTE));
}

}  // namespace
