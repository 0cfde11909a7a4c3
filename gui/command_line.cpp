/*
 * Turns zeph's arguments into a CommandLine and supplies the help and version texts.
 * ParseCommandLine first scans for help or version. It then walks the arguments once, filling the
 * choice an option names from the argument after it and taking any other non-option argument as
 * the file; each error returns at once through Refused. TakeOptionsTheToolkitWouldTake is
 * separate: it only moves --style arguments aside so that the toolkit's own parser does not
 * consume them.
 */
#include "gui/command_line.h"

#include <charconv>

#ifndef ZEPH_VERSION
// Without a version from the build, --version prints "zeph unknown".
#define ZEPH_VERSION "unknown"
#endif

namespace {

CommandLine Refused(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // This pass runs before any other check, so "zeph --bogus --help" prints the help rather than
    // an error.
    if (arg == "-h" || arg == "--help") return {CommandLine::Action::Help, {}, {}, false, {}};
    if (arg == "--version") return {CommandLine::Action::Version, {}, {}, false, {}};
  }
  CommandLine line;
  bool anyChoice = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // value points at the string the option fills; it stays null when arg is not a choice option.
    std::string* value = nullptr;
    if (arg == "--var")
      value = &line.choices.variable;
    else if (arg == "--style")
      value = &line.choices.style;
    else if (arg == "--lat")
      value = &line.choices.latitude;
    else if (arg == "--lon")
      value = &line.choices.longitude;
    // --record text lands in this fresh local first and is then parsed into choices.record.
    std::string record;
    if (arg == "--record") value = &record;
    if (value) {
      // The value must exist and be non-empty, so "--var" as the last argument is refused. A
      // following argument that starts with '-' is still taken as the value.
      if (i + 1 >= args.size() || args[i + 1].empty()) return Refused(arg + " needs a value");
      *value = args[++i];
      anyChoice = true;
      if (arg == "--record") {
        const char* end = record.data() + record.size();
        const auto [stop, ec] = std::from_chars(record.data(), end, line.choices.record);
        // stop != end refuses trailing text: "3x" parses 3 and is refused. "0" and "-2" are
        // refused by the check < 1.
        if (ec != std::errc() || stop != end || line.choices.record < 1)
          return Refused("--record takes a record number counted from 1: " + record);
      }
      if (arg == "--style" && !StyleFromName(line.choices.style))
        return Refused("--style takes asis, point, warp, smooth or bilinear");
      continue;
    }
    // A lone "-" has size 1, so it is taken as a file name rather than an option.
    if (arg.size() > 1 && arg[0] == '-') return Refused("unknown option " + arg);
    if (!line.file.empty()) return Refused("only one file can be opened: " + arg);
    line.file = arg;
  }
  // "--var t" without a file is refused. A file alone leaves runAtStart false, so the file is only
  // opened.
  if (anyChoice && line.file.empty()) return Refused("the choices need a file to show");
  if (anyChoice && line.choices.variable.empty()) return Refused("the choices need --var NAME");
  line.runAtStart = anyChoice;
  return line;
}

std::vector<std::string> TakeOptionsTheToolkitWouldTake(std::vector<std::string>& args) {
  std::vector<std::string> taken, rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--style") {
      taken.push_back(args[i]);
      // A "--style" given last is taken without a value.
      if (i + 1 < args.size()) taken.push_back(args[++i]);
    } else if (args[i].rfind("--style=", 0) == 0) {
      taken.push_back(args[i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  args = std::move(rest);
  return taken;
}

std::string UsageText() {
  return "usage: zeph [FILE [--var NAME [--style S] [--lat NAME --lon NAME] [--record N]]]\n"
         "\n"
         "Shows HVX data files (and netCDF files, converted first) as palette images, as\n"
         "stored or on maps of the globe. A file given here is opened at start; a file dropped\n"
         "on the main window is opened too. With --var the image is shown at once.\n"
         "\n"
         "Options:\n"
         "  --var NAME             pseudocolour variable to show at start\n"
         "  --style S              asis, point, warp, smooth or bilinear\n"
         "  --lat NAME, --lon NAME latitude and longitude variables (Globe styles)\n"
         "  --record N             record to show, counted from 1\n"
         "  -h, --help             this text\n"
         "  --version              the program's version\n"
         "\n"
         "Settings are kept in ZEPH.INI in $XDG_CONFIG_HOME/zeph (else ~/.config/zeph), or in\n"
         "the file named by the environment variable ZEPH_INI. The options of Qt programs\n"
         "(-platform, -display ...) are taken as well.\n";
}

std::string VersionText() { return std::string("zeph ") + ZEPH_VERSION + "\n"; }
