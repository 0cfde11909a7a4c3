// Math errors by kind, and the fatal allocation message.
#include "app/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app_test_support.h"

namespace {

// The fixture counts quit requests, so each test can check whether handling an error asked the
// application to end; prompt and log come from zeph_test::ReportingTest.
class MathErrors : public zeph_test::ReportingTest {
 protected:
  int quits = 0;
  // The callback only increments quits, so quits equals the number of times this QuitRequest
  // fired.
  QuitRequest quit{[this] { ++quits; }};
};

// Underflow and total loss never prompt: underflow turns the tiny 1e-310 into 0.0, while total
// loss leaves 3.0 untouched.
TEST_F(MathErrors, SilentKinds) {
  double result = 1e-310;
  EXPECT_TRUE(HandleMathError(prompt, quit, MATH_UNDERFLOW, "exp", result));
  EXPECT_EQ(result, 0.0);
  result = 3.0;
  EXPECT_TRUE(HandleMathError(prompt, quit, MATH_TOTAL_LOSS, "sin", result));
  EXPECT_EQ(result, 3.0);
  EXPECT_TRUE(prompt.Records().empty());
  EXPECT_EQ(quits, 0);
}

// The other four kinds each show one Yes/No prompt with a stop icon. The texts must match
// character for character, including the space before the line break in the singularity and
// overflow texts.
TEST_F(MathErrors, OtherKindsAskWhetherToAbort) {
  struct Case {
    int kind;
    const char* text;
  };
  const Case cases[] = {
      {MATH_DOMAIN, "sqrt: argument domain error\nAbort application?"},
      {MATH_SINGULARITY, "sqrt: argument singularity \nAbort application?"},
      {MATH_OVERFLOW, "sqrt: overflow range error \nAbort application?"},
      {MATH_PARTIAL_LOSS, "sqrt: partial loss of significance\nAbort application?"},
  };
  for (const Case& c : cases) {
    // Clearing per case keeps Messages()[0] the prompt of this case alone.
    prompt.Clear();
    double result = 5.0;
    // The answer is queued before the call because HandleMathError consumes it while prompting;
    // answering No zeroes the result and does not quit.
    prompt.QueueAnswer(ANSWER_NO);
    EXPECT_TRUE(HandleMathError(prompt, quit, c.kind, "sqrt", result));
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    const PromptRecord q = prompt.Messages()[0];
    EXPECT_EQ(q.caption, "ZEPH Error");
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.buttons, PromptButtons::YesNo);
    EXPECT_EQ(q.icon, PromptIcon::Stop);
  }
  // Answering Yes keeps the original 5.0, fires the quit callback once and logs nothing.
  double result = 5.0;
  prompt.QueueAnswer(ANSWER_YES);
  EXPECT_TRUE(HandleMathError(prompt, quit, MATH_DOMAIN, "asin", result));
  EXPECT_EQ(result, 5.0);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(quit.Requested());
  EXPECT_TRUE(log.Empty());
}

TEST_F(MathErrors, CheckedMathRoutesRaisedExceptions) {
  // volatile makes -1.0 a run-time value, so the sqrt call itself raises the floating-point
  // exception that CheckedMath routes to the prompt.
  volatile double minusOne = -1.0;
  prompt.QueueAnswer(ANSWER_NO);
  EXPECT_EQ(CheckedMath(prompt, quit, "sqrt", std::sqrt, minusOne), 0.0);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, "sqrt: argument domain error\nAbort application?");

  prompt.Clear();
  volatile double zero = 0.0;
  prompt.QueueAnswer(ANSWER_NO);
  EXPECT_EQ(CheckedMath(prompt, quit, "pow", std::pow, zero, -1.0), 0.0);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, "pow: argument singularity \nAbort application?");

  prompt.Clear();
  volatile double two = 2.0;
  // Valid arguments return exactly the plain library result and show no prompt, even when
  // constants and volatile values are mixed.
  EXPECT_EQ(CheckedMath(prompt, quit, "sqrt", std::sqrt, two), std::sqrt(2.0));
  EXPECT_EQ(CheckedMath(prompt, quit, "atan2", std::atan2, 1.0, two), std::atan2(1.0, 2.0));
  EXPECT_TRUE(prompt.Records().empty());
}

// The allocation failure message is a task-modal Ok box rather than a question, so no answer is
// queued.
TEST_F(MathErrors, FatalAllocationMessage) {
  ReportFatalAllocation(prompt);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  const PromptRecord m = prompt.Messages()[0];
  EXPECT_EQ(m.caption, "ZEPH Error");
  EXPECT_EQ(m.text, "Fatal Allocation Error\nAborting ZEPH...");
  EXPECT_EQ(m.buttons, PromptButtons::Ok);
  EXPECT_EQ(m.icon, PromptIcon::Stop);
  EXPECT_TRUE(m.taskModal);
  EXPECT_TRUE(log.Empty());
}

}  // namespace
