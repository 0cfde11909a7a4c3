// Numbers typed into dialog fields: conversion, range limits, the range messages.
#include "app/input_fields.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app_test_support.h"

namespace {

using InputFields = zeph_test::ReportingTest;

TEST_F(InputFields, RealFieldConversionAndLimits) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Limits -90 .. 90, both inclusive.
  const Case cases[] = {
      {"38", true, 38.0},        {" -78.00", true, -78.0},  {"-90", true, -90.0},
      {"90", true, 90.0},        {"90.0001", false, 0},    {"-90.5", false, 0},    {"  12.5", true, 12.5},
      {"+45", true, 45.0},       {"1e1", true, 10.0},      {"12abc", true, 12.0},
      {"abc", true, 0.0},        {"--5", true, 0.0},       {"1234567895", false, 0},
      {"123456789.5", false, 0}, {"nan", false, 0},        {"-1e999", false, 0},
      {"1e400", false, 0},
      // Too small for a double: zero, as a decimal conversion gives; denormals keep their value.
      {"1e-400", true, 0.0},     {"-1e-400", true, 0.0},   {"0.1e-9999", true, 0.0},
      {"1e-310", true, 1e-310},  {"4.9e-324", true, 4.9e-324},
  };
  for (const Case& c : cases) {
    prompt.Clear();
    double out = -1234.0;
    EXPECT_EQ(ReadRealField(prompt, c.text, -90.0, 90.0, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.value) << c.text;
      EXPECT_TRUE(prompt.Records().empty()) << c.text;
    } else {
      EXPECT_EQ(out, -1234.0) << c.text;
      ASSERT_EQ(prompt.Messages().size(), 1u) << c.text;
      EXPECT_EQ(prompt.Messages()[0].caption, "Input Error");
      EXPECT_EQ(prompt.Messages()[0].text,
                "A number you entered is out of range.\nIt must be between -90 and 90");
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

TEST_F(InputFields, EmptyRealFieldBeepsWithoutAMessage) {
  double out = 7;
  EXPECT_FALSE(ReadRealField(prompt, "", 1.0, 10.0, out));
  EXPECT_EQ(prompt.BeepCount(), 1);
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_EQ(out, 7);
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
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"340", 100, 800, false, true, 340},
      {"100", 100, 800, false, true, 100},
      {"800", 100, 800, false, true, 800},
      {"99", 100, 800, false, false, 0},
      {"801", 100, 800, false, false, 0},
      {"  250  ", 100, 800, false, true, 250},
      {"", 100, 800, false, false, 0},
      {"25x", 100, 800, false, false, 0},
      {"2 50", 100, 800, false, false, 0},
      {"-50", -100, 100, true, true, -50},
      {"-50", 0, 100, false, false, 0},   // a sign only where it is asked for
      {"-", -100, 100, true, false, 0},
      {"+5", -100, 100, true, false, 0},
      {"-101", -100, 100, true, false, 0},
      {"99999999999", 1, 10, false, false, 0},
      {"4294967297", 1, 10, false, false, 0},  // would wrap to 1 in 32 bits
  };
  for (const Case& c : cases) {
    prompt.Clear();
    int out = -7;
    EXPECT_EQ(ReadIntField(prompt, c.text, c.low, c.high, out, c.isSigned), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.value) << c.text;
      EXPECT_TRUE(prompt.Records().empty());
    } else {
      EXPECT_EQ(out, -7) << c.text;
      ASSERT_EQ(prompt.Messages().size(), 1u) << c.text;
      EXPECT_EQ(prompt.Messages()[0].caption, "Input Error");
      EXPECT_EQ(prompt.Messages()[0].text,
                "A number you entered is out of range.\nIt must be between " +
                    std::to_string(c.low) + " and " + std::to_string(c.high))
          << c.text;
    }
  }
}

}  // namespace
