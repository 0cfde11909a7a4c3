// Where the shipped files are found (beside the executable, then in an installed tree's
// share/zeph) and where ZEPH.LOG goes (beside the program, else the user's state folder).
#include "app/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/status_log.h"
#include "app_test_support.h"

namespace {

namespace fs = std::filesystem;

// Parent folders are made first so that a file deep in a fresh tree can be created; a single byte
// is written so the file exists as a regular file.
void Touch(const std::string& name) {
  fs::create_directories(fs::path(name).parent_path());
  WriteBytes(name, {1});
}

// The tree is laid out like an install: the program in bin, shipped files beside it or under
// share/zeph. COASTLINE.BIN is in both places and the bin copy is expected, so the program's own
// folder is searched first. palettes is only a directory, so a folder counts as found.
TEST(ProgramDataPath, BesideTheProgramThenTheInstalledShareFolder) {
  TempFolder root;
  const std::string program = root.File("bin/zeph");
  Touch(program);
  Touch(root.File("bin/COASTLINE.BIN"));  // beside it only
  Touch(root.File("share/zeph/COASTLINE.BIN"));
  fs::create_directories(root.File("share/zeph/palettes"));  // a folder, installed only
  Touch(root.File("share/zeph/coads.hvx"));
  struct Case {
    const char* name;
    std::string expected;
  };
  // The installed paths keep "bin/../" unresolved, so the comparison is textual. A name found
  // nowhere comes back as the first place searched, beside the program.
  const Case cases[] = {
      {"COASTLINE.BIN", root.File("bin/COASTLINE.BIN")},
      {"palettes", root.File("bin/../share/zeph/palettes")},
      {"coads.hvx", root.File("bin/../share/zeph/coads.hvx")},
      {"help", root.File("bin/help")},  // nowhere: named where it was looked for first
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramDataPath(program, c.name), c.expected) << c.name;
}

// An absolute XDG value is used with "/zeph" appended. A null, empty or relative one falls back to
// home plus "/.local/state/zeph". With no usable home the result is the empty string, which
// StatusLogPath treats as no state folder.
TEST(StateFolder, XdgStateHomeWhenAbsoluteElseTheHomeDefault) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/var/state", "/home/u", "/var/state/zeph"},
      {nullptr, "/home/u", "/home/u/.local/state/zeph"},
      {"", "/home/u", "/home/u/.local/state/zeph"},
      {"relative/state", "/home/u", "/home/u/.local/state/zeph"},  // ignored, as it must be
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StateFolder(c.xdg, c.home), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// A file that does not exist yet counts as writable when its folder exists. A missing folder makes
// it unwritable.
TEST(FileWritable, AnExistingFileOrTheFolderOfANewOne) {
  TempFolder folder;
  EXPECT_TRUE(FileWritable(folder.File("ZEPH.LOG")));
  Touch(folder.File("ZEPH.LOG"));
  EXPECT_TRUE(FileWritable(folder.File("ZEPH.LOG")));
  EXPECT_FALSE(FileWritable(folder.File("missing/ZEPH.LOG")));
}

using StatusLogPlace = ReportingTest;

// With a writable program folder the state folder is never created. An empty state folder means
// there is nowhere else to go, so the program folder is returned even when the predicate says no.
TEST_F(StatusLogPlace, BesideAWritableProgramFolder) {
  TempFolder bin, state;
  const std::string program = bin.File("zeph");
  const auto writable = [](const std::string&) { return true; };
  EXPECT_EQ(StatusLogPath(program, writable, state.File("zeph")), bin.File("ZEPH.LOG"));
  EXPECT_FALSE(fs::exists(state.File("zeph")));
  // No state folder known: beside the program whatever its folder allows.
  EXPECT_EQ(StatusLogPath(
                program, [](const std::string&) { return false; }, ""),
            bin.File("ZEPH.LOG"));
}

// The predicate records the path it is asked about, which shows that the candidate log file beside
// the program is what gets checked.
TEST_F(StatusLogPlace, ReadOnlyProgramFolderWritesIntoTheStateFolderAndSaysSo) {
  TempFolder bin, state;
  const std::string program = bin.File("zeph");
  std::string asked;
  const auto readOnly = [&asked](const std::string& path) {
    asked = path;
    return false;
  };
  const std::string stateFolder = state.File("xdg/zeph");  // made on the way
  const std::string logFile = StatusLogPath(program, readOnly, stateFolder);
  EXPECT_EQ(asked, bin.File("ZEPH.LOG"));
  EXPECT_EQ(logFile, stateFolder + "/ZEPH.LOG");

  // The file must hold exactly the log text with CR LF line ends and must not appear in bin. The
  // final log line names the state-folder path actually used.
  reporter.LogLine("first");
  ASSERT_TRUE(WriteStatusLog(reporter, log, logFile));
  const std::string text = "first\r\n";
  EXPECT_EQ(ReadBytes(logFile), std::vector<unsigned char>(text.begin(), text.end()));
  EXPECT_FALSE(fs::exists(bin.File("ZEPH.LOG")));
  EXPECT_EQ(LogLines().back(), "Write status log to '" + logFile + "'");
}

}  // namespace
