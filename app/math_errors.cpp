/*
 * Routes the floating-point exceptions raised by a math call to a Yes/No prompt that can request
 * the program's quit. It also builds the box shown when an allocation fails. CheckedMath clears
 * the flags, calls the function and lets Routed classify whatever was raised; HandleMathError then
 * decides the result the caller gets back.
 */
#include "app/math_errors.h"

#include <cfenv>
#include <string>

#include "report/string_table.h"

namespace {

double Routed(Prompt& prompt, QuitRequest& quit, const char* function, double result) {
  // Only one kind is reported per call: invalid wins over division by zero, then overflow, then
  // underflow.
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  int kind = 0;
  if (raised & FE_INVALID) kind = MATH_DOMAIN;
  else if (raised & FE_DIVBYZERO) kind = MATH_SINGULARITY;
  else if (raised & FE_OVERFLOW) kind = MATH_OVERFLOW;
  else if (raised & FE_UNDERFLOW) kind = MATH_UNDERFLOW;
  // Clearing every flag here keeps one call's exceptions from being reported again by a later
  // check.
  std::feclearexcept(FE_ALL_EXCEPT);
  // HandleMathError may rewrite result (to 0 after an underflow or a No answer), and that value is
  // what gets returned.
  if (kind) HandleMathError(prompt, quit, kind, function, result);
  return result;
}

}  // namespace

void QuitRequest::Request() {
  // The flag is set before the action runs, so the action already sees Requested() as true.
  requested_ = true;
  if (onRequest_) onRequest_();
}

bool HandleMathError(Prompt& prompt, QuitRequest& quit, int kind, const char* function,
                     double& result) {
  if (kind == MATH_UNDERFLOW) {
    result = 0.0;
    return true;
  }
  if (kind == MATH_TOTAL_LOSS) return true;
  // The string table is indexed from 0 while kinds start at 1, so MATH_OVERFLOW (3) reads entry 2.
  const char* what = LoadText(kind - 1);
  PromptMessage question;
  question.caption = "ZEPH Error";
  question.text = std::string(function ? function : "") + ": " + (what ? what : "") +
                  "\nAbort application?";
  question.buttons = PromptButtons::YesNo;
  question.icon = PromptIcon::Stop;
  if (prompt.Ask(question) == ANSWER_YES) {
    quit.Request();
  } else {
    result = 0.0;
  }
  return true;
}

double CheckedMath(Prompt& prompt, QuitRequest& quit, const char* function,
                   double (*fn)(double), double x) {
  // Clearing first means only the flags raised by fn itself are seen.
  std::feclearexcept(FE_ALL_EXCEPT);
  const double result = fn(x);
  return Routed(prompt, quit, function, result);
}

double CheckedMath(Prompt& prompt, QuitRequest& quit, const char* function,
                   double (*fn)(double, double), double x, double y) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const double result = fn(x, y);
  return Routed(prompt, quit, function, result);
}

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
