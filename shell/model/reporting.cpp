/*
 * Turns plain messages and HVX statuses into message boxes on the current prompt and lines in the
 * status log, and saves that log beside the program as ZEPH.LOG. The caption and icon follow the
 * MessageLevel bits.
 */
#include "shell/model/reporting.h"

#include <cstdio>
#include <cstring>

#include "shell/model/format_text.h"
#include "shell/model/program_path.h"
#include "shell/model/prompt.h"
#include "shell/model/status_log.h"

const char* MessageCaption(MessageLevel level) {
  // The bits are tested in this order, so a level holding both MSG_STATUS and MSG_ERROR gets the
  // status caption.
  if (level & MSG_STATUS) return "ZEPH Status";
  if (level & MSG_WARNING) return "ZEPH Warning";
  if (level & MSG_ERROR) return "ZEPH Error";
  return "ZEPH";
}

int ShowMessage(const char* text, MessageLevel level) {
  Prompt& prompt = CurrentPrompt();
  // Null or empty text shows no box and logs nothing; it beeps only for an error level or
  // MSG_BEEP_IF_EMPTY.
  if (!text || !*text) {
    if (level & (MSG_ERROR | MSG_BEEP_IF_EMPTY)) prompt.Beep();
    return 0;
  }
  PromptMessage box;
  box.caption = MessageCaption(level);
  box.text = text;
  box.buttons = PromptButtons::Ok;
  box.icon = (level & MSG_STOP_ICON) ? PromptIcon::Stop : PromptIcon::None;
  box.taskModal = (level & MSG_TASK_MODAL) != 0;
  // The text may live in the shared text buffer, which the box may reuse: keep a copy to log.
  const std::string logged = box.text;
  const int answer = prompt.Ask(box);
  // Only with MSG_NO_LOG does the caller get the prompt's answer; otherwise the text is logged and
  // 0 is returned, whatever was chosen.
  if (level & MSG_NO_LOG) return answer;
  LogLine(logged);
  return 0;
}

int ShowMessage(const std::string& text, MessageLevel level) {
  return ShowMessage(text.c_str(), level);
}

void ReportHvxStatus(HvxStatus status, bool show) {
  if (status == HVX_OK) return;
  const char* prefix;
  MessageLevel level;
  // Positive codes are information and codes down to -2000 are warnings; lower ones, such as
  // -2001, are errors with the stop icon.
  if (status > 0) {
    prefix = "HVX Info: ";
    level = MSG_STATUS;
  } else if (status >= -2000) {
    prefix = "HVX Warning: ";
    level = MSG_WARNING;
  } else {
    prefix = "HVX Error: ";
    level = MSG_ERROR | MSG_STOP_ICON;
  }
  char buffer[272] = {};
  const std::size_t prefixLength = std::strlen(prefix);
  std::memcpy(buffer, prefix, prefixLength);
  char* text = buffer + prefixLength;
  HvxCall(OP_SELECT, ITEM_STATUS, status, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
  // HvxCall writes the text after the prefix, and zeroing the last byte keeps the buffer
  // terminated.
  buffer[sizeof buffer - 1] = '\0';
  // The box logs the bare text as every message does; the prefixed line follows it.
  if (show) ShowMessage(std::string(text), level);
  LogLine(buffer);
}

bool WriteStatusLog() {
  const std::string name = ProgramFilePath("ZEPH.LOG");
  const StatusLog* log = CurrentStatusLog();
  // A missing or empty log counts as a failure and shows the error box, as do a failed open, a
  // short write or a failed close.
  bool ok = log && !log->Empty();
  if (ok) {
    const std::string& text = log->Text();
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ok = f != nullptr;
    if (f) {
      ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
      ok = (std::fclose(f) == 0) && ok;
    }
  }
  if (!ok) {
    ShowMessage("Unable to write status log to file", MSG_ERROR);
    return false;
  }
  LogLine(FormatText("Write status log to '%s'", name.c_str()));
  return true;
}
