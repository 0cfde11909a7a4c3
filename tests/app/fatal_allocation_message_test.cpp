// The fatal allocation message.
#include "app/fatal_allocation_message.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace {

class FatalAllocation : public ReportingTest {};

// The fatal allocation box is a task-modal error with a stop icon and only OK, and it writes
// nothing to the status log.
TEST_F(FatalAllocation, Message) {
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
