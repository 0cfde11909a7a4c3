// The main frame's menu "ZEPH" and its keyboard commands, as one table: every menu, pop-up,
// separator and command with its place, text, initial state and key. The menu bar is built
// from it (menu_bar.h); the frame's refresh sets the states afterwards.
#pragma once

#include <span>

#include "app/command_ids.h"

// The menus and pop-ups rows sit in. KeyboardOnly holds the commands that have a key but no
// menu item.
enum class MenuKey : int {
  KeyboardOnly,
  Bar,
  File,
  Edit,
  View,
  Colors,
  Palettes,
  Setup,
  Pseudocolor,
  Magnification,
  RenderingStyle,
  Latitude,
  Longitude,
  ProjectionType,
  ViewParameters,
  Action,
  Tools,
  Window,
  Help,
};

enum class MenuRowKind { Menu, Command, Separator };

// Initial state bits of a row.
enum MenuState : unsigned {
  MENU_ENABLED = 0,
  MENU_GRAYED = 0x1,
  MENU_CHECKED = 0x2,
  MENU_CHECKABLE = 0x4,  // shows a check mark when its option or choice is current
};

struct MenuRow {
  MenuKey parent;  // the menu the row sits in
  int position;    // its place there, from 0
  MenuRowKind kind;
  int id;                // Command rows: the command id; otherwise 0
  MenuKey opens;         // Menu rows: the menu or pop-up the row opens
  const char* text;      // with '&' before the mnemonic and '\t' before the key text
  unsigned state;        // MenuState bits
  const char* shortcut;  // the key that fires the command (portable key text), or null
};

// Every row, menus before the rows they hold.
std::span<const MenuRow> MenuTable();
// The row of a command, or null.
const MenuRow* FindCommandRow(int id);
// A name for the menu key, used in object names ("menu-<name>").
const char* MenuKeyName(MenuKey key);
