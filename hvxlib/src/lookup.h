// Finding variables, attributes and entries of an open file by name or number.
#pragma once

#include "private_header.h"

#include "descriptors.h"

namespace hvx {

enum class EntryKind { G, R, Z };

// The variable of that name. In zMode with zModeSearch, the rVariables are searched first,
// then the zVariables, and *number is the zMode number (zVariables after NrVars); otherwise
// only the variables of the kind are searched and *number is the variable's own number.
HvxVariable* FindVariableByName(HvxFile& f, VarKind kind, const char* name, bool zModeSearch, HvxLong* number);
// The zMode (or, outside zMode, the own) number of a variable, -1 if it is not in the file.
HvxLong VariableNumber(const HvxFile& f, const HvxVariable* v, bool zModeNumbering);

HvxAttribute* FindAttributeByNumber(HvxFile& f, HvxLong number);
HvxAttribute* FindAttributeByName(HvxFile& f, const char* name);

// Looks up entry `number` of the attribute for an item of the entry kind, following the scope
// and zMode rules: HVX_OK with *entry set, or ILLEGAL_FOR_SCOPE, ILLEGAL_IN_zMODE,
// NO_SUCH_ENTRY. The chain and the number inside it are returned too, so that a writer can
// add an entry where a reader would look for it.
struct EntryPlace {
  std::vector<HvxEntry>* chain = nullptr;
  HvxLong number = -1;  // entry number inside that chain
  bool zChain = false;
};
HvxStatus LocateEntry(HvxFile& f, HvxAttribute& a, EntryKind kind, HvxLong number, EntryPlace* place);
HvxStatus LookupEntry(HvxFile& f, HvxAttribute& a, EntryKind kind, HvxLong number, HvxEntry** entry);

}  // namespace hvx
