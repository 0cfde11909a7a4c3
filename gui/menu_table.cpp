/*
 * Holds the main frame's whole menu as one constant array of rows, and three lookups over it. The
 * rows are grouped by the menu they sit in, and each group comes after the row that opens it: the
 * bar's nine menus first, then each menu's rows, with the Setup pop-ups after Setup and the
 * keyboard-only commands last. MenuTable hands out the array as it stands. FindCommandRow searches
 * it for a command's row. MenuKeyName gives the text that object names are built from.
 */
#include "gui/menu_table.h"

namespace {

using K = MenuKey;
constexpr MenuRowKind MENU = MenuRowKind::Menu;
constexpr MenuRowKind CMD = MenuRowKind::Command;
constexpr MenuRowKind SEP = MenuRowKind::Separator;
// The state bits combine with '|', so one row can be grayed, checkable and checked at once, as
// "Use default range" is.
constexpr unsigned GRAYED = MENU_GRAYED;
constexpr unsigned CHECK = MENU_CHECKABLE;
// CHECKED already holds CHECKABLE, so a row that starts checked can always show its mark. Each row
// below is {parent, position, kind, id, opens, text, state, shortcut}. Rows that open nothing name
// Bar in opens, and only Command rows carry an id. The key text after '\t' in text is only shown.
// The shortcut field is what makes a key fire the command, so a row can show a key while its
// shortcut is null. Positions count from 0 within each parent with no gaps.
constexpr unsigned CHECKED = MENU_CHECKABLE | MENU_CHECKED;

// Menus are named by the rows that open them; a pop-up's rows follow its menu's rows.
constexpr MenuRow ROWS[] = {
    {K::Bar, 0, MENU, 0, K::File, "&File", 0, nullptr},
    {K::Bar, 1, MENU, 0, K::Edit, "&Edit", 0, nullptr},
    {K::Bar, 2, MENU, 0, K::View, "&View", 0, nullptr},
    {K::Bar, 3, MENU, 0, K::Colors, "&Colors", 0, nullptr},
    {K::Bar, 4, MENU, 0, K::Setup, "&Setup", 0, nullptr},
    {K::Bar, 5, MENU, 0, K::Action, "&Action", 0, nullptr},
    {K::Bar, 6, MENU, 0, K::Tools, "&Tools", 0, nullptr},
    {K::Bar, 7, MENU, 0, K::Window, "&Window", 0, nullptr},
    {K::Bar, 8, MENU, 0, K::Help, "&Help", 0, nullptr},

    {K::File, 0, CMD, CM_OPEN, K::Bar, "&Open...\tCtrl+O", 0, "Ctrl+O"},
    {K::File, 1, CMD, CM_SAVE_AS, K::Bar, "Save &as...\tCtrl+S", GRAYED, "Ctrl+S"},
    // Ctrl+F4 and Alt+F4 are the window system's own keys for closing windows.
    {K::File, 2, CMD, CM_CLOSE_FILE, K::Bar, "&Close\tCtrl+F4", GRAYED, nullptr},
    {K::File, 3, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::File, 4, CMD, CM_WRITE_LOG, K::Bar, "&Write log", 0, nullptr},
    {K::File, 5, CMD, CM_CLEAR_LOG, K::Bar, "C&lear log", 0, nullptr},
    {K::File, 6, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::File, 7, CMD, CM_PRINT, K::Bar, "&Print...", GRAYED, nullptr},
    {K::File, 8, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::File, 9, CMD, CM_EXIT, K::Bar, "E&xit\tAlt+F4", 0, nullptr},

    {K::Edit, 0, CMD, CM_CROP, K::Bar, "Cro&p\tShift+Del", GRAYED, "Shift+Del"},
    {K::Edit, 1, CMD, CM_COPY, K::Bar, "&Copy\tCtrl+Ins", GRAYED, "Ctrl+Ins"},

    {K::View, 0, CMD, CM_VIEW_NORMAL, K::Bar, "&Normal\tCtrl+N", GRAYED, "Ctrl+N"},
    {K::View, 1, CMD, CM_VIEW_FLIP, K::Bar, "&Flip\tCtrl+F", GRAYED, "Ctrl+F"},
    {K::View, 2, CMD, CM_VIEW_MIRROR, K::Bar, "&Mirror\tCtrl+M", GRAYED, "Ctrl+M"},
    {K::View, 3, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::View, 4, CMD, CM_REDRAW_IMAGE, K::Bar, "&Redraw image", GRAYED, nullptr},
    {K::View, 5, CMD, CM_REDRAW_ALL, K::Bar, "&Redraw all", 0, nullptr},
    {K::View, 6, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::View, 7, CMD, CM_DRAW_DIMENSIONS, K::Bar, "&Draw dimensions", CHECK, nullptr},
    {K::View, 8, CMD, CM_AUTO_RESIZE, K::Bar, "&Auto-resize", CHECK, nullptr},
    {K::View, 9, CMD, CM_FIT_TO_WINDOW, K::Bar, "&Fit To Window", CHECK, nullptr},
    {K::View, 10, CMD, CM_MASK_FILL, K::Bar, "Mask fill &values", CHECK, nullptr},

    {K::Colors, 0, CMD, CM_LOAD_PALETTE, K::Bar, "&Load palette...\tCtrl+L", 0, "Ctrl+L"},
    {K::Colors, 1, CMD, CM_WRITE_PALETTE, K::Bar, "&Write palette...", 0, nullptr},
    {K::Colors, 2, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::Colors, 3, CMD, CM_ADJUST_RGB, K::Bar, "&Adjust RGB...", 0, nullptr},
    {K::Colors, 4, CMD, CM_EDIT_PALETTE, K::Bar, "&Edit palette...", 0, nullptr},
    {K::Colors, 5, CMD, CM_GREY_SCALE, K::Bar, "&Grey scale", 0, nullptr},
    {K::Colors, 6, CMD, CM_INVERT_COLORS, K::Bar, "&Invert colors", 0, nullptr},
    {K::Colors, 7, CMD, CM_NEGATIVE_COLORS, K::Bar, "&Negative colors", 0, nullptr},
    {K::Colors, 8, SEP, 0, K::Bar, nullptr, 0, nullptr},
    // Filled with the shipped palettes when the frame is made.
    {K::Colors, 9, MENU, 0, K::Palettes, "&Palettes", 0, nullptr},

    // The pop-ups keep these positions: the main frame grays 3 to 6 for the as-is style.
    {K::Setup, 0, MENU, 0, K::Pseudocolor, "&Pseudocolor", 0, nullptr},
    {K::Setup, 1, MENU, 0, K::Magnification, "&Magnification", 0, nullptr},
    {K::Setup, 2, MENU, 0, K::RenderingStyle, "Rendering &Style", 0, nullptr},
    {K::Setup, 3, MENU, 0, K::Latitude, "&Latitude", 0, nullptr},
    {K::Setup, 4, MENU, 0, K::Longitude, "&Longitude", 0, nullptr},
    {K::Setup, 5, MENU, 0, K::ProjectionType, "&Projection Type", 0, nullptr},
    {K::Setup, 6, MENU, 0, K::ViewParameters, "&View parameters", 0, nullptr},
    {K::Setup, 7, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::Setup, 8, CMD, CM_PROJECTION_VALUES, K::Bar, "&Projection parameters...", 0, nullptr},
    {K::Setup, 9, CMD, CM_MAP_SIZE, K::Bar, "&Map size...", 0, nullptr},
    {K::Setup, 10, CMD, CM_SCALE_RANGE, K::Bar, "&Range...", GRAYED, nullptr},
    {K::Setup, 11, CMD, CM_USE_DEFAULT_RANGE, K::Bar, "Use &default range", GRAYED | CHECKED, nullptr},

    {K::Pseudocolor, 0, CMD, CM_PSEUDOCOLOR_NONE, K::Bar, "none", CHECKED, nullptr},

    {K::Magnification, 0, CMD, CM_MAGNIFICATION_HALF, K::Bar, "0.5", CHECK, nullptr},
    {K::Magnification, 1, CMD, CM_MAGNIFICATION_1, K::Bar, "1", CHECKED, nullptr},
    {K::Magnification, 2, CMD, CM_MAGNIFICATION_2, K::Bar, "2", CHECK, nullptr},
    {K::Magnification, 3, CMD, CM_MAGNIFICATION_3, K::Bar, "3", CHECK, nullptr},

    {K::RenderingStyle, 0, CMD, CM_STYLE_AS_IS, K::Bar, "&As is in file", CHECKED, nullptr},
    {K::RenderingStyle, 1, CMD, CM_STYLE_GLOBE_POINT, K::Bar, "Globe &Point", CHECK, nullptr},
    {K::RenderingStyle, 2, CMD, CM_STYLE_GLOBE_WARP, K::Bar, "Globe &Warp", CHECK, nullptr},
    {K::RenderingStyle, 3, CMD, CM_STYLE_GLOBE_SMOOTHED, K::Bar, "Globe &Smoothed", CHECK, nullptr},
    {K::RenderingStyle, 4, CMD, CM_STYLE_GLOBE_BILINEAR, K::Bar, "Globe &Bilinear", CHECK, nullptr},

    {K::Latitude, 0, CMD, CM_LATITUDE_NONE, K::Bar, "none", CHECKED, nullptr},

    {K::Longitude, 0, CMD, CM_LONGITUDE_NONE, K::Bar, "none", CHECKED, nullptr},

    {K::ProjectionType, 0, CMD, CM_PROJECTION_AZIMUTHAL, K::Bar, "&Azimuthal", CHECK, nullptr},
    {K::ProjectionType, 1, CMD, CM_PROJECTION_ORTHOGRAPHIC, K::Bar, "&Orthographic", CHECK, nullptr},
    {K::ProjectionType, 2, CMD, CM_PROJECTION_MOLLWEIDE, K::Bar, "&Mollweide", CHECK, nullptr},

    {K::ViewParameters, 0, CMD, CM_COASTLINES, K::Bar, "&Coastlines", CHECK, nullptr},
    {K::ViewParameters, 1, CMD, CM_FIDUCIAL_LINES, K::Bar, "&Fiducial lines", CHECK, nullptr},

    {K::Action, 0, CMD, CM_RUN, K::Bar, "&Run\tCtrl+R", 0, "Ctrl+R"},

    {K::Tools, 0, CMD, CM_HISTOGRAM, K::Bar, "&Histogram...\tCtrl+H", GRAYED, "Ctrl+H"},

    // The open image windows are listed after these rows.
    {K::Window, 0, CMD, CM_TILE, K::Bar, "&Tile\tShift+F4", GRAYED, "Shift+F4"},
    {K::Window, 1, CMD, CM_CASCADE, K::Bar, "&Cascade\tShift+F5", GRAYED, "Shift+F5"},
    {K::Window, 2, CMD, CM_ARRANGE_ICONS, K::Bar, "Arrange &Icons", GRAYED, nullptr},
    {K::Window, 3, CMD, CM_CLOSE_ALL, K::Bar, "C&lose All", GRAYED, nullptr},
    {K::Window, 4, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::Window, 5, CMD, CM_PLAY_PANEL, K::Bar, "&Play panel\tCtrl+P", 0, "Ctrl+P"},
    {K::Window, 6, CMD, CM_STATUS_LOG, K::Bar, "&Status log\tCtrl+D", 0, "Ctrl+D"},

    {K::Help, 0, CMD, CM_HELP_CONTENTS, K::Bar, "&Contents\tShift+F1", 0, "Shift+F1"},
    {K::Help, 1, CMD, CM_HELP_SEARCH, K::Bar, "&Search for Help On...", 0, nullptr},
    {K::Help, 2, CMD, CM_HELP_KEYBOARD, K::Bar, "&Keyboard", 0, nullptr},
    {K::Help, 3, CMD, CM_HELP_ON_HELP, K::Bar, "&How to Use Help", 0, nullptr},
    {K::Help, 4, SEP, 0, K::Bar, nullptr, 0, nullptr},
    {K::Help, 5, CMD, CM_ABOUT, K::Bar, "&About ZEPH...", 0, nullptr},

    {K::KeyboardOnly, 0, CMD, CM_IMAGE_FIDUCIAL_LINES, K::Bar, "Fiducial lines of this image", 0, "Ctrl+G"},
    {K::KeyboardOnly, 1, CMD, CM_IMAGE_COASTLINES, K::Bar, "Coastlines of this image", 0, "Ctrl+W"},
    {K::KeyboardOnly, 2, CMD, CM_IMAGE_INFORMATION, K::Bar, "Image information", 0, "Ctrl+I"},
    {K::KeyboardOnly, 3, CMD, CM_NEXT_RECORD, K::Bar, "Next record of this image", 0, "PgDown"},
    {K::KeyboardOnly, 4, CMD, CM_PREVIOUS_RECORD, K::Bar, "Previous record of this image", 0, "PgUp"},
};

}  // namespace

// The span covers every row of the static array, so it stays valid for the whole run of the
// program.
std::span<const MenuRow> MenuTable() { return ROWS; }

// Checks the rows in table order on every call and returns the first Command row with this id. The
// kind check stops Menu and Separator rows, whose id is 0, from ever matching.
const MenuRow* FindCommandRow(int id) {
  for (const MenuRow& row : ROWS)
    if (row.kind == MenuRowKind::Command && row.id == id) return &row;
  return nullptr;
}

// Each enumerator has its own case, and the returned text is the enumerator's own name.
// KeyName(MenuKey::Setup), for example, gives "Setup", which becomes "menu-Setup".
const char* MenuKeyName(MenuKey key) {
  switch (key) {
    case MenuKey::KeyboardOnly: return "KeyboardOnly";
    case MenuKey::Bar: return "Bar";
    case MenuKey::File: return "File";
    case MenuKey::Edit: return "Edit";
    case MenuKey::View: return "View";
    case MenuKey::Colors: return "Colors";
    case MenuKey::Palettes: return "Palettes";
    case MenuKey::Setup: return "Setup";
    case MenuKey::Pseudocolor: return "Pseudocolor";
    case MenuKey::Magnification: return "Magnification";
    case MenuKey::RenderingStyle: return "RenderingStyle";
    case MenuKey::Latitude: return "Latitude";
    case MenuKey::Longitude: return "Longitude";
    case MenuKey::ProjectionType: return "ProjectionType";
    case MenuKey::ViewParameters: return "ViewParameters";
    case MenuKey::Action: return "Action";
    case MenuKey::Tools: return "Tools";
    case MenuKey::Window: return "Window";
    case MenuKey::Help: return "Help";
  }
  // Reached only when key holds a value that no enumerator names, such as
  // static_cast<MenuKey>(99). The result is then the empty string.
  return "";
}
