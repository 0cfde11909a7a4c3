// Errors of the math functions, the quit request they share with fatal errors, and the
// message of a failed memory allocation.
#pragma once

#include <functional>

#include "report/prompt.h"

enum MathErrorKind : int {
  MATH_DOMAIN = 1,
  MATH_SINGULARITY = 2,
  MATH_OVERFLOW = 3,
  MATH_UNDERFLOW = 4,
  MATH_TOTAL_LOSS = 5,
  MATH_PARTIAL_LOSS = 6,
};

// The program's request to end its message loop. The program owns one; the window system
// gives it the action that ends the loop.
class QuitRequest {
 public:
  explicit QuitRequest(std::function<void()> onRequest = {}) : onRequest_(std::move(onRequest)) {}

  void SetAction(std::function<void()> onRequest) { onRequest_ = std::move(onRequest); }
  // Remembers the request and runs the action.
  void Request();
  bool Requested() const { return requested_; }
  void Reset() { requested_ = false; }

 private:
  std::function<void()> onRequest_;
  bool requested_ = false;
};

// Handles one math error of function, whose result is in result. Underflow: result 0,
// silently. Total loss of significance: result unchanged, silently. Any other kind: asks
// "<function>: <error text>\nAbort application?" (stop icon, Yes/No, "ZEPH Error"); Yes
// requests the quit, No sets result to 0. Always returns true (handled).
bool HandleMathError(Prompt& prompt, QuitRequest& quit, int kind, const char* function,
                     double& result);

// Calls fn and routes the floating-point exception it raised, if any, through
// HandleMathError (invalid: domain, division by zero: singularity, overflow, underflow).
double CheckedMath(Prompt& prompt, QuitRequest& quit, const char* function,
                   double (*fn)(double), double x);
double CheckedMath(Prompt& prompt, QuitRequest& quit, const char* function,
                   double (*fn)(double, double), double x, double y);

// The box shown when memory runs out: "Fatal Allocation Error\nAborting ZEPH..." (task-modal,
// stop icon, "ZEPH Error", OK).
PromptMessage FatalAllocationMessage();
// Shows that box through prompt. The program ends after it: the allocation that failed
// cannot be given back to its caller.
void ReportFatalAllocation(Prompt& prompt);
