// Short forms of common request lists, for tests.
#pragma once

#include <string>
#include <vector>

#include "hvxlib/hvx.h"

// Opens the file; returns the status, the handle in *id (null on failure).
inline HvxStatus OpenHvx(const std::string& name, HvxId* id) {
  *id = nullptr;
  return HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), id, OP_END);
}

inline HvxStatus CloseHvx(HvxId id) { return HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END); }

// One long item of OP_GET for the file; the value in *value.
inline HvxStatus GetLong(HvxId id, HvxLong item, HvxLong* value) {
  return HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, item, value, OP_END);
}

// Selects zVariable `number` (zMode numbering in zMode) and runs one OP_GET item with buffer.
inline HvxStatus GetZVar(HvxId id, HvxLong number, HvxLong item, void* buffer) {
  return HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, number, OP_GET, item, buffer, OP_END);
}

// The folder of the real-data files, tests/data (see its README.md).
inline std::string SharedDataDir() { return ZEPH_TEST_DATA; }
