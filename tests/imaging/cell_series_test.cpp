// A cell's series read from built files: more records than one request carries (split at the
// transfer limit, values in order), in both majorities.
#include "imaging/cell_series.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

TEST(CellSeriesTest, ManyRecordsAreSplitAtTheTransferLimitInBothMajorities) {
  constexpr int RECORDS = 20000;  // REAL8: 8191 records per request, so three requests
  for (const bool rowMajor : {true, false}) {
    SCOPED_TRACE(rowMajor ? "row major" : "column major");
    TempDir dir;
    FileLayout layout;
    layout.rowMajor = rowMajor;
    VarLayout v;
    v.name = "FIELD";
    v.dataType = REAL8;
    v.dimSizes = {2, 3};
    // Record r holds r * 10 + the value's place in the file's order.
    for (int r = 0; r < RECORDS; ++r) v.records.push_back(EncodeRamp(REAL8, layout.encoding, 6, r * 10.0));
    layout.zVars = {v};
    const BuiltFile built = WriteHvxFile(dir.path(), "many", layout);
    HvxId id = nullptr;
    ASSERT_EQ(HvxCall(OP_OPEN, ITEM_HVX, built.name.c_str(), &id, OP_END), HVX_OK);

    CellSeries s;
    // Cell (1, 0): place 3 in row order, 1 in column order.
    ASSERT_EQ(ReadCellSeries(id, 0, 1, 0, 0, RECORDS, s), HVX_OK);
    EXPECT_EQ(s.requestCount, 4);
    ASSERT_EQ(s.values.size(), static_cast<std::size_t>(RECORDS));
    const double place = rowMajor ? 3 : 1;
    for (int r : {0, 8190, 8191, 8192, 16382, 16383, RECORDS - 1})
      EXPECT_EQ(s.values[static_cast<std::size_t>(r)], r * 10.0 + place) << r;
    // A run that starts inside the file and ends past its last record.
    ASSERT_EQ(ReadCellSeries(id, 0, 1, 0, RECORDS - 2, 4, s), HVX_OK);
    EXPECT_EQ(s.values[1], (RECORDS - 1) * 10.0 + place);
    EXPECT_TRUE(std::isnan(s.values[2]) && std::isnan(s.values[3]));
    EXPECT_EQ(s.requestCount, 2);
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  }
}

}  // namespace
