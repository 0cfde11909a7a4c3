// Writing variable values: single values, sequential values, hyper-rectangles and whole
// records, into the main file (single-file form) or the variable's value file (multi-file
// form). The caller's host values are turned into the file's encoding on the way; the caller's
// buffer is never changed.
//
// The caller has made the request's checks, gained write access and prepared the variable's
// value file (PrepareValueAccess) before calling a writer.
#pragma once

#include "private_header.h"

#include <cstdint>
#include <vector>

#include "descriptors.h"

namespace hvx {

// BAD_DIM_INDEX when a current index lies outside its dimension.
HvxStatus CheckValueIndices(const HvxVariable& v, const Selection& sel);

// One value at the current record (0 without record variance) and indices.
HvxStatus WriteValue(HvxFile& f, HvxVariable& v, const void* buffer);
// One value at the sequential position, which then advances by one. A variable without record
// variance has only record 0: a position past it gives END_OF_VAR and writes nothing.
HvxStatus WriteSequential(HvxFile& f, HvxVariable& v, const void* buffer);
// The hyper-rectangle chosen by sel, laid out as a read delivers it. Where a read copies one
// stored value into many places, the last of them is stored: the last chosen index of a
// dimension without variance, the last record slot of a variable without record variance.
HvxStatus HyperWrite(HvxFile& f, HvxVariable& v, const Selection& sel, const void* buffer);

// The variables of a whole-records request: BAD_VAR_NUM for an empty list or a number that
// names no variable of the kind (zMode numbering in zMode), IBM_PC_OVERFLOW when their records
// together exceed 65535 bytes.
HvxStatus ResolveRecordList(HvxFile& f, VarKind kind, HvxLong count, const HvxLong* numbers,
                            std::vector<HvxVariable*>& vars);
// One physical record of each variable, packed in list order in the buffer.
HvxStatus WriteRecords(HvxFile& f, const std::vector<HvxVariable*>& vars, const void* buffer);

}  // namespace hvx
