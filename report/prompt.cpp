/*
 * Maps each button set to its safe answer; SilentPrompt returns it for every question and cancels
 * every file dialog.
 */
#include "report/prompt.h"

int SafeAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return ANSWER_OK;
    case PromptButtons::YesNo: return ANSWER_NO;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel: return ANSWER_CANCEL;
  }
  // Reached only for a buttons value outside the four enumerators, such as one cast from an
  // integer.
  return ANSWER_CANCEL;
}

int SilentPrompt::Ask(const PromptMessage& message) { return SafeAnswer(message.buttons); }

std::optional<std::string> SilentPrompt::AskFileName(const FileNameRequest&) { return std::nullopt; }
