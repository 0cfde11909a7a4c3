// The status log model: line ends, insertion at the caret, the full-buffer question.
#include "app/status_log.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace {

using StatusLogModel = ReportingTest;

TEST_F(StatusLogModel, LinesAccumulateWithCarriageReturnLineFeed) {
  reporter.LogLine("Load HVX: a.hvx - successful");
  reporter.LogLine("");
  reporter.LogLine("Invert Palette");
  EXPECT_EQ(log.Text(), "Load HVX: a.hvx - successful\r\n\r\nInvert Palette\r\n");
}

TEST_F(StatusLogModel, ALineReplacesTheSelectionAtTheCaret) {
  reporter.LogLine("one");
  reporter.LogLine("two");
  log.SetSelection(0, 3);  // "one"
  reporter.LogLine("new");
  EXPECT_EQ(log.Text(), "new\r\n\r\ntwo\r\n");
  // The caret follows the inserted line, so the next one comes after it.
  reporter.LogLine("next");
  EXPECT_EQ(log.Text(), "new\r\nnext\r\n\r\ntwo\r\n");
  // A selection beyond the text is clamped to its end.
  log.SetSelection(1000, 2000);
  reporter.LogLine("end");
  EXPECT_EQ(log.Text(), "new\r\nnext\r\n\r\ntwo\r\nend\r\n");
}

TEST_F(StatusLogModel, FullBufferAsksToPurgeAndLosesTheLine) {
  struct Case {
    int answer;
    const char* textAfter;      // after the line that did not fit
    const char* textAfterNext;  // after one more short line
  };
  const Case cases[] = {
      {ANSWER_YES, "", "c\r\n"},
      {ANSWER_NO, "0123456789\r\n", "0123456789\r\n"},  // "c" does not fit either: asked again
  };
  for (const Case& c : cases) {
    StatusLog small(14);
    ProgramReporter smallReporter(prompt, small);
    prompt.Clear();
    EXPECT_TRUE(small.AppendLine("0123456789", prompt));  // 12 characters
    prompt.QueueAnswer(c.answer);
    EXPECT_FALSE(small.AppendLine("ab", prompt));  // 4 more would make 16
    EXPECT_EQ(small.Text(), c.textAfter);
    ASSERT_EQ(prompt.Records().size(), 2u);
    EXPECT_EQ(prompt.Records()[0].kind, PromptRecord::Kind::Beep);
    const PromptRecord& q = prompt.Records()[1];
    EXPECT_EQ(q.caption, "ZEPH");
    EXPECT_EQ(q.text, "The status log buffer is full\nDo you want to purge the contents now?");
    EXPECT_EQ(q.buttons, PromptButtons::YesNo);
    EXPECT_EQ(q.icon, PromptIcon::Question);
    prompt.QueueAnswer(ANSWER_NO);
    smallReporter.LogLine("c");
    EXPECT_EQ(small.Text(), c.textAfterNext);
  }
}

TEST_F(StatusLogModel, ALineThatExactlyFillsTheCapacityFits) {
  StatusLog small(14);
  EXPECT_TRUE(small.AppendLine("0123456789", prompt));
  EXPECT_TRUE(small.AppendLine("", prompt));  // 12 + 2 = 14
  EXPECT_EQ(small.Text().size(), 14u);
  EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(StatusLogModel, ListenerSeesEveryEdit) {
  struct Edit {
    std::size_t position, removed;
    std::string inserted;
  };
  struct Recorder : StatusLogListener {
    std::vector<Edit> edits;
    void LogEdited(std::size_t p, std::size_t r, std::string_view i) override {
      edits.push_back({p, r, std::string(i)});
    }
  } recorder;
  log.SetListener(&recorder);
  reporter.LogLine("a");
  reporter.LogLine("bc");
  log.Clear();
  log.Clear();  // empty already: no edit
  ASSERT_EQ(recorder.edits.size(), 3u);
  EXPECT_EQ(recorder.edits[1].position, 3u);
  EXPECT_EQ(recorder.edits[1].inserted, "bc\r\n");
  EXPECT_EQ(recorder.edits[2].position, 0u);
  EXPECT_EQ(recorder.edits[2].removed, 7u);
  log.SetListener(nullptr);
}

}  // namespace
