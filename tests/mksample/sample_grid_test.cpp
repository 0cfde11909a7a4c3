// The sample grid files of mksample, read back through the library.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hvxlib/hvx.h"
#include "hvxlib/write_test_util.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"
#include "tools/mksample/sample_grid.h"

namespace {

// Writes sample grids with WriteGlobalGrid and reads them back through the library, checking each
// value, each record and the string and number attributes, in every combination of single or
// multiple files and row or column majority. Text reads one string entry of an attribute by name,
// fetching its element count and its data in a single call.
std::string Text(HvxId id, const char* attr, HvxLong entryItem, HvxLong dataItem, HvxLong number) {
  char text[100] = {};
  HvxLong length = 0;
  // Global entries and zVariable entries report their element counts through different items, so
  // the count item follows the data item.
  const HvxLong lengthItem = dataItem == ITEM_GENTRY_DATA ? ITEM_GENTRY_NUMELEMS : ITEM_ZENTRY_NUMELEMS;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR_NAME, attr, entryItem, number, OP_GET, lengthItem, &length,
                    dataItem, text, OP_END),
            HVX_OK)
      << attr;
  // The string is cut to the stored element count, since the entry data need not end in a
  // terminator.
  return std::string(text, static_cast<std::size_t>(length));
}

TEST(SampleFiles, GlobalGridReadsBackInEveryForm) {
  const int rows = 6, cols = 8, records = 3;
  for (const bool singleFile : {false, true}) {
    for (const bool rowMajor : {true, false}) {
      SCOPED_TRACE(testing::Message() << "single " << singleFile << " row " << rowMajor);
      TempDir dir;
      GridOptions options;
      options.singleFile = singleFile;
      options.rowMajor = rowMajor;
      options.fillValues = true;
      ASSERT_EQ(WriteGlobalGrid(dir.File("grid"), rows, cols, records, options), HVX_OK);
      // Writing again to the same name is refused with HVX_EXISTS rather than overwriting the
      // first file.
      EXPECT_EQ(WriteGlobalGrid(dir.File("grid"), rows, cols, records, options), HVX_EXISTS);

      HvxId id = nullptr;
      ASSERT_EQ(OpenHvx(dir.File("grid"), &id), HVX_OK);
      // Latitude (variable 0) is the same in every record, while the data variable (2) holds
      // records 0 to records - 1.
      EXPECT_EQ(ZLong(id, 0, ITEM_ZVAR_RECVARY), NOVARY);
      EXPECT_EQ(ZLong(id, 2, ITEM_ZVAR_MAXREC), records - 1);
      // Flat index of (i, j) in the file's majority: with 6 rows and 8 columns, (1, 2) is 1 * 8 +
      // 2 = 10 in row order and 2 * 6 + 1 = 13 in column order.
      auto at = [&](int i, int j) { return static_cast<std::size_t>(rowMajor ? i * cols + j : j * rows + i); };
      std::vector<float> lat(rows * cols), lon(rows * cols), data(rows * cols * records);
      ASSERT_EQ(SelectZRecords(id, 0, 0, 1, {rows, cols}), HVX_OK);
      ASSERT_EQ(GetZHyper(id, 0, lat.data()), HVX_OK);
      ASSERT_EQ(SelectZRecords(id, 1, 0, 1, {rows, cols}), HVX_OK);
      ASSERT_EQ(GetZHyper(id, 1, lon.data()), HVX_OK);
      ASSERT_EQ(SelectZRecords(id, 2, 0, records, {rows, cols}), HVX_OK);
      ASSERT_EQ(GetZHyper(id, 2, data.data()), HVX_OK);
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
          EXPECT_FLOAT_EQ(lat[at(i, j)], static_cast<float>(GridLatitude(i, rows)));
          EXPECT_FLOAT_EQ(lon[at(i, j)], static_cast<float>(GridLongitude(j, cols)));
          for (int r = 0; r < records; ++r) {
            const double expected = GridIsFill(r, i, j, options) ? options.fill : GridValue(r, i, j, rows, cols);
            // Records follow one another, each rows * cols values long, so record 2 starts at 2 *
            // 48 = 96.
            EXPECT_FLOAT_EQ(data[static_cast<std::size_t>(r * rows * cols) + at(i, j)], static_cast<float>(expected));
          }
        }
      }
      EXPECT_EQ(Text(id, "TITLE", ITEM_GENTRY, ITEM_GENTRY_DATA, 0), options.title);
      EXPECT_EQ(Text(id, "FIELDNAM", ITEM_ZENTRY, ITEM_ZENTRY_DATA, 2), options.fieldName);
      EXPECT_EQ(Text(id, "FIELDNAM", ITEM_ZENTRY, ITEM_ZENTRY_DATA, 0), "Latitude");
      float limit = 0;
      for (const auto& [name, value] :
           {std::pair{"VALIDMIN", 200.f}, std::pair{"SCALEMAX", 300.f}, std::pair{"FILLVAL", -9999.f}}) {
        // Each limit is read from the entry of variable 2 as a single float.
        EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR_NAME, name, ITEM_ZENTRY, 2, OP_GET, ITEM_ZENTRY_DATA,
                          &limit, OP_END),
                  HVX_OK);
        EXPECT_EQ(limit, value) << name;
      }
      EXPECT_EQ(CloseHvx(id), HVX_OK);
    }
  }
}

TEST(SampleFiles, OtherDataTypesAndTheNetworkEncoding) {
  TempDir dir;
  GridOptions options;
  options.dataType = INT2;
  options.encoding = NETWORK_ENCODING;
  ASSERT_EQ(WriteGlobalGrid(dir.File("ints"), 4, 5, 2, options), HVX_OK);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(dir.File("ints"), &id), HVX_OK);
  EXPECT_EQ(ZLong(id, 2, ITEM_ZVAR_DATATYPE), INT2);
  std::int16_t value = 0;
  const HvxLong index[] = {3, 4};
  // Reads one value, at record 1 and indices (3, 4), the last row and column of the 4 x 5 grid.
  ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 2, ITEM_ZVAR_RECNUMBER, 1, ITEM_ZVAR_DIMINDICES, index, OP_GET,
                    ITEM_ZVAR_DATA, &value, OP_END),
            HVX_OK);
  // The INT2 variable holds each grid value rounded to the nearest integer.
  EXPECT_EQ(value, static_cast<std::int16_t>(std::lround(GridValue(1, 3, 4, 4, 5))));
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

}  // namespace
