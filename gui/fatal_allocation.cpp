#include "gui/fatal_allocation.h"

#include <cstdlib>
#include <new>

#include "app/fatal_allocation_message.h"

namespace {

Prompt* g_fatalAllocationPrompt = nullptr;

void FatalAllocationHandler() {
  // The allocation cannot be given back to its caller, and the message loop cannot be left
  // cleanly: tell the user, then end the program.
  std::set_new_handler(nullptr);
  if (g_fatalAllocationPrompt) ReportFatalAllocation(*g_fatalAllocationPrompt);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

void InstallFatalAllocationHandler(Prompt& prompt) {
  g_fatalAllocationPrompt = &prompt;
  std::set_new_handler(FatalAllocationHandler);
}

void RemoveFatalAllocationHandler() {
  std::set_new_handler(nullptr);
  g_fatalAllocationPrompt = nullptr;
}
