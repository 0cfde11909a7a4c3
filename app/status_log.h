// The status log: the text every operation appends a line to, shown by the status log window.
//
// Lines end with carriage return and line feed. A line is inserted at the caret, replacing the
// selection there (normally the caret is at the end, so lines accumulate in order). The log
// holds at most its capacity in characters; a line that does not fit is lost, after a beep and
// the question whether to purge the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "report/prompt.h"

// The capacity of the log, in characters, unless set otherwise.
inline constexpr std::size_t STATUS_LOG_CAPACITY = 65535;

// Told of every change of the log's text, so that a view can follow it.
class StatusLogListener {
 public:
  virtual ~StatusLogListener() = default;
  // removed characters at position were replaced by inserted.
  virtual void LogEdited(std::size_t position, std::size_t removed, std::string_view inserted) = 0;
};

class StatusLog {
 public:
  explicit StatusLog(std::size_t capacity = STATUS_LOG_CAPACITY) : capacity_(capacity) {}

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  std::size_t Capacity() const { return capacity_; }
  void SetCapacity(std::size_t capacity) { capacity_ = capacity; }

  // Inserts text followed by "\r\n" at the caret, replacing the selection. Returns false when
  // it did not fit: prompt then beeped and asked whether to purge the log.
  bool AppendLine(std::string_view text, Prompt& prompt);
  // Empties the log.
  void Clear();

  // The view's selection; the caret is at its end. Both are clamped to the text.
  void SetSelection(std::size_t start, std::size_t end);
  std::size_t SelectionStart() const { return selStart_; }
  std::size_t SelectionEnd() const { return selEnd_; }

  void SetListener(StatusLogListener* listener) { listener_ = listener; }

 private:
  void Replace(std::size_t start, std::size_t end, std::string_view inserted);

  std::string text_;
  std::size_t capacity_;
  std::size_t selStart_ = 0;
  std::size_t selEnd_ = 0;
  StatusLogListener* listener_ = nullptr;
};

// Writes the log's text byte for byte to fileName (ZEPH.LOG beside the program). Logs
// "Write status log to '<name>'" and returns true, or shows "Unable to write status log to
// file" (level 4) and returns false when the log is empty or the write fails.
class Reporter;
bool WriteStatusLog(Reporter& reporter, const StatusLog& log, const std::string& fileName);
