// The one open HVX file of the program: its handle and the few facts the image pipeline needs,
// the variable and attribute lists (play panel boxes, variable list dialog, Setup submenus),
// and small readers that turn an attribute entry or one variable value into text or a real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"

// Longest path the dataset keeps (the old record held 256 bytes with its terminator).
inline constexpr std::size_t DATASET_PATH_MAX = 255;
inline constexpr std::size_t DATASET_TITLE_MAX = 255;

struct Dataset {
  std::string path;      // chosen path, cut at its last "."; the library adds its extensions
  std::string baseName;  // DatasetBaseName: after the last "\" or "/", cut at its last "."
  std::string title;     // entry 0 of the global attribute "TITLE", at most 255 characters
  HvxId handle = nullptr;       // not cleared by CloseDataset
  bool handleValid = false;     // set once the library opened the file
  bool ready = false;           // set once shape and counts were read
  HvxLong numDims = 0;          // replaced by the pseudocolour variable's own during a request
  HvxLong dimSizes[HVX_MAX_DIMS] = {};  // [0] rows, [1] columns of every grid read
  HvxLong encoding = 0;
  HvxLong majority = 0;         // ROW_MAJOR or COLUMN_MAJOR
  HvxLong lastRecord = 0;       // largest record number over all variables
  HvxLong numVariables = 0;     // rVariables and zVariables together (zMode 1)
  HvxLong numAttributes = 0;
};

// The program-wide dataset record.
extern Dataset g_dataset;

// Command ids of the Setup submenus.
inline constexpr int PSEUDOCOLOR_NONE_ITEM = 2000;
inline constexpr int VARIABLE_ITEM_BASE = 2001;   // Pseudocolor: 2001 + variable number
inline constexpr int LATITUDE_NONE_ITEM = 2100;
inline constexpr int LATITUDE_ITEM_BASE = 2101;
inline constexpr int LONGITUDE_NONE_ITEM = 2200;
inline constexpr int LONGITUDE_ITEM_BASE = 2201;
inline constexpr int MORE_ITEM_BASE = 3000;       // 3000 Pseudocolor, 3001 Latitude, 3002 Longitude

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

extern VariableLists g_variableLists;

// Removes every item but "none" from the three submenus.
void ResetVariableMenus(VariableLists& lists);

// Opens the file (zMode 1, read-only mode), reads its title, shape and counts, sets the
// use-default-range flag and fills the lists. Returns the status of the first failing request,
// or of the last one. A path longer than DATASET_PATH_MAX characters is refused with
// BAD_HVX_NAME before anything is opened. Never closes a previous file itself.
HvxStatus OpenDataset(const char* path);

// Closes the file, clears the flags, sets the use-default-range flag and last record 0, and
// reduces the lists to "none". Returns the library's close status.
HvxStatus CloseDataset();

// Rebuilds every list from the open file, or reduces them to "none" while the dataset is not
// ready; resets the variable choices and the current record of ViewSettings directly.
void BuildVariableLists();

// The first value of attribute's entry for variable v (entry 0 of a global attribute) as text,
// at most capacity characters.
HvxStatus ReadAttributeText(HvxLong variable, const char* attribute, std::string& out,
                            std::size_t capacity);

// The first element of attribute's entry for the named variable as a 32-bit real. out is
// written only when the result is not negative.
HvxStatus ReadAttributeReal(const char* variable, const char* attribute, float& out);

// The first value of the named variable at the current record (all dimension indices 0) as
// text, at most capacity characters.
HvxStatus ReadVariableValueText(const char* variable, std::string& out, std::size_t capacity);

// Formats the first element of values (n elements of type) into out, at most capacity
// characters. A character type gives its first min(n, capacity) characters. An unknown type
// leaves "Bad HVX Type %ld" and returns BAD_DATA_TYPE.
HvxStatus FormatValue(HvxDataType type, const void* values, HvxLong n, std::string& out,
                      std::size_t capacity);

// The EPOCH breakdown: milliseconds since 0000-01-01 00:00:00.000 (magnitude; clamped to the
// last millisecond of 9999-12-31) as "%4ld %02ld/%02ld %02ld:%02ld:%02ld".
std::string FormatEpoch(double milliseconds);
