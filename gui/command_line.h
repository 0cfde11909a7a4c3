// The command line of zeph: an optional HVX file to open at start, --help and --version.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string file;   // opened at start; "" for none
  std::string error;  // for Action::Error
};

// args without the program name. --help (-h) and --version win over everything else; an
// unknown option or a second file is an error.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();
// What --version prints.
std::string VersionText();
