// A reporter for tests: records every message, beep, file dialog and log line, and answers
// from queues the test fills beforehand. An empty queue gives the safe answer and counts as
// unanswered.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "report/prompt.h"

struct PromptRecord {
  enum class Kind { Message, Beep, FileName };
  Kind kind = Kind::Message;
  std::string caption;
  std::string text;
  PromptButtons buttons = PromptButtons::Ok;
  PromptIcon icon = PromptIcon::None;
  bool taskModal = false;
  FileNameRequest file;  // for Kind::FileName
  int answer = ANSWER_NONE;
};

class RecordingPrompt : public Reporter {
 public:
  int Ask(const PromptMessage& message) override;
  void Beep() override;
  std::optional<std::string> AskFileName(const FileNameRequest& request) override;
  void LogLine(std::string_view text) override { logLines_.emplace_back(text); }

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  void QueueFileName(std::optional<std::string> name) { fileNames_.push_back(std::move(name)); }

  const std::vector<PromptRecord>& Records() const { return records_; }
  // Only the message boxes, in order.
  std::vector<PromptRecord> Messages() const;
  int BeepCount() const;
  int UnansweredCount() const { return unanswered_; }
  const std::vector<std::string>& LogLines() const { return logLines_; }
  void Clear();

 private:
  std::vector<PromptRecord> records_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> fileNames_;
  std::vector<std::string> logLines_;
  int unanswered_ = 0;
};
