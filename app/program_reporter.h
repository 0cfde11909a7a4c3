// The program's reporter: questions and boxes go to the program's prompt (windows, console or
// a test's recording), log lines to its status log.
#pragma once

#include <string_view>

#include "app/status_log.h"
#include "report/prompt.h"

class ProgramReporter final : public Reporter {
 public:
  ProgramReporter(Prompt& prompt, StatusLog& log) : prompt_(prompt), log_(log) {}

  int Ask(const PromptMessage& message) override { return prompt_.Ask(message); }
  void Beep() override { prompt_.Beep(); }
  std::optional<std::string> AskFileName(const FileNameRequest& request) override {
    return prompt_.AskFileName(request);
  }
  void LogLine(std::string_view text) override { log_.AppendLine(text, prompt_); }

  Prompt& prompt() { return prompt_; }
  StatusLog& log() { return log_; }

 private:
  Prompt& prompt_;
  StatusLog& log_;
};
