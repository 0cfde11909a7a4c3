// hvx2nc: writes an HVX file out as a netCDF-4 file that follows the CF conventions.
#include <cstdio>
#include <string>
#include <vector>

#include "convert/hvx_to_netcdf.h"
#include "tools/nc2hvx/converter_console.h"

namespace {

const char USAGE[] = "usage: hvx2nc IN.hvx OUT.nc [--vars A,B,...] [--quiet]\n";

const char HELP[] =
    "\n"
    "Writes an HVX file out as a netCDF-4 file (compressed, chunked one record each) that\n"
    "follows the CF conventions, for xarray, ncview and every other netCDF tool.\n"
    "\n"
    "  --vars A,B,...   write only these data variables (HVX names); the coordinates and\n"
    "                   record labels are always written\n"
    "  --quiet          print errors only\n"
    "  --help           show this text\n"
    "\n"
    "Records lie along an unlimited dimension: time, whose coordinate holds the EPOCH record\n"
    "label (\"days since 1970-01-01\" or a smaller unit that holds the times exactly; the\n"
    "standard calendar, proleptic_gregorian for times before 1582-10-15). Without an EPOCH\n"
    "label the first record label names the record dimension and is its coordinate; other\n"
    "labels are written as record variables. LAT and LON that vary along one axis only become\n"
    "the 1-D coordinates lat and lon, else 2-D coordinates on y and x that the data variables\n"
    "name in their coordinates attribute. FIELDNAM, UNITS, VALIDMIN, VALIDMAX and FILLVAL\n"
    "become long_name, units, valid_min, valid_max and _FillValue; other attributes keep their\n"
    "names (TITLE, SOURCE and HISTORY as title, source and history). Names are made valid\n"
    "netCDF names.\n"
    "\n"
    "Exit status: 0 converted; 1 the input cannot be read or converted, or the output cannot be\n"
    "written (nothing of it is left behind); 2 a bad command line.\n";

// Forwards to the shared BadCommandLine with this tool's name and usage text; main returns
// whatever it gives as the exit status.
int BadCommandLine(const std::string& why) { return ::BadCommandLine("hvx2nc", USAGE, why); }

}  // namespace

// Arguments are read in any order, so options may stand before, between or after the two file
// names.
int main(int argc, char** argv) {
  HvxToNetcdfOptions options;
  std::vector<std::string> files;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::printf("%s%s", USAGE, HELP);
      return 0;
    } else if (a == "--vars" || a.rfind("--vars=", 0) == 0) {
      std::string list;
      if (a == "--vars") {
        // A trailing "--vars" with no list after it is refused rather than ignored.
        if (i + 1 >= argc) return BadCommandLine("--vars needs a list of variable names");
        list = argv[++i];
      } else {
        list = a.substr(7);
      }
      for (const std::string& name : SplitList(list)) {
        // Any empty name that SplitList yields ends the run as a bad command line instead of being
        // skipped.
        if (name.empty()) return BadCommandLine("an empty variable name in --vars " + list);
        options.variables.push_back(name);
      }
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return BadCommandLine("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  // Exactly two names are needed: the first is read, the second is written.
  if (files.size() != 2)
    return BadCommandLine(files.size() < 2 ? "an input and an output file are needed" : "too many file names");

  // The lambda captures files and options by reference; the input name is also passed to
  // ConvertOnConsole directly.
  return ConvertOnConsole("hvx2nc", files[0], quiet, [&](ConsoleListener& listener) {
    return ConvertHvxToNetcdf(files[0], files[1], options, &listener);
  });
}
