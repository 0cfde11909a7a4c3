/*
 * Returns true at once when the file does not exist, or when the existence check fails, because
 * the error_code form then reports false. Otherwise only a Yes answer returns true.
 */
#include "report/confirm_overwrite.h"

#include <filesystem>
#include <system_error>

#include "report/prompt.h"
#include "report/string_table.h"

bool ConfirmOverwrite(Prompt& prompt, const std::string& fileName, const std::string& caption) {
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) return true;
  PromptMessage question;
  question.caption = caption;
  question.text = fileName + LoadText(TEXT_FILE_EXISTS);
  question.buttons = PromptButtons::YesNo;
  question.icon = PromptIcon::Exclamation;
  return prompt.Ask(question) == ANSWER_YES;
}
