// One grid cell of a variable through a run of records: read with hyper reads of that one
// cell over many records each (as many as one request may carry), not one grid per record.
#pragma once

#include <cstdint>
#include <vector>

#include "hvxlib/hvx.h"

struct CellSeries {
  HvxDataType type = 0;           // the variable's data type
  std::vector<double> values;     // one per record; NaN for records the variable never wrote
  std::int64_t requestCount = 0;  // library requests issued (for tests and measurements)
};

// Reads the value at (row, column) of variable v, the other dimension indices 0, for count
// records from first on. A variable of one dimension takes row as its index; one without
// dimensions has its one value. Records past the variable's last written record are NaN
// (they hold only pad values); a variable without record variance gives its one record for
// every record. Variables whose values hold more than one element (character strings) are
// refused with BAD_NUM_ELEMS, indices outside the variable with BAD_DIM_INDEX. Returns the
// first error, or the last status.
HvxStatus ReadCellSeries(HvxId handle, HvxLong v, HvxLong row, HvxLong column, HvxLong first, HvxLong count,
                         CellSeries& out);

// One value of a numeric data type (host encoding) as a 64-bit real; NaN for a type that is
// not numeric.
double ValueAsReal(HvxDataType type, const void* value);
