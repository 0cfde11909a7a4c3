// The state of one HvxCall and the handlers of the operations.
#pragma once

#include "private_header.h"

#include <cstddef>
#include <cstdint>

#include "descriptors.h"
#include "hvxlib/hvx.h"

namespace hvx {

// Returned by a handler that does not know the item: the walk then takes the item as the next
// operation. Never returned to a caller.
inline constexpr HvxStatus NOT_MY_ITEM = INT32_MIN;

// State of one HvxCall, made afresh for every call.
struct RequestCursor {
  const HvxArg* args = nullptr;
  std::size_t count = 0;
  std::size_t pos = 0;            // the argument cursor
  HvxLong pending = OP_END;       // the token not yet consumed as an operation
  HvxLong item = 0;               // the current item
  HvxFile* file = nullptr;        // the current file
  HvxStatus selectedStatus = -1;  // set by ITEM_STATUS
  HvxStatus result = HVX_OK;      // the accumulated status

  // Argument readers. Each consumes one argument and returns false, consuming nothing, when
  // the list has ended or the argument is of another kind (the caller then answers
  // BAD_ARGUMENT). Out pointers and names must not be null.
  bool ReadLong(HvxLong& v);
  bool ReadName(const char*& s);        // const char* or char*
  bool ReadCharsOut(char*& s);          // char* or void*
  bool ReadLongOut(HvxLong*& p);        // HvxLong* or void*
  bool ReadLongsIn(const HvxLong*& p);  // const HvxLong* or HvxLong*
  bool ReadBufferOut(void*& p);         // any mutable data pointer
  bool ReadBufferIn(const void*& p);    // any data pointer
  bool ReadId(HvxId& id);
  bool ReadIdOut(HvxId*& p);
};

// Merges a step's status into an accumulated one: errors end (the caller checks HvxIsError),
// a warning replaces anything, information replaces all but a warning.
inline void MergeStatus(HvxStatus& acc, HvxStatus s) {
  if (s == HVX_OK) return;
  if (HvxIsError(s) || HvxIsWarning(s)) {
    acc = s;
    return;
  }
  if (!HvxIsWarning(acc)) acc = s;
}

// Operation handlers: each handles cursor.item (already read) and returns a status, or
// NOT_MY_ITEM having read nothing.
HvxStatus HandleSelect(RequestCursor& c);
HvxStatus HandleConfirm(RequestCursor& c);
HvxStatus HandleGet(RequestCursor& c);
HvxStatus HandlePut(RequestCursor& c);
HvxStatus HandleOpen(RequestCursor& c);
HvxStatus HandleClose(RequestCursor& c);
HvxStatus HandleCreate(RequestCursor& c);
HvxStatus HandleDelete(RequestCursor& c);

// The variable an item of the given kind acts on: the current rVariable, the current zVariable,
// or in zMode the current variable of zMode. Null when there is none.
HvxVariable* CurrentVariable(HvxFile& f, VarKind kind);

// Name comparison of variables and attributes: exact, byte by byte, trailing blanks ignored.
bool NamesEqual(const char* a, const char* b);

}  // namespace hvx
