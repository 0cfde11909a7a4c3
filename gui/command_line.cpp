#include "gui/command_line.h"

#ifndef ZEPH_VERSION
#define ZEPH_VERSION "unknown"
#endif

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") return {CommandLine::Action::Help, {}, {}};
    if (arg == "--version") return {CommandLine::Action::Version, {}, {}};
  }
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') {
      line.action = CommandLine::Action::Error;
      line.error = "unknown option " + arg;
      return line;
    }
    if (!line.file.empty()) {
      line.action = CommandLine::Action::Error;
      line.error = "only one file can be opened: " + arg;
      return line;
    }
    line.file = arg;
  }
  return line;
}

std::string UsageText() {
  return "usage: zeph [FILE.hvx]\n"
         "\n"
         "Shows HVX data files as palette images, as stored or on maps of the globe. A file\n"
         "given here is opened at start; a file dropped on the main window is opened too.\n"
         "\n"
         "Options:\n"
         "  -h, --help     this text\n"
         "  --version      the program's version\n"
         "\n"
         "Settings are kept in ZEPH.INI in $XDG_CONFIG_HOME/zeph (else ~/.config/zeph), or in\n"
         "the file named by the environment variable ZEPH_INI. The options of Qt programs\n"
         "(-platform, -display ...) are taken as well.\n";
}

std::string VersionText() { return std::string("zeph ") + ZEPH_VERSION + "\n"; }
