// The main frame's menu "ZEPH" and its keyboard commands, as one table: every menu, pop-up,
// separator and command with its place, text, initial state and key. The menu bar is built
// from it (menu_bar.h); the frame's refresh sets the states afterwards.
#pragma once

#include <span>

// The command ids.
enum CommandId : int {
  CM_CLOSE_FILE = 100,
  CM_WRITE_LOG = 101,
  CM_CLEAR_LOG = 102,
  CM_PRINT = 103,
  CM_CROP = 110,
  CM_VIEW_NORMAL = 120,
  CM_VIEW_FLIP = 121,
  CM_VIEW_MIRROR = 122,
  CM_DRAW_DIMENSIONS = 123,
  CM_REDRAW_IMAGE = 124,
  CM_AUTO_RESIZE = 125,
  CM_REDRAW_ALL = 126,
  CM_FIT_TO_WINDOW = 127,
  CM_LOAD_PALETTE = 130,
  CM_WRITE_PALETTE = 131,
  CM_EDIT_PALETTE = 132,
  CM_GREY_SCALE = 133,
  CM_ADJUST_RGB = 134,
  CM_NEGATIVE_COLORS = 135,
  CM_INVERT_COLORS = 136,
  CM_STYLE_AS_IS = 150,  // 150..154: the rendering styles
  CM_STYLE_GLOBE_POINT = 151,
  CM_STYLE_GLOBE_WARP = 152,
  CM_STYLE_GLOBE_SMOOTHED = 153,
  CM_STYLE_GLOBE_BILINEAR = 154,
  CM_PROJECTION_AZIMUTHAL = 155,  // 155..157: the projection types
  CM_PROJECTION_ORTHOGRAPHIC = 156,
  CM_PROJECTION_MOLLWEIDE = 157,
  CM_COASTLINES = 160,
  CM_FIDUCIAL_LINES = 161,
  CM_PROJECTION_VALUES = 170,
  CM_MAP_SIZE = 171,
  CM_SCALE_RANGE = 172,
  CM_USE_DEFAULT_RANGE = 173,
  CM_IMAGE_FIDUCIAL_LINES = 175,  // keyboard only: this image's fiducial lines
  CM_IMAGE_COASTLINES = 176,      // keyboard only: this image's coastlines
  CM_HISTOGRAM = 180,
  CM_RUN = 185,
  CM_PLAY_PANEL = 190,
  CM_STATUS_LOG = 191,
  CM_HELP_SEARCH = 194,
  CM_ABOUT = 195,
  CM_HELP_ON_HELP = 196,
  CM_HELP_CONTENTS = 197,
  CM_HELP_KEYBOARD = 198,
  CM_IMAGE_INFORMATION = 200,  // keyboard only
  CM_MAGNIFICATION_HALF = 1001,  // 1001..1004: magnification codes 0..3
  CM_MAGNIFICATION_1 = 1002,
  CM_MAGNIFICATION_2 = 1003,
  CM_MAGNIFICATION_3 = 1004,
  CM_PSEUDOCOLOR_NONE = 2000,  // 2001 + i: variable i
  CM_LATITUDE_NONE = 2100,     // 2101 + i
  CM_LONGITUDE_NONE = 2200,    // 2201 + i
  CM_PSEUDOCOLOR_MORE = 3000,  // "More...": the variable list dialogs
  CM_LATITUDE_MORE = 3001,
  CM_LONGITUDE_MORE = 3002,
  CM_COPY = 24321,
  CM_OPEN = 24330,
  CM_SAVE_AS = 24334,
  CM_ARRANGE_ICONS = 24335,
  CM_TILE = 24336,
  CM_CASCADE = 24337,
  CM_CLOSE_ALL = 24338,
  CM_EXIT = 24340,
};

// The menus and pop-ups rows sit in. KeyboardOnly holds the commands that have a key but no
// menu item.
enum class MenuKey : int {
  KeyboardOnly,
  Bar,
  File,
  Edit,
  View,
  Colors,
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
  MenuKey parent;        // the menu the row sits in
  int position;          // its place there, from 0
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
