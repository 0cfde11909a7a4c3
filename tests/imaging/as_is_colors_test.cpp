// The as-is colour mapping: values to data colours and pixel values.
#include "imaging/as_is_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "palette/device_palette.h"

namespace {

TEST(AsIsColourMapping, ValuesAtAndBeyondTheRange) {
  struct Case {
    float value;
    int colour;
  };
  // min 0, max 10, N 236.
  const Case cases[] = {{5, 118},
                        {10, 235},
                        {-3, 0},
                        {1e31f, 235},
                        {0, 0},
                        {0.04f, 0},
                        {0.05f, 1},
                        {4.99f, 117},
                        {9.99f, 235},
                        {-1e31f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 235}};
  for (const Case& c : cases) {
    EXPECT_EQ(AsIsColorNumber(c.value, 0, 10, 236), c.colour) << c.value;
    EXPECT_EQ(AsIsPixelValue(c.value, 0, 10, 236), c.colour + 10) << c.value;
  }
  EXPECT_EQ(AsIsRange(5, 5), 1.0f);
  EXPECT_EQ(AsIsRange(-1, 3), 4.0f);
  EXPECT_EQ(AsIsPixelValue(1e31f, 0, 10, 1), 10);  // a one-colour palette
}

// The mapping is defined in extended precision; the faster path must agree everywhere,
// including values whose quotient lies on or next to a whole number.
TEST(AsIsColourMapping, AgreesWithTheExtendedPrecisionDefinition) {
  auto reference = [](float v, float min, float range, int n) {
    const float d = v - min;
    const long double q = static_cast<long double>(n) * (static_cast<long double>(d) / range);
    if (!(q >= 1.0L)) return 0;
    if (q > n - 1) return n - 1;
    return static_cast<int>(q);
  };
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    const int n = 1 + static_cast<int>(next() % 236);
    const float min = static_cast<float>(static_cast<int>(next() % 2000) - 1000) / 8.0f;
    const float range = static_cast<float>(1 + next() % 4000) / 16.0f;
    // Values on exact colour boundaries, next to them, and anywhere.
    const int k = static_cast<int>(next() % static_cast<std::uint32_t>(n + 2)) - 1;
    float v = min + range * static_cast<float>(k) / static_cast<float>(n);
    if (i % 3 == 1) v = std::nextafter(v, (next() & 1) ? 1e30f : -1e30f);
    if (i % 3 == 2) v = min + range * (static_cast<float>(next() % 100000) / 50000.0f - 0.5f);
    mismatches += AsIsColorNumber(v, min, range, n) != reference(v, min, range, n);
  }
  EXPECT_EQ(mismatches, 0);
}

// A run of values gets the pixel values AsIsPixelValue gives one by one, on colour
// boundaries and next to them, beyond the range, for one colour and for tiny ranges; missing
// values are shown as missing only when masked.
TEST(AsIsColourMapping, RunsAgreeWithValueByValue) {
  constexpr float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
  constexpr float INF = std::numeric_limits<float>::infinity();
  std::uint32_t seed = 987;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int mismatches = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    AsIsMapping m;
    m.colorCount = trial % 50 == 0 ? 1 : 1 + static_cast<int>(next() % 236);
    m.scaleMin = static_cast<float>(static_cast<int>(next() % 2000) - 1000) / 8.0f;
    m.range = trial % 7 == 0 ? 1e-30f : static_cast<float>(1 + next() % 4000) / 16.0f;
    m.maskFill = trial % 2 == 0;
    if (trial % 4 == 0) m.fill = -999.0f;
    std::vector<float> values = {NAN_VALUE, INF, -INF, -999.0f, 0.0f, 1e38f, -1e38f};
    for (int i = 0; i < 100; ++i) {
      const int k = static_cast<int>(next() % static_cast<std::uint32_t>(m.colorCount + 2)) - 1;
      float v = m.scaleMin + m.range * static_cast<float>(k) / static_cast<float>(m.colorCount);
      if (i % 3 == 1) v = std::nextafter(v, (next() & 1) ? 1e30f : -1e30f);
      if (i % 3 == 2) v = m.scaleMin + m.range * (static_cast<float>(next() % 100000) / 50000.0f - 0.5f);
      values.push_back(v);
    }
    std::vector<std::uint8_t> run(values.size());
    AsIsPixelRun(values.data(), values.size(), m, run.data());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const float v = values[i];
      const bool missing = m.maskFill && (std::isnan(v) || (m.fill && v == *m.fill));
      const std::uint8_t expected =
          missing ? DEVICE_INDEX_MISSING : AsIsPixelValue(v, m.scaleMin, m.range, m.colorCount);
      mismatches += run[i] != expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
