/*
 * Finds variables, attributes and entries of an open file by scanning its in-memory vectors from
 * the front, so the first match wins. A variable's number is its position in rVars or zVars; zMode
 * numbering puts the zVariables after the NrVars rVariables. Attributes are matched by their
 * stored num or name. LocateEntry turns an entry kind and number into a chain plus a number inside
 * it, and LookupEntry then scans that chain for the entry whose num matches.
 */
#include "lookup.h"

#include "request.h"

namespace hvx {
namespace {

// *index is written only on a match, so on a miss the caller's -1 stays.
HvxVariable* FindIn(std::vector<std::unique_ptr<HvxVariable>>& vars, const char* name, HvxLong* index) {
  for (std::size_t i = 0; i < vars.size(); ++i) {
    if (NamesEqual(vars[i]->rec.name, name)) {
      *index = static_cast<HvxLong>(i);
      return vars[i].get();
    }
  }
  return nullptr;
}

HvxLong IndexOf(const std::vector<std::unique_ptr<HvxVariable>>& vars, const HvxVariable* v) {
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (vars[i].get() == v) return static_cast<HvxLong>(i);
  return -1;
}

}  // namespace

// Outside zMode, and on a miss, *number is left untouched. With zModeSearch, an rVariable shadows
// a zVariable of the same name; with NrVars 3, a zVariable found at index 1 gets number 4.
HvxVariable* FindVariableByName(HvxFile& f, VarKind kind, const char* name, bool zModeSearch, HvxLong* number) {
  HvxLong i = -1;
  if (zModeSearch) {
    if (HvxVariable* v = FindIn(f.rVars, name, &i)) {
      *number = i;
      return v;
    }
    if (HvxVariable* v = FindIn(f.zVars, name, &i)) {
      *number = f.NrVars() + i;
      return v;
    }
    return nullptr;
  }
  HvxVariable* v = FindIn(kind == VarKind::R ? f.rVars : f.zVars, name, &i);
  if (v) *number = i;
  return v;
}

HvxLong VariableNumber(const HvxFile& f, const HvxVariable* v, bool zModeNumbering) {
  if (!v) return -1;
  if (v->kind == VarKind::R) return IndexOf(f.rVars, v);
  // IndexOf gives -1 for a variable not in zVars, so the zMode offset is added only when i is not
  // negative.
  const HvxLong i = IndexOf(f.zVars, v);
  return (i >= 0 && zModeNumbering) ? f.NrVars() + i : i;
}

HvxAttribute* FindAttributeByNumber(HvxFile& f, HvxLong number) {
  for (auto& a : f.attrs)
    if (a->rec.num == number) return a.get();
  return nullptr;
}

HvxAttribute* FindAttributeByName(HvxFile& f, const char* name) {
  for (auto& a : f.attrs)
    if (NamesEqual(a->rec.name, name)) return a.get();
  return nullptr;
}

// Global attributes use only the gr chain, with the number unchanged. In zMode, numbers below
// NrVars go to the gr chain and the rest to the z chain, shifted down: with NrVars 3, number 5
// becomes z entry 2.
HvxStatus LocateEntry(HvxFile& f, HvxAttribute& a, EntryKind kind, HvxLong number, EntryPlace* place) {
  if (a.IsGlobal()) {
    if (kind == EntryKind::Z) return ILLEGAL_FOR_SCOPE;
    *place = {&a.grEntries, number, false};
    return HVX_OK;
  }
  if (f.zMode != 0) {
    if (kind != EntryKind::Z) return ILLEGAL_IN_zMODE;
    if (number < f.NrVars()) {
      *place = {&a.grEntries, number, false};
    } else {
      *place = {&a.zEntries, number - f.NrVars(), true};
    }
    return HVX_OK;
  }
  if (kind == EntryKind::Z) {
    *place = {&a.zEntries, number, true};
  } else {
    *place = {&a.grEntries, number, false};
  }
  return HVX_OK;
}

HvxStatus LookupEntry(HvxFile& f, HvxAttribute& a, EntryKind kind, HvxLong number, HvxEntry** entry) {
  EntryPlace place;
  const HvxStatus s = LocateEntry(f, a, kind, number, &place);
  if (s != HVX_OK) return s;
  // The pointer returned points into the chain's vector, so adding to that chain later can
  // reallocate it and leave the pointer dangling.
  for (HvxEntry& e : *place.chain) {
    if (e.rec.num == place.number) {
      *entry = &e;
      return HVX_OK;
    }
  }
  return NO_SUCH_ENTRY;
}

}  // namespace hvx
