// What every command of the main frame's menu shows — enabled or grayed, with or without its
// check mark — computed in one place from the program's state and the number of image
// windows. The frame applies the result to its menu after each change; no command handler
// sets a state of its own.
#pragma once

#include <map>
#include <span>

#include "app/program_state.h"

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool operator==(const CommandState&) const = default;
};

struct MenuStates {
  // Commands whose state depends on the program; every other command is enabled and shows
  // no mark.
  std::map<int, CommandState> commands;
  // The Setup pop-ups Latitude, Longitude, Projection Type and View parameters.
  bool mapPopupsEnabled = false;

  CommandState Of(int id) const;
};

// The groups that are enabled and grayed together.
// Need an image: enabled while an image window is open.
std::span<const int> ImageCommandIds();
// Need an open file: Range, Use default range, Close.
std::span<const int> FileCommandIds();
// Need a Globe style: Projection parameters and Map size (and the map pop-ups).
std::span<const int> MapCommandIds();

// The check marks: the chosen variable of each role (its "none" item for -1), magnification,
// rendering style and projection type; coastlines and fiducial lines from the overlay bits;
// Draw dimensions, Auto-resize, Fit To Window, Mask fill values and Use default range from
// their options. The
// gray states: the three groups above.
MenuStates ComputeMenuStates(const ProgramState& state, int imageWindowCount);
