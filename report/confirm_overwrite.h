// The question before a file is replaced.
#pragma once

#include <string>

#include "report/prompt.h"

// True when no file of that name exists; otherwise asks fileName followed by "\nFile already
// exists\n\nReplace existing file?" (Yes/No, exclamation icon, caption) and returns whether
// Yes was chosen.
bool ConfirmOverwrite(Prompt& prompt, const std::string& fileName, const std::string& caption);
