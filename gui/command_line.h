// The command line of zeph: an optional HVX (or netCDF) file to open at start, with the
// choices to show it at once, --help and --version.
#pragma once

#include <string>
#include <vector>

#include "app/named_choices.h"

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string file;         // opened at start; "" for none
  NamedChoices choices;     // --var, --style, --lat, --lon, --record
  bool runAtStart = false;  // --var was given: make the choices and run once the file is open
  std::string error;        // for Action::Error
};

// args without the program name. --help (-h) and --version win over everything else; an
// unknown option, an option without its value, a second file, a choice without a file or
// without --var, a style that is none and a record that is not a positive number are errors.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Takes out of args (without the program name) the options of zeph whose names the toolkit's
// own command line takes as well (--style S, --style=S: its widget style), and returns them,
// to be put after what the toolkit leaves of the rest.
std::vector<std::string> TakeOptionsTheToolkitWouldTake(std::vector<std::string>& args);

// What --help prints.
std::string UsageText();
// What --version prints.
std::string VersionText();
