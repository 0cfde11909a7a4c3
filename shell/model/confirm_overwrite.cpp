#include "shell/model/confirm_overwrite.h"

#include <filesystem>
#include <system_error>

#include "shell/model/prompt.h"
#include "shell/model/string_table.h"

// True when the file is absent or the user answers Yes to replacing it; any other answer keeps the
// file.
bool ConfirmOverwrite(const std::string& fileName, const std::string& caption) {
  std::error_code ec;
  // With the error_code form, a failing check does not throw: exists gives false and the name
  // counts as free.
  if (!std::filesystem::exists(fileName, ec)) return true;
  PromptMessage question;
  question.caption = caption;
  question.text = fileName + StringTableText(TEXT_FILE_EXISTS);
  question.buttons = PromptButtons::YesNo;
  question.icon = PromptIcon::Exclamation;
  return CurrentPrompt().Ask(question) == ANSWER_YES;
}
