/*
 * Holds the log text with a selection. Appending replaces the selection with the line and its
 * CRLF, and every edit goes through Replace, so the listener hears of each one. A global pointer
 * names the log that LogLine writes to.
 */
#include "shell/model/status_log.h"

#include <algorithm>

#include "shell/model/prompt.h"

namespace {
StatusLog* g_statusLog = nullptr;
}  // namespace

bool StatusLog::AppendLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  const std::size_t start = std::min(selStart_, selEnd_);
  const std::size_t end = std::max(selStart_, selEnd_);
  // Size after the selection is replaced: 90 characters with 5 selected and a 10-character line
  // give 95 against capacity_. On overflow the line is dropped, even when the user agrees to
  // purge.
  if (text_.size() - (end - start) + line.size() > capacity_) {
    Prompt& prompt = CurrentPrompt();
    prompt.Beep();
    PromptMessage question;
    question.caption = "ZEPH";
    question.text = "The status log buffer is full\nDo you want to purge the contents now?";
    question.buttons = PromptButtons::YesNo;
    question.icon = PromptIcon::Question;
    if (prompt.Ask(question) == ANSWER_YES) Clear();
    return false;
  }
  Replace(start, end, line);
  return true;
}

void StatusLog::Clear() {
  // Skips the listener call when the log is already empty.
  if (!text_.empty()) Replace(0, text_.size(), {});
  selStart_ = selEnd_ = 0;
}

void StatusLog::SetSelection(std::size_t start, std::size_t end) {
  selStart_ = std::min(start, text_.size());
  selEnd_ = std::min(end, text_.size());
}

void StatusLog::Replace(std::size_t start, std::size_t end, std::string_view inserted) {
  text_.replace(start, end - start, inserted);
  // The caret lands after the inserted text, so the next append follows it.
  selStart_ = selEnd_ = start + inserted.size();
  if (listener_) listener_->LogEdited(start, end - start, inserted);
}

StatusLog* CurrentStatusLog() { return g_statusLog; }

StatusLog* SetStatusLog(StatusLog* log) {
  StatusLog* previous = g_statusLog;
  g_statusLog = log;
  return previous;
}

void LogLine(std::string_view text) {
  if (g_statusLog) g_statusLog->AppendLine(text);
}
