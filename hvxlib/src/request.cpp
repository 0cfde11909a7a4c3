// The request-list walk of HvxCall and the argument readers of its cursor.
#include "request.h"

#include <cstring>
#include <new>

namespace hvx {

using Kind = HvxArg::Kind;

namespace {

// This relies on the operation codes forming one contiguous range from OP_END to OP_PUT.
bool IsOperation(HvxLong code) { return code >= OP_END && code <= OP_PUT; }

HvxStatus Dispatch(HvxLong op, RequestCursor& c) {
  switch (op) {
    case OP_CREATE: return HandleCreate(c);
    case OP_OPEN: return HandleOpen(c);
    case OP_DELETE: return HandleDelete(c);
    case OP_CLOSE: return HandleClose(c);
    case OP_SELECT: return HandleSelect(c);
    case OP_CONFIRM: return HandleConfirm(c);
    case OP_GET: return HandleGet(c);
    case OP_PUT: return HandlePut(c);
    // Any other code is an unknown operation, reported as BAD_FNC_OR_ITEM.
    default: return BAD_FNC_OR_ITEM;
  }
}

// The list alternates an operation with its items. For example, OP_SELECT, ITEM_HVX, id,
// ITEM_ZVAR, 3, OP_GET: the select handler takes both items, then answers NOT_MY_ITEM for OP_GET,
// and the walk turns that token into the next operation.
HvxStatus Walk(RequestCursor& c) {
  HvxLong token = 0;
  if (!c.ReadLong(token)) return BAD_ARGUMENT;
  c.pending = token;
  while (c.pending != OP_END) {
    const HvxLong op = c.pending;
    if (!IsOperation(op)) return BAD_FNC_OR_ITEM;
    for (;;) {
      // Each item is read before dispatch, so handlers find it in c.item and read only its
      // arguments.
      if (!c.ReadLong(c.item)) return BAD_ARGUMENT;  // the list ended before OP_END
      const HvxStatus s = Dispatch(op, c);
      if (s == NOT_MY_ITEM) {
        c.pending = c.item;
        break;
      }
      // Non-error statuses are accumulated. The first error ends the walk at once, and the
      // handlers' later items are not read.
      MergeStatus(c.result, s);
      if (HvxIsError(s)) return s;
    }
  }
  // With no error, the answer is the strongest warning or information seen, or HVX_OK.
  return c.result;
}

}  // namespace

bool RequestCursor::ReadLong(HvxLong& v) {
  // A wrong kind is refused without advancing pos, which is the rule every reader follows.
  if (pos >= count || args[pos].kind != Kind::Long) return false;
  v = args[pos++].l;
  return true;
}

bool RequestCursor::ReadName(const char*& s) {
  if (pos >= count) return false;
  const HvxArg& a = args[pos];
  // Both const and mutable strings count as names, but a null pointer of either kind is refused.
  const char* p = a.kind == Kind::CStr ? a.cs : a.kind == Kind::Str ? a.s : nullptr;
  if (!p) return false;
  ++pos;
  s = p;
  return true;
}

bool RequestCursor::ReadCharsOut(char*& s) {
  if (pos >= count) return false;
  const HvxArg& a = args[pos];
  char* p = a.kind == Kind::Str ? a.s : a.kind == Kind::Ptr ? static_cast<char*>(a.p) : nullptr;
  if (!p) return false;
  ++pos;
  s = p;
  return true;
}

bool RequestCursor::ReadLongOut(HvxLong*& p) {
  if (pos >= count) return false;
  const HvxArg& a = args[pos];
  HvxLong* q = a.kind == Kind::LongPtr ? a.lp : a.kind == Kind::Ptr ? static_cast<HvxLong*>(a.p) : nullptr;
  if (!q) return false;
  ++pos;
  p = q;
  return true;
}

bool RequestCursor::ReadLongsIn(const HvxLong*& p) {
  if (pos >= count) return false;
  const HvxArg& a = args[pos];
  // A mutable pointer is accepted where the handler only reads, but not the reverse.
  const HvxLong* q = a.kind == Kind::CLongPtr ? a.clp : a.kind == Kind::LongPtr ? a.lp : nullptr;
  if (!q) return false;
  ++pos;
  p = q;
  return true;
}

bool RequestCursor::ReadBufferOut(void*& p) {
  if (pos >= count) return false;
  const HvxArg& a = args[pos];
  void* q = nullptr;
  switch (a.kind) {
    case Kind::Ptr: q = a.p; break;
    case Kind::Str: q = a.s; break;
    case Kind::LongPtr: q = a.lp; break;
    default: return false;
  }
  if (!q) return false;
  ++pos;
  p = q;
  return true;
}

bool RequestCursor::ReadBufferIn(const void*& p) {
  if (pos >= count) return false;
  const HvxArg& a = args[pos];
  const void* q = nullptr;
  switch (a.kind) {
    case Kind::Ptr: q = a.p; break;
    case Kind::CPtr: q = a.cp; break;
    case Kind::Str: q = a.s; break;
    case Kind::CStr: q = a.cs; break;
    case Kind::LongPtr: q = a.lp; break;
    case Kind::CLongPtr: q = a.clp; break;
    default: return false;
  }
  if (!q) return false;
  ++pos;
  p = q;
  return true;
}

bool RequestCursor::ReadId(HvxId& id) {
  if (pos >= count || args[pos].kind != Kind::Id) return false;
  id = args[pos++].id;
  return true;
}

bool RequestCursor::ReadIdOut(HvxId*& p) {
  // The null check on idp rejects an out slot the handler could not store into.
  if (pos >= count || args[pos].kind != Kind::IdPtr || args[pos].idp == nullptr) return false;
  p = args[pos++].idp;
  return true;
}

HvxVariable* CurrentVariable(HvxFile& f, VarKind kind) {
  if (kind == VarKind::R) return f.curR;
  // In zMode, z-kind items act on curZMode, which can be an rVariable or a zVariable, instead of
  // curZ.
  return f.zMode != 0 ? f.curZMode : f.curZ;
}

bool NamesEqual(const char* a, const char* b) {
  // For example, "ABC  " equals "ABC", but "abc" does not equal "ABC", and leading blanks count.
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  while (la > 0 && a[la - 1] == ' ') --la;
  while (lb > 0 && b[lb - 1] == ' ') --lb;
  return la == lb && std::memcmp(a, b, la) == 0;
}

}  // namespace hvx

HvxStatus HvxCallList(const HvxArg* args, std::size_t n) {
  hvx::RequestCursor c;
  c.args = args;
  // A null args array is treated as an empty list, so the first ReadLong fails and the call
  // answers BAD_ARGUMENT.
  c.count = args ? n : 0;
  try {
    return hvx::Walk(c);
  } catch (const std::bad_alloc&) {
    return BAD_MALLOC;
  }
}
