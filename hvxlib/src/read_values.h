// Reading variable values: single values, sequential values, hyper-rectangles and whole
// records, from the main file (single-file form) or the variable's value file (multi-file
// form), delivered in the file's decoding.
//
// Every buffer and every single read is limited to 65535 bytes. Records never written yield
// the pad value, a variable without record variance yields its record 0 for every record, and
// a dimension without variance yields its one stored value for every index.
#pragma once

#include "private_header.h"

#include <cstdint>

#include "descriptors.h"

namespace hvx {

// The selection a read of the variable uses: the rVariables' shared one for an rVariable
// outside zMode, else the variable's own.
inline Selection& ReadSelection(HvxFile& f, HvxVariable& v) {
  return (v.kind == VarKind::R && f.zMode == 0) ? f.rSel : v.sel;
}

// Stamps the variable as the most recently used and opens its value file when it is closed.
HvxStatus PrepareValueAccess(HvxFile& f, HvxVariable& v);

// Byte position of record r of the variable in the file its values are read from; false when
// the record is not allocated or the position does not fit in the file's 32-bit offsets.
bool RecordPosition(const HvxFile& f, const HvxVariable& v, std::int64_t r, std::int64_t& pos);

// True when records first to last can be read with one read.
bool RecordsContiguous(const HvxVariable& v, std::int64_t first, std::int64_t last, bool singleFile);

// Copies the variable's pad value count times, one value after another.
void FillPad(void* target, std::int64_t count, const HvxVariable& v);

// One value at the current record and indices.
HvxStatus ReadValue(HvxFile& f, HvxVariable& v, void* buffer);
// One value at the sequential position, which then advances by one (END_OF_VAR past the last
// record written, the position unchanged).
HvxStatus ReadSequential(HvxFile& f, HvxVariable& v, void* buffer);
// BAD_DIM_INDEX when a dimension's last chosen index is not below its size, IBM_PC_OVERFLOW
// when the hyper-rectangle would exceed 65535 bytes, else HVX_OK.
HvxStatus CheckHyperSelection(const HvxVariable& v, const Selection& sel);
// The hyper-rectangle chosen by sel (record slots one after another, each in the file's
// majority). Checks the selection first.
HvxStatus HyperRead(HvxFile& f, HvxVariable& v, const Selection& sel, void* buffer);
// One physical record of each listed variable, packed in list order. numbers are the own
// numbers of variables of the kind, or in zMode the zMode numbers (rVariables first).
HvxStatus ReadRecords(HvxFile& f, VarKind kind, HvxLong count, const HvxLong* numbers, void* buffer);

}  // namespace hvx
