// The menu states computed from the program's state: the three gray groups and the check
// marks of choices and options.
#include <gtest/gtest.h>

#include "app/menu_states.h"

namespace {

// Returns true only if every id has the wanted enabled state; an empty span yields true.
bool AllEnabled(const MenuStates& s, std::span<const int> ids, bool enabled) {
  for (int id : ids)
    if (s.Of(id).enabled != enabled) return false;
  return true;
}

}  // namespace

// A default state grays the image, file and map groups and turns off the map popups, yet Open and
// Run stay usable.
TEST(MenuStates, GroupsFollowTheImagesTheFileAndTheStyle) {
  ProgramState state;
  MenuStates s = ComputeMenuStates(state, 0);
  EXPECT_TRUE(AllEnabled(s, ImageCommandIds(), false));
  EXPECT_TRUE(AllEnabled(s, FileCommandIds(), false));
  EXPECT_TRUE(AllEnabled(s, MapCommandIds(), false));
  EXPECT_FALSE(s.mapPopupsEnabled);
  EXPECT_TRUE(s.Of(CM_OPEN).enabled);
  EXPECT_TRUE(s.Of(CM_RUN).enabled);

  state.dataset.ready = true;
  state.view.renderingStyle = STYLE_GLOBE_SMOOTHED;
  // A ready dataset with a globe style, passed with 2 as the second argument, enables all three
  // groups and the popups.
  s = ComputeMenuStates(state, 2);
  EXPECT_TRUE(AllEnabled(s, ImageCommandIds(), true));
  EXPECT_TRUE(AllEnabled(s, FileCommandIds(), true));
  EXPECT_TRUE(AllEnabled(s, MapCommandIds(), true));
  EXPECT_TRUE(s.mapPopupsEnabled);
  // Pins the image group at 14 ids, so adding or dropping one fails here.
  EXPECT_EQ(ImageCommandIds().size(), 14u);
}

// Pseudocolor entries start at 2001 for variable 0, so variable 1 checks 2002 (AIRT), and no other
// item in that menu is checked; latitude and longitude have no variable chosen, so their first
// items (2100, 2200) carry the mark.
TEST(MenuStates, MarksShowTheChoicesAndOptions) {
  ProgramState state;
  state.lists.pseudocolorMenu.push_back({2001, "SST"});
  state.lists.pseudocolorMenu.push_back({2002, "AIRT"});
  state.lists.pseudocolorMenu.push_back({3000, "More..."});
  state.lists.latitudeMenu.push_back({2101, "SST"});
  state.view.pseudocolorVariable = 1;
  state.view.magnification = 0;
  state.view.renderingStyle = STYLE_GLOBE_POINT;
  state.view.projectionType = PROJECTION_MOLLWEIDE;
  state.view.useDefaultRange = false;
  state.options = {0, 1, 1, OVERLAY_FIDUCIAL_LINES};

  const MenuStates s = ComputeMenuStates(state, 0);
  const std::pair<int, bool> marks[] = {
      {2000, false}, {2001, false}, {2002, true},  {3000, false},  // AIRT
      {2100, true},  {2101, false},                                // latitude: none
      {2200, true},                                                // longitude: none
      {1001, true},  {1002, false}, {1003, false}, {1004, false}, {150, false}, {151, true}, {152, false}, {155, false},
      {156, false},  {157, true},   {160, false},  {161, true},   {123, false}, {125, true}, {127, true},  {173, false},
  };
  // Streaming the id names the failing item in the message.
  for (const auto& [id, checked] : marks) EXPECT_EQ(s.Of(id).checked, checked) << id;
}

TEST(MenuStates, AVariableOutsideTheMenuChecksNoItem) {
  // Chosen through "More...": no item stands for it, not even "none".
  ProgramState state;
  state.lists.pseudocolorMenu.push_back({2001, "SST"});
  state.lists.pseudocolorMenu.push_back({3000, "More..."});
  // Variable 5 lies past the single SST entry, so its id would fall beyond the listed items.
  state.view.pseudocolorVariable = 5;
  const MenuStates s = ComputeMenuStates(state, 0);
  for (int id : {2000, 2001, 3000}) EXPECT_FALSE(s.Of(id).checked) << id;
}
