#include "report/messages.h"

#include <cstring>

const char* MessageCaption(MessageLevel level) {
  if (level & MSG_STATUS) return "ZEPH Status";
  if (level & MSG_WARNING) return "ZEPH Warning";
  if (level & MSG_ERROR) return "ZEPH Error";
  return "ZEPH";
}

int ShowMessage(Reporter& reporter, const char* text, MessageLevel level) {
  if (!text || !*text) {
    if (level & (MSG_ERROR | MSG_BEEP_IF_EMPTY)) reporter.Beep();
    return 0;
  }
  PromptMessage box;
  box.caption = MessageCaption(level);
  box.text = text;
  box.buttons = PromptButtons::Ok;
  box.icon = (level & MSG_STOP_ICON) ? PromptIcon::Stop : PromptIcon::None;
  box.taskModal = (level & MSG_TASK_MODAL) != 0;
  const int answer = reporter.Ask(box);
  if (level & MSG_NO_LOG) return answer;
  reporter.LogLine(box.text);
  return 0;
}

int ShowMessage(Reporter& reporter, const std::string& text, MessageLevel level) {
  return ShowMessage(reporter, text.c_str(), level);
}

namespace {
// Room for the longest status text the library delivers (the 251-character banner) with room
// to spare; the library writes at most that much.
constexpr std::size_t STATUS_TEXT_BUFFER = 272;
}  // namespace

std::string HvxStatusText(HvxStatus status) {
  char text[STATUS_TEXT_BUFFER] = {};
  HvxCall(OP_SELECT, ITEM_STATUS, status, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
  text[sizeof text - 1] = '\0';
  return text;
}

void ReportHvxStatus(Reporter& reporter, HvxStatus status, bool show) {
  if (status == HVX_OK) return;
  const char* prefix;
  MessageLevel level;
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
  const std::string text = HvxStatusText(status);
  // The box logs the bare text as every message does; the prefixed line follows it.
  if (show) ShowMessage(reporter, text, level);
  reporter.LogLine(prefix + text);
}

void ShowRefusal(Reporter& reporter, const Refusal& refusal) { ShowMessage(reporter, refusal.text, refusal.level); }
