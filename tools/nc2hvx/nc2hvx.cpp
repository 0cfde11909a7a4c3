// nc2hvx: converts a netCDF file into an HVX file that ZEPH shows at once.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "convert/isolated_conversion.h"
#include "convert/netcdf_to_hvx.h"
#include "tools/nc2hvx/converter_console.h"

namespace {

// Printed after every command-line complaint, and in front of HELP for --help.
const char USAGE[] =
    "usage: nc2hvx IN.nc OUT.hvx [--vars A,B,...] [--single|--multi] [--encoding host|network] [--quiet]\n";

const char HELP[] =
    "\n"
    "Converts a netCDF file (classic or netCDF-4), or a Zarr store (a folder holding .zgroup,\n"
    ".zarray or .zmetadata, read through the netCDF library), into an HVX file.\n"
    "\n"
    "  --vars A,B,...         convert only these variables (netCDF names, GROUP/NAME in a\n"
    "                         group); by default every variable of two or more dimensions on\n"
    "                         the grid of the largest one, in the root group or else in the\n"
    "                         first group that holds such variables\n"
    "  --single               single-file form (the default)\n"
    "  --multi                multi-file form: one value file per variable\n"
    "  --encoding host|network  data encoding of the file (default host)\n"
    "  --quiet                print errors only\n"
    "  --help                 show this text\n"
    "\n"
    "Dimensions: the last two dimensions of a variable are the grid's rows and columns, in the\n"
    "order they are stored (row 0 is the source's first row). Every dimension before them gives\n"
    "records: one record per combination of their indices, the last varying fastest, so a\n"
    "variable of time x depth x rows x columns has one record per time and depth. A variable\n"
    "whose time (or unlimited) dimension is one of its last two is refused. Variables on the\n"
    "grid without the other dimensions are stored once, without record variance.\n"
    "\n"
    "Variables keep their netCDF names, upper-cased, with their group's path in front. Latitude\n"
    "and longitude coordinates become the LAT and LON grids (longitudes folded into -180 ...\n"
    "180): 1-D coordinate variables, or the 1-D or 2-D (curvilinear) coordinates that a\n"
    "variable's coordinates attribute names. A time coordinate in units of\n"
    "\"UNIT since DATE\" with the standard calendar becomes an EPOCH record label; other\n"
    "calendars and other record coordinates are kept as numbers; with one record dimension,\n"
    "the other number variables along it alone are record labels too. long_name, units, valid_min,\n"
    "valid_max, valid_range and _FillValue or missing_value become FIELDNAM, UNITS, VALIDMIN,\n"
    "VALIDMAX (else the data's own extremes, also SCALEMIN and SCALEMAX) and FILLVAL; packed\n"
    "values (scale_factor, add_offset) are unpacked into REAL4. Signed integers marked\n"
    "_Unsigned = \"true\" are read as unsigned. Missing values (NaN included) read as FILLVAL.\n"
    "\n"
    "Exit status: 0 converted; 1 the input cannot be read or converted, or the output cannot be\n"
    "written (nothing of it is left behind); 2 a bad command line.\n";

// Fixes the program name and usage text for the shared BadCommandLine, which the qualified name
// reaches because this overload hides it; always returns 2.
int BadCommandLine(const std::string& why) { return ::BadCommandLine("nc2hvx", USAGE, why); }

}  // namespace

int main(int argc, char** argv) {
  ConversionOptions options;
  std::vector<std::string> files;
  bool quiet = false, single = false, multi = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes an option's value either from the next argument, advancing i, or from after the "=":
    // option.size() + 1 skips the "=", so "--vars=A,B" gives "A,B". It fails only when the option
    // is the last argument.
    auto value = [&](const std::string& option, std::string& out) {
      if (a == option) {
        if (i + 1 >= argc) return false;
        out = argv[++i];
        return true;
      }
      out = a.substr(option.size() + 1);
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::printf("%s%s", USAGE, HELP);
      // Help ends the run with status 0 and ignores any later arguments.
      return 0;
    } else if (a == "--vars" || a.rfind("--vars=", 0) == 0) {
      std::string list;
      if (!value("--vars", list)) return BadCommandLine("--vars needs a list of variable names");
      // "--vars=" or "--vars A," yields an empty item from SplitList, which is refused here;
      // repeated --vars options add to the same list.
      for (const std::string& name : SplitList(list)) {
        if (name.empty()) return BadCommandLine("an empty variable name in --vars " + list);
        options.variables.push_back(name);
      }
    } else if (a == "--encoding" || a.rfind("--encoding=", 0) == 0) {
      std::string encoding;
      if (!value("--encoding", encoding)) return BadCommandLine("--encoding needs host or network");
      // With several --encoding options the last one wins.
      if (encoding == "host") {
        options.encoding = HOST_ENCODING;
      } else if (encoding == "network") {
        options.encoding = NETWORK_ENCODING;
      } else {
        return BadCommandLine("unknown encoding " + encoding + " (host or network)");
      }
    } else if (a == "--single") {
      single = true;
    } else if (a == "--multi") {
      multi = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return BadCommandLine("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (single && multi) return BadCommandLine("--single and --multi exclude each other");
  // Exactly two names are needed: the input first, then the output.
  if (files.size() != 2)
    return BadCommandLine(files.size() < 2 ? "an input and an output file are needed" : "too many file names");
  // With neither --single nor --multi the single-file form is chosen.
  options.singleFile = !multi;

  // In a worker process: a damaged file that makes the netCDF or HDF5 library fault ends the
  // worker, and this program still says what happened.
  return ConvertOnConsole("nc2hvx", files[0], quiet, [&](ConsoleListener& listener) {
    // The input's size, checked by ConvertOnConsole, decides whether a progress line is shown, and
    // its result gives the exit status 0 or 1.
    return ConvertInChildProcess(files[0], files[1], options, &listener);
  });
}
