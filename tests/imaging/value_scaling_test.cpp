// Value scaling: how grids are read within the 64 KB limit, type conversion, transposition
// of column-major grids, and the as-is colour mapping.
#include "imaging/value_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/dataset.h"
#include "imaging/view_settings.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace hvx::test;

constexpr HvxEncoding kEnc = IBMPC_ENCODING;

TEST(CanonicalType, SynonymsMapOntoBaseTypes) {
  const std::pair<HvxDataType, HvxDataType> cases[] = {
      {EPOCH, REAL8}, {DOUBLE, REAL8}, {FLOAT, REAL4}, {BYTE, INT1}, {CHAR, INT1},
      {UCHAR, UINT1}, {INT2, INT2},    {UINT4, UINT4}, {REAL8, REAL8}, {77, 77}};
  for (const auto& [type, base] : cases) EXPECT_EQ(CanonicalType(type), base) << type;
}

TEST(ConvertToReal4, EveryBaseType) {
  auto bytes = [](auto v) {
    std::vector<std::uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  struct Case {
    HvxDataType type;
    std::vector<std::uint8_t> source;
    float expected;
  };
  const Case cases[] = {
      {INT1, {0x80}, -128.0f},
      {UINT1, {0xFF}, 255.0f},
      {INT2, bytes(std::int16_t{-32768}), -32768.0f},
      {UINT2, bytes(std::uint16_t{65535}), 65535.0f},
      {INT4, bytes(std::int32_t{16777217}), 16777216.0f},  // beyond 2^24: nearest real
      {UINT4, bytes(std::uint32_t{4294967295u}), 4294967296.0f},
      {REAL4, bytes(-2.5f), -2.5f},
      {REAL8, bytes(0.1), 0.1f},
  };
  for (const Case& c : cases) {
    float out = 0;
    EXPECT_EQ(ConvertToReal4(c.source.data(), &out, c.type, 1), HVX_OK) << c.type;
    EXPECT_EQ(out, c.expected) << c.type;
  }
  float out = 7.0f;
  const std::uint8_t any[8] = {};
  EXPECT_EQ(ConvertToReal4(any, &out, EPOCH, 1), BAD_DATA_TYPE);  // not a base type
  EXPECT_EQ(out, 7.0f);
}

TEST(AsIsColourMapping, ValuesAtAndBeyondTheRange) {
  struct Case {
    float value;
    int colour;
  };
  // min 0, max 10, N 236.
  const Case cases[] = {{5, 118},    {10, 235}, {-3, 0},  {1e31f, 235}, {0, 0}, {0.04f, 0},
                        {0.05f, 1},  {4.99f, 117}, {9.99f, 235}, {-1e31f, 0},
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

// Reading grids of files built for the purpose.
class GridReading : public ::testing::Test {
 protected:
  void TearDown() override {
    if (dataset.handleValid) CloseDataset(dataset);
  }

  // Opens the built file and sets the grid shape to rows x columns.
  void OpenShape(const std::string& name, int rows, int columns) {
    ASSERT_EQ(OpenDataset(dataset, name.c_str()), HVX_OK);
    shape = GridShape{dataset.handle, dataset.majority, 2, {rows, columns}};
  }

  // A reader of the current shape.
  GridReader Reader() const {
    GridReader reader;
    reader.shape = shape;
    return reader;
  }

  // Opens a file with one variable of rows x columns values v(r, c) = r * columns + c, stored
  // in the file's majority, and sets the grid shape.
  void OpenGrid(HvxDataType type, int rows, int columns, bool rowMajor, const char* name) {
    FileLayout s;
    s.rowMajor = rowMajor;
    VarLayout v;
    v.name = "G";
    v.dataType = type;
    v.dimSizes = {rows, columns};
    std::vector<double> values;
    for (int i = 0; i < rows * columns; ++i) {
      const int r = rowMajor ? i / columns : i % rows;
      const int c = rowMajor ? i % columns : i / rows;
      values.push_back(std::fmod(r * columns + c, type == UINT1 ? 256.0 : 1e9));
    }
    v.records = {EncodeValues(type, kEnc, values)};
    s.zVars = {v};
    const BuiltFile built = WriteHvxFile(dir.path(), name, s);
    OpenShape(built.name, rows, columns);
  }

  HvxStatus Read(GridReader& reader, std::vector<float>& grid) {
    const HvxLong zeros[HVX_MAX_DIMS] = {};
    HvxLong ones[HVX_MAX_DIMS];
    std::fill(ones, ones + HVX_MAX_DIMS, 1);
    grid.assign(static_cast<std::size_t>(shape.dimSizes[0] * shape.dimSizes[1]), -1.0f);
    return ReadGrid(reader, 0, 0, 1, 1, zeros, shape.dimSizes, ones, grid.data(), REAL4);
  }

  int WrongValues(const std::vector<float>& grid, bool wrapBytes) {
    int wrong = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
      wrong += grid[i] != static_cast<float>(wrapBytes ? i % 256 : i);
    return wrong;
  }

  TempDir dir;
  Dataset dataset;
  GridShape shape;
};

TEST_F(GridReading, RequestsFollowTheBlockLimitAndMajority) {
  struct Case {
    HvxDataType type;
    bool rowMajor;
    std::int64_t requests;
    bool transposePending;
  };
  // 200 x 200: UINT1 (40 000 bytes) in one request; REAL8 (320 000 bytes) row by row in a
  // row-major file, value by value in a column-major one.
  const Case cases[] = {
      {UINT1, true, 1, false},
      {UINT1, false, 1, true},
      {REAL8, true, 200, false},
      {REAL8, false, 5, false},  // strips of 40 whole columns
  };
  int n = 0;
  for (const Case& c : cases) {
    OpenGrid(c.type, 200, 200, c.rowMajor, ("g" + std::to_string(n++)).c_str());
    GridReader reader = Reader();
    std::vector<float> grid;
    ASSERT_EQ(Read(reader, grid), HVX_OK);
    EXPECT_EQ(reader.requestCount, c.requests) << c.type << c.rowMajor;
    EXPECT_EQ(reader.transposePending, c.transposePending);
    ASSERT_TRUE(TransposeGrid(reader, grid.data(), grid.size() * 4));
    EXPECT_FALSE(reader.transposePending);
    EXPECT_EQ(WrongValues(grid, c.type == UINT1), 0) << c.type << c.rowMajor;
    CloseDataset(dataset);
  }
}

TEST_F(GridReading, SmallColumnMajorGridIsTransposedIntoRowOrder) {
  OpenGrid(REAL4, 3, 4, false, "small");
  GridReader reader = Reader();
  std::vector<float> grid;
  ASSERT_EQ(Read(reader, grid), HVX_OK);
  // As delivered: column order.
  EXPECT_EQ(grid, (std::vector<float>{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}));
  ASSERT_TRUE(TransposeGrid(reader, grid.data(), grid.size() * 4));
  EXPECT_EQ(WrongValues(grid, false), 0);
  // A second call has nothing to do.
  ASSERT_TRUE(TransposeGrid(reader, grid.data(), grid.size() * 4));
  EXPECT_EQ(WrongValues(grid, false), 0);
  // A buffer smaller than the grid is refused rather than overrun.
  reader.transposePending = true;
  EXPECT_FALSE(TransposeGrid(reader, grid.data(), 8));
}

TEST_F(GridReading, CharacterStringsAndUnknownShapesAreRefused) {
  FileLayout s;
  VarLayout v;
  v.name = "S";
  v.dataType = CHAR;
  v.numElems = 8;
  v.dimSizes = {2, 2};
  v.records = {Bytes(32, 'a')};
  s.zVars = {v};
  const BuiltFile built = WriteHvxFile(dir.path(), "strings", s);
  OpenShape(built.name, 2, 2);
  GridReader reader = Reader();
  std::vector<float> grid;
  EXPECT_EQ(Read(reader, grid), BAD_NUM_ELEMS);
  EXPECT_EQ(grid, std::vector<float>(4, -1.0f));  // destination untouched
}

TEST_F(GridReading, AnErrorPartWayStopsTheReadAndKeepsWhatWasRead) {
  FileLayout s;
  s.singleFile = false;
  VarLayout v;
  v.name = "G";
  v.dataType = REAL8;
  v.dimSizes = {100, 100};  // 80 000 bytes: row by row
  v.records = {EncodeRamp(REAL8, kEnc, 10000, 0)};
  s.zVars = {v};
  const BuiltFile built = WriteHvxFile(dir.path(), "partial", s);
  TruncateFile(built.zValueFiles[0], 8 * 100 * 10);  // ten rows survive
  OpenShape(built.name, 100, 100);
  GridReader reader = Reader();
  std::vector<float> grid;
  EXPECT_EQ(Read(reader, grid), VAR_READ_ERROR);
  EXPECT_EQ(reader.requestCount, 11);
}

TEST(FillGridCounts, FirstTwoDimensionsThenOnes) {
  GridShape shape{nullptr, ROW_MAJOR, 3, {7, 9, 4}};
  HvxLong counts[HVX_MAX_DIMS];
  FillGridCounts(shape, counts);
  EXPECT_EQ(counts[0], 7);
  EXPECT_EQ(counts[1], 9);
  for (int i = 2; i < HVX_MAX_DIMS; ++i) EXPECT_EQ(counts[i], 1);
  shape.numDims = 1;
  FillGridCounts(shape, counts);
  EXPECT_EQ(counts[0], 7);
  EXPECT_EQ(counts[1], 1);
}

}  // namespace
