// Numbers typed into dialog fields: conversion, range limits, the range messages.
#include "app/input_fields.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app_test_support.h"

namespace {

using InputFields = ReportingTest;

enum Outcome { OK, RANGE, NOT_A_NUMBER };

// The one message box of a refused field, by its kind.
void ExpectRefusal(const RecordingPrompt& prompt, Outcome outcome, const std::string& range, const std::string& text) {
  ASSERT_EQ(prompt.Messages().size(), 1u) << text;
  EXPECT_EQ(prompt.Messages()[0].caption, "Input Error");
  if (outcome == RANGE) {
    EXPECT_EQ(prompt.Messages()[0].text, "A number you entered is out of range.\nIt must be " + range) << text;
  } else {
    EXPECT_EQ(prompt.Messages()[0].text, text.empty() ? "Please enter a number." : "\"" + text + "\" is not a number.");
  }
}

TEST_F(InputFields, RealFieldConversionAndLimits) {
  struct Case {
    const char* text;
    Outcome outcome;
    double value;
  };
  // Limits -90 .. 90, both inclusive.
  const Case cases[] = {
      {"38", OK, 38.0},
      {" -78.00", OK, -78.0},
      {"-90", OK, -90.0},
      {"90", OK, 90.0},
      {"90.0001", RANGE, 0},
      {"-90.5", RANGE, 0},
      {"  12.5 ", OK, 12.5},
      {"+45", OK, 45.0},
      {"1e1", OK, 10.0},
      {".5", OK, 0.5},
      {"5.", OK, 5.0},
      {"1234567895", RANGE, 0},
      {"123456789.5", RANGE, 0},
      {"-1e999", RANGE, 0},
      {"1e400", RANGE, 0},
      {"1e999", RANGE, 0},
      // Text that is not wholly one number is refused as such, never read as 0 or a prefix.
      {"abc", NOT_A_NUMBER, 0},
      {"12xyz", NOT_A_NUMBER, 0},
      {"12abc", NOT_A_NUMBER, 0},
      {"", NOT_A_NUMBER, 0},
      {"   ", NOT_A_NUMBER, 0},
      {"--5", NOT_A_NUMBER, 0},
      {"nan", NOT_A_NUMBER, 0},
      {"inf", NOT_A_NUMBER, 0},
      {"0x10", NOT_A_NUMBER, 0},
      {"1e", NOT_A_NUMBER, 0},
      {".", NOT_A_NUMBER, 0},
      {"1 2", NOT_A_NUMBER, 0},
      // Too small for a double: zero, as a decimal conversion gives; denormals keep their value.
      {"1e-400", OK, 0.0},
      {"-1e-400", OK, 0.0},
      {"0.1e-9999", OK, 0.0},
      {"1e-310", OK, 1e-310},
      {"4.9e-324", OK, 4.9e-324},
  };
  for (const Case& c : cases) {
    prompt.Clear();
    double out = -1234.0;
    EXPECT_EQ(ReadRealField(prompt, c.text, -90.0, 90.0, out), c.outcome == OK) << c.text;
    if (c.outcome == OK) {
      EXPECT_EQ(out, c.value) << c.text;
      EXPECT_TRUE(prompt.Records().empty()) << c.text;
    } else {
      EXPECT_EQ(out, -1234.0) << c.text;
      ExpectRefusal(prompt, c.outcome, "between -90 and 90", c.text);
    }
  }
  EXPECT_TRUE(log.Empty());
}

TEST_F(InputFields, RealFieldReadsOnlyNineCharacters) {
  double out = 0;
  // "1.0000000" is read; the 5 beyond the ninth character is not.
  ASSERT_TRUE(ReadRealField(prompt, "1.00000005", 1.0, 1.0, out));
  EXPECT_EQ(out, 1.0);
  // "-180.0000" then a digit that would put it out of range.
  ASSERT_TRUE(ReadRealField(prompt, "-180.00001", -180.0, 180.0, out));
  EXPECT_EQ(out, -180.0);
}

TEST_F(InputFields, RealRangeMessageUsesShortestForm) {
  double out = 0;
  EXPECT_FALSE(ReadRealField(prompt, "0.5", 1.0, 10.0, out));
  // A number too small for a double is zero, which is out of this range.
  EXPECT_FALSE(ReadRealField(prompt, "1e-400", 1.0, 10.0, out));
  ASSERT_EQ(prompt.Messages().size(), 2u);
  for (const PromptRecord& m : prompt.Messages())
    EXPECT_EQ(m.text, "A number you entered is out of range.\nIt must be between 1 and 10");
}

TEST_F(InputFields, IntFieldConversionSignednessAndLimits) {
  struct Case {
    const char* text;
    int low, high;
    bool isSigned;
    Outcome outcome;
    int value;
  };
  const Case cases[] = {
      {"340", 100, 800, false, OK, 340},
      {"100", 100, 800, false, OK, 100},
      {"800", 100, 800, false, OK, 800},
      {"99", 100, 800, false, RANGE, 0},
      {"801", 100, 800, false, RANGE, 0},
      {"  250  ", 100, 800, false, OK, 250},
      {"", 100, 800, false, NOT_A_NUMBER, 0},
      {"25x", 100, 800, false, NOT_A_NUMBER, 0},
      {"abc", 100, 800, false, NOT_A_NUMBER, 0},
      {"2 50", 100, 800, false, NOT_A_NUMBER, 0},
      {"2.5", 1, 10, false, NOT_A_NUMBER, 0},
      {"-50", -100, 100, true, OK, -50},
      {"+5", -100, 100, true, OK, 5},
      {"-50", 0, 100, false, RANGE, 0},  // a negative number only where it is asked for
      {"-", -100, 100, true, NOT_A_NUMBER, 0},
      {"-101", -100, 100, true, RANGE, 0},
      {"99999999999", 1, 10, false, RANGE, 0},
      {"4294967297", 1, 10, false, RANGE, 0},  // would wrap to 1 in 32 bits
  };
  for (const Case& c : cases) {
    prompt.Clear();
    int out = -7;
    EXPECT_EQ(ReadIntField(prompt, c.text, c.low, c.high, out, c.isSigned), c.outcome == OK) << c.text;
    if (c.outcome == OK) {
      EXPECT_EQ(out, c.value) << c.text;
      EXPECT_TRUE(prompt.Records().empty());
    } else {
      EXPECT_EQ(out, -7) << c.text;
      ExpectRefusal(prompt, c.outcome, "between " + std::to_string(c.low) + " and " + std::to_string(c.high), c.text);
    }
  }
}

}  // namespace
