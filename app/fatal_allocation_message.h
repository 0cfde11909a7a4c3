// The message of a failed memory allocation.
#pragma once

#include "report/prompt.h"

// The box shown when memory runs out: "Fatal Allocation Error\nAborting ZEPH..." (task-modal,
// stop icon, "ZEPH Error", OK).
PromptMessage FatalAllocationMessage();
// Shows that box through prompt. The program ends after it: the allocation that failed
// cannot be given back to its caller.
void ReportFatalAllocation(Prompt& prompt);
