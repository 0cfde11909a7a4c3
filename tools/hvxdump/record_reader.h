// Reads one whole record of a variable through hyper reads and lays it out in row order (the
// last dimension varying fastest), whatever the file's majority. A record larger than one
// read allows is read in pieces: whole blocks of the inner dimensions, as many rows of the
// next one as fit.
#pragma once

#include <cstdint>
#include <vector>

#include "hvxlib/hvx.h"

struct VariableShape {
  bool isR = true;
  HvxLong number = 0;  // within its kind
  HvxLong type = 0;
  HvxLong numElems = 1;
  std::int64_t valueSize = 0;  // bytes of one value
  std::vector<HvxLong> sizes;  // dimension sizes
  bool rowMajor = true;

  std::int64_t ValuesPerRecord() const;
};

// Reads record `record` into out (ValuesPerRecord() x valueSize bytes, row order). Returns
// HVX_OK, an informational status such as VIRTUAL_RECORD_DATA, or the first error; a record
// too large to hold in memory gives BAD_MALLOC.
HvxStatus ReadRecordRowOrder(HvxId id, const VariableShape& v, HvxLong record, std::vector<std::uint8_t>& out);
