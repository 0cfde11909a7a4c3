/*
 * Computes every command's enabled and checked state into a map keyed by command id, from the
 * program state and the count of open image windows. Three fixed id groups are enabled or grayed
 * together. Variable pop-ups and numbered choice groups each get one check mark, and option flags
 * set the remaining marks. Commands never entered in the map read as enabled and unchecked through
 * Of.
 */
#include "app/menu_states.h"

namespace {

constexpr int IMAGE_COMMANDS[] = {CM_SAVE_AS,   CM_PRINT,         CM_COPY,        CM_CROP,        CM_REDRAW_ALL,
                                  CM_HISTOGRAM, CM_REDRAW_IMAGE,  CM_VIEW_NORMAL, CM_VIEW_MIRROR, CM_VIEW_FLIP,
                                  CM_TILE,      CM_ARRANGE_ICONS, CM_CASCADE,     CM_CLOSE_ALL};
constexpr int FILE_COMMANDS[] = {CM_SCALE_RANGE, CM_USE_DEFAULT_RANGE, CM_CLOSE_FILE};
constexpr int MAP_COMMANDS[] = {CM_MAP_SIZE, CM_PROJECTION_VALUES};

// Marks the item of a variable role's pop-up whose command stands for the choice.
void MarkVariableMenu(MenuStates& states, const std::vector<VariableMenuItem>& menu, int noneCommand, int choice) {
  // The none item is noneCommand, and the variable at index i has noneCommand + i + 1, so choice
  // -1 checks the none item and choice 0 the item after it. Only items present in the role's menu
  // list are touched.
  for (const VariableMenuItem& item : menu)
    states.commands[item.command].checked = item.command == noneCommand + choice + 1;
}

// Marks the one item of a group of choices numbered from base.
void MarkChoice(MenuStates& states, int base, int count, int value) {
  // A value outside 0 ... count - 1 leaves the whole group unchecked; for example, magnification 2
  // checks CM_MAGNIFICATION_HALF + 2.
  for (int i = 0; i < count; ++i) states.commands[base + i].checked = i == value;
}

}  // namespace

CommandState MenuStates::Of(int id) const {
  const auto it = commands.find(id);
  return it == commands.end() ? CommandState{} : it->second;
}

std::span<const int> ImageCommandIds() { return IMAGE_COMMANDS; }
std::span<const int> FileCommandIds() { return FILE_COMMANDS; }
std::span<const int> MapCommandIds() { return MAP_COMMANDS; }

MenuStates ComputeMenuStates(const ProgramState& state, int imageWindowCount) {
  MenuStates s;
  const ViewSettings& v = state.view;
  const ProgramOptions& o = state.options;

  for (int id : IMAGE_COMMANDS) s.commands[id].enabled = imageWindowCount > 0;
  for (int id : FILE_COMMANDS) s.commands[id].enabled = state.dataset.ready;
  // Any style above As is is a Globe style, which needs the map pop-ups and map commands.
  s.mapPopupsEnabled = v.renderingStyle > STYLE_AS_IS;
  for (int id : MAP_COMMANDS) s.commands[id].enabled = s.mapPopupsEnabled;

  // The marks below set only checked, so a command already given its enabled state above keeps it,
  // as Use default range does.
  MarkVariableMenu(s, state.lists.pseudocolorMenu, CM_PSEUDOCOLOR_NONE, v.pseudocolorVariable);
  MarkVariableMenu(s, state.lists.latitudeMenu, CM_LATITUDE_NONE, v.latitudeVariable);
  MarkVariableMenu(s, state.lists.longitudeMenu, CM_LONGITUDE_NONE, v.longitudeVariable);
  MarkChoice(s, CM_MAGNIFICATION_HALF, 4, v.magnification);
  MarkChoice(s, CM_STYLE_AS_IS, 5, v.renderingStyle);
  MarkChoice(s, CM_PROJECTION_AZIMUTHAL, 3, v.projectionType);

  s.commands[CM_COASTLINES].checked = (o.overlays & OVERLAY_COASTLINES) != 0;
  s.commands[CM_FIDUCIAL_LINES].checked = (o.overlays & OVERLAY_FIDUCIAL_LINES) != 0;
  s.commands[CM_DRAW_DIMENSIONS].checked = o.drawDimensions;
  s.commands[CM_AUTO_RESIZE].checked = o.autoResize;
  s.commands[CM_FIT_TO_WINDOW].checked = o.fitToWindow;
  s.commands[CM_MASK_FILL].checked = o.maskFill;
  s.commands[CM_USE_DEFAULT_RANGE].checked = v.useDefaultRange;
  return s;
}
