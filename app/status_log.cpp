/*
 * Keeps the status log text with a selection that acts as the caret. Every edit goes through
 * Replace, which moves the caret after the inserted text and tells the listener, so a view stays
 * in step. AppendLine enforces the capacity. WriteStatusLog dumps the text to a file and reports
 * the outcome through the reporter.
 */
#include "app/status_log.h"

#include <algorithm>
#include <cstdio>

#include "report/format_text.h"
#include "report/messages.h"

bool StatusLog::AppendLine(std::string_view text, Prompt& prompt) {
  std::string line(text);
  line += "\r\n";
  // The selection may be stored backwards, with start after end, so it is ordered before use.
  const std::size_t start = std::min(selStart_, selEnd_);
  const std::size_t end = std::max(selStart_, selEnd_);
  // This is the size after the edit: the selection is removed and the line added. For example,
  // with capacity 100, 90 characters and an empty selection, a 9-character text plus CRLF gives
  // 101 and is refused.
  if (text_.size() - (end - start) + line.size() > capacity_) {
    prompt.Beep();
    PromptMessage question;
    question.caption = "ZEPH";
    question.text = "The status log buffer is full\nDo you want to purge the contents now?";
    question.buttons = PromptButtons::YesNo;
    question.icon = PromptIcon::Question;
    // Even after purging, this line is not added and false is returned.
    if (prompt.Ask(question) == ANSWER_YES) Clear();
    return false;
  }
  Replace(start, end, line);
  return true;
}

void StatusLog::Clear() {
  if (!text_.empty()) Replace(0, text_.size(), {});
  selStart_ = selEnd_ = 0;
}

void StatusLog::SetSelection(std::size_t start, std::size_t end) {
  selStart_ = std::min(start, text_.size());
  selEnd_ = std::min(end, text_.size());
}

void StatusLog::Replace(std::size_t start, std::size_t end, std::string_view inserted) {
  text_.replace(start, end - start, inserted);
  // The caret collapses to just after the insert, so the next line lands after this one.
  selStart_ = selEnd_ = start + inserted.size();
  if (listener_) listener_->LogEdited(start, end - start, inserted);
}

bool WriteStatusLog(Reporter& reporter, const StatusLog& log, const std::string& fileName) {
  bool ok = !log.Empty();
  if (ok) {
    const std::string& text = log.Text();
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    ok = f != nullptr;
    if (f) {
      ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
      // fclose runs even after a short write. Its failure also counts, since buffered bytes are
      // flushed there.
      ok = (std::fclose(f) == 0) && ok;
    }
  }
  if (!ok) {
    ShowMessage(reporter, "Unable to write status log to file", MSG_ERROR);
    return false;
  }
  reporter.LogLine(FormatText("Write status log to '%s'", fileName.c_str()));
  return true;
}
