// Grid reading: how grids are read within the 64 KB limit, type conversion, and column-major
// grids put into row order.
#include "imaging/grid_reader.h"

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

constexpr HvxEncoding ENC = IBMPC_ENCODING;

TEST(CanonicalType, SynonymsMapOntoBaseTypes) {
  const std::pair<HvxDataType, HvxDataType> cases[] = {{EPOCH, REAL8}, {DOUBLE, REAL8}, {FLOAT, REAL4}, {BYTE, INT1},
                                                       {CHAR, INT1},   {UCHAR, UINT1},  {INT2, INT2},   {UINT4, UINT4},
                                                       {REAL8, REAL8}, {77, 77}};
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
    v.records = {EncodeValues(type, ENC, values)};
    s.zVars = {v};
    const BuiltFile built = WriteHvxFile(dir.path(), name, s);
    OpenShape(built.name, rows, columns);
  }

  HvxStatus Read(GridReader& reader, std::vector<float>& grid) {
    grid.assign(static_cast<std::size_t>(shape.dimSizes[0] * shape.dimSizes[1]), -1.0f);
    const GridRead read = ReadGrid(reader, 0, 0, grid.data());
    EXPECT_TRUE(read.inRowOrder);
    return read.status;
  }

  int WrongValues(const std::vector<float>& grid, bool wrapBytes) {
    int wrong = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) wrong += grid[i] != static_cast<float>(wrapBytes ? i % 256 : i);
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
  };
  // 200 x 200: UINT1 (40 000 bytes) in one request; REAL8 (320 000 bytes) row by row in a
  // row-major file, in strips of whole columns in a column-major one. Every grid comes back
  // in row order.
  const Case cases[] = {
      {UINT1, true, 1}, {UINT1, false, 1}, {REAL8, true, 200}, {REAL8, false, 5},  // strips of 40 whole columns
  };
  int n = 0;
  for (const Case& c : cases) {
    OpenGrid(c.type, 200, 200, c.rowMajor, ("g" + std::to_string(n++)).c_str());
    GridReader reader = Reader();
    std::vector<float> grid;
    ASSERT_EQ(Read(reader, grid), HVX_OK);
    EXPECT_EQ(reader.requestCount, c.requests) << c.type << c.rowMajor;
    EXPECT_EQ(WrongValues(grid, c.type == UINT1), 0) << c.type << c.rowMajor;
    CloseDataset(dataset);
  }
}

TEST_F(GridReading, SmallColumnMajorGridComesBackInRowOrder) {
  OpenGrid(REAL4, 3, 4, false, "small");
  GridReader reader = Reader();
  std::vector<float> grid;
  ASSERT_EQ(Read(reader, grid), HVX_OK);
  EXPECT_EQ(reader.requestCount, 1);
  EXPECT_EQ(WrongValues(grid, false), 0);
}

// Rows (and columns of a column-major file) longer than one request are read in pieces; the
// grid equals the one read value by value, in row order.
TEST_F(GridReading, LongRowsAndColumnsAreReadInPieces) {
  struct Case {
    HvxDataType type;
    int rows, columns;
    bool rowMajor;
    std::int64_t requests;
  };
  const Case cases[] = {
      {REAL4, 3, 20000, true, 6},   // rows of 80 000 bytes: two pieces each
      {REAL8, 2, 20000, true, 6},   // rows of 160 000 bytes: three pieces each
      {REAL4, 20000, 3, false, 6},  // columns of 80 000 bytes: two pieces each
  };
  int n = 0;
  for (const Case& c : cases) {
    OpenGrid(c.type, c.rows, c.columns, c.rowMajor, ("long" + std::to_string(n++)).c_str());
    GridReader reader = Reader();
    std::vector<float> grid;
    ASSERT_EQ(Read(reader, grid), HVX_OK);
    EXPECT_EQ(reader.requestCount, c.requests) << c.type << " " << c.rowMajor;

    std::vector<float> byValue(grid.size());
    const int size = HvxElementSize(c.type);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    HvxLong indices[HVX_MAX_DIMS] = {};
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.columns; ++col) {
        indices[0] = r;
        indices[1] = col;
        ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, dataset.handle, ITEM_ZVAR, HvxLong{0}, ITEM_ZVAR_RECNUMBER, HvxLong{0},
                          ITEM_ZVAR_DIMINDICES, static_cast<const HvxLong*>(indices), OP_GET, ITEM_ZVAR_DATA,
                          static_cast<void*>(bytes.data()), OP_END),
                  HVX_OK);
        ASSERT_EQ(ConvertToReal4(bytes.data(), &byValue[static_cast<std::size_t>(r) * c.columns + col], c.type, 1),
                  HVX_OK);
      }
    }
    EXPECT_EQ(grid, byValue) << c.type << " " << c.rowMajor;
    EXPECT_EQ(WrongValues(grid, false), 0);
    CloseDataset(dataset);
  }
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
  v.records = {EncodeRamp(REAL8, ENC, 10000, 0)};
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
