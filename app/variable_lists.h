// The lists and menus the open file fills: the play panel's boxes, the variable list dialog's
// list and the three Setup submenus with their command ids. The windows show these.
#pragma once

#include <string>
#include <vector>

#include "app/command_ids.h"
#include "imaging/dataset.h"
#include "imaging/view_settings.h"

// Command ids of the Setup submenus (their home is the command table).
inline constexpr int PSEUDOCOLOR_NONE_ITEM = CM_PSEUDOCOLOR_NONE;
inline constexpr int VARIABLE_ITEM_BASE = CM_PSEUDOCOLOR_NONE + 1;  // 2001 + variable number
inline constexpr int LATITUDE_NONE_ITEM = CM_LATITUDE_NONE;
inline constexpr int LATITUDE_ITEM_BASE = CM_LATITUDE_NONE + 1;
inline constexpr int LONGITUDE_NONE_ITEM = CM_LONGITUDE_NONE;
inline constexpr int LONGITUDE_ITEM_BASE = CM_LONGITUDE_NONE + 1;
inline constexpr int MORE_ITEM_BASE = CM_PSEUDOCOLOR_MORE;  // 3000 Pseudocolor, 3001, 3002

struct VariableMenuItem {
  int command = 0;
  std::string text;
  bool operator==(const VariableMenuItem&) const = default;
};

// Every list and submenu the dataset model fills. The windows show these; each list starts
// with "none", so entry k + 1 of a variable list is variable k (while no variable was skipped).
struct VariableLists {
  std::vector<std::string> pseudocolor;     // play panel box 100
  std::vector<std::string> longitude;       // box 101
  std::vector<std::string> latitude;        // box 102
  std::vector<std::string> infoVariable;    // box 115 "HVX Var."
  std::vector<std::string> recordLabel;     // box 108 "Select record using:"
  std::vector<std::string> attributes;      // box 116 "HVX Attr."
  std::vector<std::string> variableChoice;  // the variable list dialog's list
  int variableChoiceSelection = -1;         // -1: no selection
  // The three Setup submenus. The main frame resets them to their "none" item before a file
  // is opened and after it is closed (ResetVariableMenus); BuildVariableLists only appends.
  std::vector<VariableMenuItem> pseudocolorMenu{{PSEUDOCOLOR_NONE_ITEM, "none"}};
  std::vector<VariableMenuItem> latitudeMenu{{LATITUDE_NONE_ITEM, "none"}};
  std::vector<VariableMenuItem> longitudeMenu{{LONGITUDE_NONE_ITEM, "none"}};
  // Text lines that fit on the screen, set by the main frame at start-up; the menu limit is
  // this minus 4.
  int screenLineCount = 40;
  int MenuLimit() const { return screenLineCount - 4; }
};

// Removes every item but "none" from the three submenus.
void ResetVariableMenus(VariableLists& lists);

// Rebuilds every list from the open file, or reduces them to "none" while the dataset is not
// ready; resets the variable choices and the current record of the view settings.
void BuildVariableLists(const Dataset& d, VariableLists& lists, ViewSettings& view);

// Position of name in a list that starts with "none", as a choice (-1 when absent).
int FindChoice(const std::vector<std::string>& list, const std::string& name);
