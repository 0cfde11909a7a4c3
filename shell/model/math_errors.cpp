/*
 * Routes floating-point errors and fatal allocation failures to the user through CurrentPrompt and
 * a shared quit request. CheckedMath clears the exception flags and calls fn, then Routed turns
 * the raised flags into one kind for HandleMathError and returns the result as that handler left
 * it. RequestQuit sets the remembered flag and runs the installed handler, and the
 * fatal-allocation path uses it too.
 */
#include "shell/model/math_errors.h"

#include <cfenv>
#include <cstdlib>
#include <new>
#include <string>

#include "shell/model/prompt.h"
#include "shell/model/string_table.h"

namespace {
std::function<void()> g_quitHandler;
bool g_quitRequested = false;

double Routed(const char* function, double result) {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  int kind = 0;
  // One kind per call, in this order: a call raising both invalid and overflow is reported as a
  // domain error.
  if (raised & FE_INVALID) kind = MATH_DOMAIN;
  else if (raised & FE_DIVBYZERO) kind = MATH_SINGULARITY;
  else if (raised & FE_OVERFLOW) kind = MATH_OVERFLOW;
  else if (raised & FE_UNDERFLOW) kind = MATH_UNDERFLOW;
  // The flags are cleared after reading, so none carry over to the next check.
  std::feclearexcept(FE_ALL_EXCEPT);
  if (kind) HandleMathError(kind, function, result);
  return result;
}
}  // namespace

bool HandleMathError(int kind, const char* function, double& result) {
  if (kind == MATH_UNDERFLOW) {
    result = 0.0;
    return true;
  }
  if (kind == MATH_TOTAL_LOSS) return true;
  // Kinds start at 1, so kind minus one is the text number: MATH_OVERFLOW (3) asks for text 2.
  const char* what = StringTableText(kind - 1);
  PromptMessage question;
  question.caption = "ZEPH Error";
  question.text = std::string(function ? function : "") + ": " + (what ? what : "") +
                  "\nAbort application?";
  question.buttons = PromptButtons::YesNo;
  question.icon = PromptIcon::Stop;
  if (CurrentPrompt().Ask(question) == ANSWER_YES) {
    RequestQuit();
  } else {
    result = 0.0;
  }
  return true;
}

double CheckedMath(const char* function, double (*fn)(double), double x) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const double result = fn(x);
  return Routed(function, result);
}

double CheckedMath(const char* function, double (*fn)(double, double), double x, double y) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const double result = fn(x, y);
  return Routed(function, result);
}

void SetQuitHandler(std::function<void()> handler) { g_quitHandler = std::move(handler); }

void RequestQuit() {
  // The flag is set before the handler runs, so the handler already sees QuitRequested as true.
  g_quitRequested = true;
  if (g_quitHandler) g_quitHandler();
}

bool QuitRequested() { return g_quitRequested; }
void ResetQuitRequest() { g_quitRequested = false; }

void ReportFatalAllocation() {
  PromptMessage box;
  box.caption = "ZEPH Error";
  box.text = "Fatal Allocation Error\nAborting ZEPH...";
  box.buttons = PromptButtons::Ok;
  box.icon = PromptIcon::Stop;
  box.taskModal = true;
  CurrentPrompt().Ask(box);
  RequestQuit();
}

// Clearing the handler first means an allocation that fails while the message is built throws
// std::bad_alloc instead of re-entering this handler.
void FatalAllocationHandler() {
  // Nothing can go on without the memory: the message loop cannot be left cleanly, so the
  // program ends here once the user has been told.
  std::set_new_handler(nullptr);
  ReportFatalAllocation();
  // _Exit ends the program at once, running no destructors or atexit functions.
  std::_Exit(EXIT_FAILURE);
}

void InstallFatalAllocationHandler() { std::set_new_handler(FatalAllocationHandler); }
