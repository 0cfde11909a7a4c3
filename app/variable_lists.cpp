/*
 * Fills the panel lists and Setup submenus from the open dataset's variables and attributes.
 * BuildVariableLists first reduces every list to its single "none" entry and clears the view's
 * variable choices. It then appends one entry for each variable the library names. The submenus
 * are only appended to, so the caller resets them with ResetVariableMenus first. FindChoice maps a
 * name back to a choice number that skips "none".
 */
#include "app/variable_lists.h"

namespace {

// Name buffers hold the longest name the library returns and its terminator.
constexpr std::size_t NAME_BUFFER = HVX_NAME_MAX + 1;

void ResetList(std::vector<std::string>& list) { list.assign(1, "none"); }

void ResetMenu(std::vector<VariableMenuItem>& menu, int noneCommand) {
  menu.assign(1, VariableMenuItem{noneCommand, "none"});
}

}  // namespace

void ResetVariableMenus(VariableLists& lists) {
  ResetMenu(lists.pseudocolorMenu, PSEUDOCOLOR_NONE_ITEM);
  ResetMenu(lists.latitudeMenu, LATITUDE_NONE_ITEM);
  ResetMenu(lists.longitudeMenu, LONGITUDE_NONE_ITEM);
}

void BuildVariableLists(const Dataset& d, VariableLists& lists, ViewSettings& view) {
  for (auto* list : {&lists.pseudocolor, &lists.longitude, &lists.latitude, &lists.infoVariable, &lists.recordLabel,
                     &lists.attributes}) {
    ResetList(*list);
  }
  view.pseudocolorVariable = -1;
  view.latitudeVariable = -1;
  view.longitudeVariable = -1;
  view.recordLabelVariable = -1;
  view.currentRecord = 0;
  lists.variableChoiceSelection = -1;
  ResetList(lists.variableChoice);

  // A dataset that is not ready leaves the lists at "none" and the submenus untouched.
  if (!d.ready) return;

  const int limit = lists.MenuLimit();
  for (HvxLong i = 0; i < d.numVariables; ++i) {
    HvxLong recVary = 0;
    HvxLong numDims = 0;
    char name[NAME_BUFFER] = {};
    HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, i, OP_GET, ITEM_ZVAR_RECVARY, &recVary,
                               ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_NAME, name, OP_END);
    // A variable the library refuses is left out of every list, which shifts later list entries
    // against variable numbers.
    if (status < 0) continue;
    // The last byte is forced to a terminator, so a name filling the whole buffer still ends.
    name[NAME_BUFFER - 1] = '\0';
    const std::string shown = TrimTrailingBlanks(name);
    for (auto* list :
         {&lists.pseudocolor, &lists.longitude, &lists.latitude, &lists.infoVariable, &lists.variableChoice}) {
      list->push_back(shown);
    }
    // Only record-varying variables qualify as record labels, and only when none of their
    // dimensions vary. The dimension count must lie between 1 and HVX_MAX_DIMS, which keeps the
    // loop inside dimVarys.
    if (recVary == VARY && numDims >= 1 && numDims <= HVX_MAX_DIMS) {
      HvxLong dimVarys[HVX_MAX_DIMS] = {};
      status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_ZVAR_DIMVARYS, dimVarys, OP_END);
      bool anyVarying = false;
      for (HvxLong k = 0; k < numDims; ++k) anyVarying = anyVarying || dimVarys[k] == VARY;
      if (status >= 0 && !anyVarying) lists.recordLabel.push_back(shown);
    }
    // The submenus hold at most MenuLimit variables. Each item's command id is the base plus the
    // variable number, so a skipped variable leaves a gap in the ids.
    if (i < limit) {
      lists.pseudocolorMenu.push_back({VARIABLE_ITEM_BASE + i, shown});
      lists.latitudeMenu.push_back({LATITUDE_ITEM_BASE + i, shown});
      lists.longitudeMenu.push_back({LONGITUDE_ITEM_BASE + i, shown});
    }
  }
  // With screenLineCount 40 the limit is 36, so a file of 36 or more variables gets a "More..."
  // item in each submenu, MORE_ITEM_BASE plus 0, 1 or 2.
  if (d.numVariables >= limit) {
    lists.pseudocolorMenu.push_back({MORE_ITEM_BASE, "More..."});
    lists.latitudeMenu.push_back({MORE_ITEM_BASE + 1, "More..."});
    lists.longitudeMenu.push_back({MORE_ITEM_BASE + 2, "More..."});
  }

  for (HvxLong i = 0; i < d.numAttributes; ++i) {
    char name[NAME_BUFFER] = {};
    const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ATTR, i, OP_GET, ITEM_ATTR_NAME, name, OP_END);
    name[NAME_BUFFER - 1] = '\0';
    if (status >= 0) lists.attributes.push_back(TrimTrailingBlanks(name));
  }
}

int FindChoice(const std::vector<std::string>& list, const std::string& name) {
  const std::string wanted = TrimTrailingBlanks(name);
  // Entry 0 is "none" and is never matched; a match at position i is choice i − 1. Both sides are
  // trimmed, so trailing blanks do not matter.
  for (std::size_t i = 1; i < list.size(); ++i)
    if (TrimTrailingBlanks(list[i]) == wanted) return static_cast<int>(i) - 1;
  return -1;
}
