// The handler of a failed memory allocation: it shows "Fatal Allocation Error\nAborting
// ZEPH..." through the program's prompt and ends the program. The standard library calls a
// plain function when an allocation fails, so the prompt it uses is kept in the one
// process-wide pointer of the program.
#pragma once

#include "report/prompt.h"

// Installs the handler; prompt must outlive it (until RemoveFatalAllocationHandler or the end
// of the program).
void InstallFatalAllocationHandler(Prompt& prompt);
// Removes the handler: a failed allocation throws std::bad_alloc again.
void RemoveFatalAllocationHandler();
