/*
 * Keeps the one process-wide prompt pointer. While none is installed, every request goes to a
 * static SilentPrompt, which answers with SafeAnswer and cancels file dialogs.
 */
#include "shell/model/prompt.h"

namespace {
SilentPrompt g_silentPrompt;
Prompt* g_prompt = nullptr;
}  // namespace

int SafeAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return ANSWER_OK;
    case PromptButtons::YesNo: return ANSWER_NO;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel: return ANSWER_CANCEL;
  }
  // Reached only for a buttons value outside the enum; Cancel is the fallback.
  return ANSWER_CANCEL;
}

int SilentPrompt::Ask(const PromptMessage& message) { return SafeAnswer(message.buttons); }

std::optional<std::string> SilentPrompt::AskFileName(const FileNameRequest&) {
  return std::nullopt;
}

Prompt& CurrentPrompt() { return g_prompt ? *g_prompt : g_silentPrompt; }

Prompt* SetPrompt(Prompt* prompt) {
  Prompt* previous = g_prompt;
  g_prompt = prompt;
  return previous;
}
