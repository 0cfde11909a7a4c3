/*
 * Builds the fixed allocation-failure box, a task-modal stop message with one OK button, and shows
 * it through a prompt.
 */
#include "app/fatal_allocation_message.h"

PromptMessage FatalAllocationMessage() {
  PromptMessage box;
  box.caption = "ZEPH Error";
  box.text = "Fatal Allocation Error\nAborting ZEPH...";
  box.buttons = PromptButtons::Ok;
  box.icon = PromptIcon::Stop;
  box.taskModal = true;
  return box;
}

void ReportFatalAllocation(Prompt& prompt) { prompt.Ask(FatalAllocationMessage()); }
