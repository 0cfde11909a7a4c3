// Errors of the math functions, and the program's quit request they and fatal errors share.
#pragma once

#include <functional>

enum MathErrorKind : int {
  MATH_DOMAIN = 1,
  MATH_SINGULARITY = 2,
  MATH_OVERFLOW = 3,
  MATH_UNDERFLOW = 4,
  MATH_TOTAL_LOSS = 5,
  MATH_PARTIAL_LOSS = 6,
};

// Handles one math error of function, whose result is in result. Underflow: result 0,
// silently. Total loss of significance: result unchanged, silently. Any other kind: asks
// "<function>: <error text>\nAbort application?" (stop icon, Yes/No, "ZEPH Error"); Yes
// requests the program to quit, No sets result to 0. Always returns true (handled).
bool HandleMathError(int kind, const char* function, double& result);

// Calls fn and routes the floating-point exception it raised, if any, through
// HandleMathError (invalid: domain, division by zero: singularity, overflow, underflow).
double CheckedMath(const char* function, double (*fn)(double), double x);
double CheckedMath(const char* function, double (*fn)(double, double), double x, double y);

// Asking the program to end its message loop. The window system installs the handler that
// does it; the request is also remembered.
void SetQuitHandler(std::function<void()> handler);
void RequestQuit();
bool QuitRequested();
void ResetQuitRequest();

// The handler of a failed memory allocation: shows "Fatal Allocation Error\nAborting
// ZEPH..." (task-modal, stop icon, "ZEPH Error"), requests the quit, and ends the program.
void FatalAllocationHandler();
// Shows the fatal allocation message and requests the quit, without ending the program.
void ReportFatalAllocation();
// Installs FatalAllocationHandler as the handler of failed allocation.
void InstallFatalAllocationHandler();
