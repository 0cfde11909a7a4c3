// Message boxes by level, library status reports, the log file and the string table.
#include "report/messages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/program_path.h"
#include "app/status_log.h"
#include "app_test_support.h"
#include "report/confirm_overwrite.h"
#include "report/string_table.h"

namespace {

using ReportingModel = ReportingTest;

// The caption follows the first level bit set, and a level of 0 gives plain "ZEPH". Only
// MSG_STOP_ICON changes the icon, and only MSG_TASK_MODAL sets task-modal. MSG_BEEP_IF_EMPTY has
// no visible effect when there is text. With no queued answer every call returns 0, and the text
// is logged with CR LF.
TEST_F(ReportingModel, ShowMessageCaptionIconAndLogByLevel) {
  struct Case {
    MessageLevel level;
    const char* caption;
    PromptIcon icon;
    bool taskModal;
  };
  const Case cases[] = {
      {0, "ZEPH", PromptIcon::None, false},
      {MSG_STATUS, "ZEPH Status", PromptIcon::None, false},
      {MSG_WARNING, "ZEPH Warning", PromptIcon::None, false},
      {MSG_ERROR, "ZEPH Error", PromptIcon::None, false},
      {MSG_ERROR | MSG_STOP_ICON, "ZEPH Error", PromptIcon::Stop, false},
      {MSG_STATUS | MSG_ERROR, "ZEPH Status", PromptIcon::None, false},  // first bit wins
      {MSG_WARNING | MSG_TASK_MODAL, "ZEPH Warning", PromptIcon::None, true},
      {MSG_ERROR | MSG_BEEP_IF_EMPTY, "ZEPH Error", PromptIcon::None, false},
  };
  // Prompt and log are cleared on each pass so that the single record and the log text belong to
  // this case alone.
  for (const Case& c : cases) {
    prompt.Clear();
    log.Clear();
    EXPECT_EQ(ShowMessage(reporter, "Something happened", c.level), 0);
    ASSERT_EQ(prompt.Records().size(), 1u) << c.level;
    const PromptRecord& r = prompt.Records()[0];
    EXPECT_EQ(r.caption, c.caption) << c.level;
    EXPECT_EQ(r.text, "Something happened");
    EXPECT_EQ(r.buttons, PromptButtons::Ok);
    EXPECT_EQ(r.icon, c.icon) << c.level;
    EXPECT_EQ(r.taskModal, c.taskModal) << c.level;
    EXPECT_EQ(log.Text(), "Something happened\r\n") << c.level;
  }
}

// MSG_NO_LOG keeps the text out of the log, and the queued answer is passed back unchanged.
TEST_F(ReportingModel, ShowMessageWithoutLogReturnsTheAnswer) {
  prompt.QueueAnswer(ANSWER_OK);
  EXPECT_EQ(ShowMessage(reporter, "Quiet", MSG_STATUS | MSG_NO_LOG), ANSWER_OK);
  EXPECT_EQ(prompt.Messages().size(), 1u);
  EXPECT_TRUE(log.Empty());
}

// Empty or null text shows no box and logs nothing. A beep is the only effect, and it is expected
// exactly for the levels listed with a count of 1.
TEST_F(ReportingModel, EmptyTextBeepsOnlyForErrorOrBeepLevels) {
  struct Case {
    const char* text;
    MessageLevel level;
    int beeps;
  };
  const Case cases[] = {
      {"", MSG_ERROR, 1},   {"", MSG_BEEP_IF_EMPTY, 1}, {"", 0x24, 1}, {nullptr, MSG_ERROR, 1}, {"", MSG_STATUS, 0},
      {"", MSG_WARNING, 0}, {nullptr, MSG_STATUS, 0},
  };
  for (const Case& c : cases) {
    prompt.Clear();
    EXPECT_EQ(ShowMessage(reporter, c.text, c.level), 0);
    EXPECT_EQ(prompt.BeepCount(), c.beeps) << c.level;
    EXPECT_TRUE(prompt.Messages().empty());
  }
  EXPECT_TRUE(log.Empty());
}

// A string-table text goes through ShowMessage into the log verbatim, followed by CR LF.
TEST_F(ReportingModel, ShowMessageLogsAStringTableText) {
  const char* text = LoadText(TEXT_CROP_OUTSIDE_IMAGE);
  ASSERT_NE(text, nullptr);
  ShowMessage(reporter, text, MSG_ERROR | MSG_STOP_ICON);
  EXPECT_EQ(log.Text(), "Selected area must be within the image region to crop\r\n");
}

// Severity picks the caption and icon; errors get the Stop icon. The log line is "HVX <severity>:
// " plus the code's name and text. Unknown codes get a fixed "Text not found" text; here -2000 is
// reported as a warning and 1 as info.
TEST_F(ReportingModel, HvxStatusPrefixesLevelsAndLogLines) {
  struct Case {
    HvxStatus status;
    const char* caption;  // null: no box at all
    PromptIcon icon;
    const char* logged;  // the prefixed line
  };
  const Case cases[] = {
      {VIRTUAL_RECORD_DATA, "ZEPH Status", PromptIcon::None,
       "HVX Info: VIRTUAL_RECORD_DATA: One or more of the records are virtual."},
      {ATTR_NAME_TRUNC, "ZEPH Warning", PromptIcon::None, "HVX Warning: ATTR_NAME_TRUNC: Attribute name truncated."},
      {-2000, "ZEPH Warning", PromptIcon::None, "HVX Warning: Text not found (unknown HVX status code)."},
      {ATTR_EXISTS, "ZEPH Error", PromptIcon::Stop, "HVX Error: ATTR_EXISTS: Named attribute already exists."},
      {BAD_HVX_ID, "ZEPH Error", PromptIcon::Stop, "HVX Error: BAD_HVX_ID: HVX identifier is unknown or invalid."},
      {1, "ZEPH Status", PromptIcon::None, "HVX Info: Text not found (unknown HVX status code)."},
  };
  for (const Case& c : cases) {
    for (bool show : {false, true}) {
      prompt.Clear();
      log.Clear();
      ReportHvxStatus(reporter, c.status, show);
      // This skips past the first colon and the space after it. For example, "HVX Warning:
      // ATTR_NAME_TRUNC: Attribute name truncated." becomes "ATTR_NAME_TRUNC: Attribute name
      // truncated.", which is the text the box shows.
      const std::string bare = std::strchr(c.logged, ':') + 2;
      if (show) {
        ASSERT_EQ(prompt.Messages().size(), 1u) << c.status;
        EXPECT_EQ(prompt.Messages()[0].caption, c.caption) << c.status;
        EXPECT_EQ(prompt.Messages()[0].icon, c.icon) << c.status;
        EXPECT_EQ(prompt.Messages()[0].text, bare) << c.status;
        // The box logs its bare text like every message; the prefixed line follows.
        EXPECT_EQ(LogLines(), (std::vector<std::string>{bare, c.logged})) << c.status;
      } else {
        // When nothing is shown, no box and no beep are recorded; only the prefixed line reaches
        // the log.
        EXPECT_TRUE(prompt.Records().empty()) << c.status;
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.logged}) << c.status;
      }
    }
  }
}

// HVX_OK is silent even when showing is requested.
TEST_F(ReportingModel, HvxStatusZeroReportsNothing) {
  ReportHvxStatus(reporter, HVX_OK, true);
  EXPECT_TRUE(prompt.Records().empty());
  EXPECT_TRUE(log.Empty());
}

// The bytes are compared, not text read back, so any newline translation on writing would fail the
// test. A successful write adds a log line naming the file and shows no box.
TEST_F(ReportingModel, WriteStatusLogWritesTheTextByteForByteBesideTheProgram) {
  TempFolder folder;
  const std::string logFile = ProgramFilePath(folder.File("zeph"), "ZEPH.LOG");
  reporter.LogLine("first");
  reporter.LogLine("second line");
  ASSERT_TRUE(WriteStatusLog(reporter, log, logFile));
  const std::string text = "first\r\nsecond line\r\n";
  EXPECT_EQ(ReadBytes(folder.File("ZEPH.LOG")), std::vector<unsigned char>(text.begin(), text.end()));
  EXPECT_EQ(LogLines().back(), "Write status log to '" + folder.File("ZEPH.LOG") + "'");
  EXPECT_TRUE(prompt.Records().empty());
}

// Both failures show the same error box. The empty log fails even though its folder exists, and no
// file is left behind.
TEST_F(ReportingModel, WriteStatusLogFailures) {
  TempFolder folder;
  // Empty log; then a program folder that does not exist.
  EXPECT_FALSE(WriteStatusLog(reporter, log, folder.File("ZEPH.LOG")));
  reporter.LogLine("something");
  EXPECT_FALSE(WriteStatusLog(reporter, log, folder.File("missing/ZEPH.LOG")));
  const auto messages = prompt.Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const PromptRecord& m : messages) {
    EXPECT_EQ(m.caption, "ZEPH Error");
    EXPECT_EQ(m.text, "Unable to write status log to file");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("ZEPH.LOG")));
}

// Both '/' and '\\' count as separators on any platform, and whichever comes last is used;
// "/a\\b/c\\zeph" keeps "/a\\b/c\\". With no separator the whole name is replaced.
TEST(ProgramFilePath, ReplacesEverythingAfterTheLastSeparator) {
  struct Case {
    const char* program;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/zeph/bin/zeph", "/opt/zeph/bin/ZEPH.LOG"},
      {"C:\\ZEPH\\ZEPH.EXE", "C:\\ZEPH\\ZEPH.LOG"},
      {"/a\\b/c\\zeph", "/a\\b/c\\ZEPH.LOG"},
      {"zeph", "ZEPH.LOG"},
      {"/zeph", "/ZEPH.LOG"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFilePath(c.program, "ZEPH.LOG"), c.expected) << c.program;
}

// /proc/self/exe exists only on Linux, so this check ties the test to that platform.
TEST(ProgramFileName, IsTheRunningExecutable) {
  EXPECT_EQ(ProgramFileName(), std::filesystem::canonical("/proc/self/exe").string());
}

// With no existing file, the call returns true without asking anything.
TEST_F(ReportingModel, ConfirmOverwriteAsksOnlyForAnExistingFile) {
  TempFolder folder;
  const std::string name = folder.File("a.pal");
  EXPECT_TRUE(ConfirmOverwrite(prompt, name, "ZEPH Save Palette"));
  EXPECT_TRUE(prompt.Records().empty());

  WriteBytes(name, {1, 2, 3});
  // Answers are used in queue order: NO makes the first call return false and YES makes the second
  // return true. The question is the path followed by the TEXT_FILE_EXISTS text, and nothing is
  // logged.
  prompt.QueueAnswer(ANSWER_NO);
  prompt.QueueAnswer(ANSWER_YES);
  EXPECT_FALSE(ConfirmOverwrite(prompt, name, "ZEPH SaveAs"));
  EXPECT_TRUE(ConfirmOverwrite(prompt, name, "ZEPH SaveAs"));
  ASSERT_EQ(prompt.Messages().size(), 2u);
  const PromptRecord q = prompt.Messages()[0];
  EXPECT_EQ(q.caption, "ZEPH SaveAs");
  EXPECT_EQ(q.text, name + "\nFile already exists\n\nReplace existing file?");
  EXPECT_EQ(q.buttons, PromptButtons::YesNo);
  EXPECT_EQ(q.icon, PromptIcon::Exclamation);
  EXPECT_TRUE(log.Empty());
}

// Trailing spaces in some texts are part of the table and must be kept.
TEST(StringTable, TextsByNumber) {
  EXPECT_STREQ(LoadText(TEXT_MATH_DOMAIN), "argument domain error");
  EXPECT_STREQ(LoadText(TEXT_MATH_SINGULARITY), "argument singularity ");
  EXPECT_STREQ(LoadText(TEXT_MATH_OVERFLOW), "overflow range error ");
  EXPECT_STREQ(LoadText(TEXT_PALETTE_OPEN_ERROR), "Cannot open palette file ");
  EXPECT_STREQ(LoadText(TEXT_ONLY_TWO_DIMENSIONS),
               "Only 2 dimensional HVXs are supported with this version of ZEPH\n\nOnly the "
               "first two dimensions of this %ld dimensional HVX will be displayed.  Other "
               "dimensions are ignored.");
  EXPECT_STREQ(LoadText(TEXT_FILE_EXISTS), "\nFile already exists\n\nReplace existing file?");
  // Every number of the table has a text that fits the old 256-character resource buffer;
  // numbers outside the table have none.
  for (int id = 0; id < TEXT_COUNT; ++id) {
    // Every id from 0 up to TEXT_COUNT must have a text; TEXT_COUNT itself and negative ids give
    // null.
    const char* text = LoadText(id);
    ASSERT_NE(text, nullptr) << id;
    EXPECT_LT(std::strlen(text), 256u) << id;
  }
  EXPECT_EQ(LoadText(TEXT_COUNT), nullptr);
  EXPECT_EQ(LoadText(-1), nullptr);
  EXPECT_EQ(LoadText(-2), nullptr);
}

}  // namespace
