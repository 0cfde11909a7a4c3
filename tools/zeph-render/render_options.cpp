/*
 * Reads zeph-render's arguments into an Options. Each argument is looked up in a table of option
 * rules, and the rule's setter parses and range-checks the value, returning an error text or null.
 * One bare argument becomes the input file; a second one is an error. After the loop the options
 * are checked together: an input and output must be named, and the output's ending must fit what
 * is made (one image, an animation or a series). Any problem prints the usage text and gives exit
 * status 2, and EndsWithNoCase and FrameName serve the output names later.
 */
#include "tools/zeph-render/render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/map_view.h"
#include "app/named_choices.h"

namespace {

// Printed on stdout for --help, and on stderr after the problem line of every bad command line.
constexpr const char* USAGE =
    "usage: zeph-render FILE [--var NAME] -o OUT.bmp|OUT.png [options]\n"
    "       zeph-render FILE [--var NAME] --records FIRST-LAST -o OUT.gif|OUT-%03d.png [options]\n"
    "       zeph-render FILE --var NAME --series ROW,COL -o OUT.csv|OUT.png [--label-var NAME]\n"
    "       zeph-render --list-palettes\n"
    "\n"
    "Makes one image of variable NAME as the Run command would and writes it as the image\n"
    "window shows it (8-bit indexed; colour table = the device palette, pixel values = device\n"
    "indices). With --records every record from FIRST to LAST becomes one frame of an animated\n"
    "GIF, or one numbered file when the output name holds a printf-style number (%d, %03d).\n"
    "FILE is an HVX file or a netCDF file (converted into the cache folder first, and reused\n"
    "while it is unchanged).\n"
    "\n"
    "Options:\n"
    "  --var NAME                pseudocolour variable (default: the first variable of two or\n"
    "                            more dimensions with a scale range in its attributes)\n"
    "  -o, --output FILE         output file, .bmp or .png; .gif or a numbered name with\n"
    "                            --records (required)\n"
    "  --record N                record to show, counted from 1 (default 1)\n"
    "  --records FIRST-LAST      records of an animation, counted from 1\n"
    "  --delay MS                time each frame of an animated GIF is shown (default 500)\n"
    "  --magnification M         0.5, 1, 2 or 3 (default 1)\n"
    "  --range MIN,MAX           scale range (default: SCALEMIN/VALIDMIN, SCALEMAX/VALIDMAX)\n"
    "  --palette NAME|FILE.pal   a shipped palette by name, a palette file, or grey for the\n"
    "                            grey ramp (default: viridis)\n"
    "  --list-palettes           list the shipped palettes\n"
    "  --no-mask-fill            paint values equal to FILLVAL, and NaN, as data instead of\n"
    "                            showing them as missing (grey, the default)\n"
    "  --label-var NAME          record-label variable for the annotation (the x values of\n"
    "                            --series; EPOCH values as dates)\n"
    "  --series ROW,COL          the values of grid cell ROW,COL (0-based, in the variable's\n"
    "                            first two dimensions as stored) through every record, as\n"
    "                            comma-separated values (label,value; empty when missing) or\n"
    "                            as a plot picture\n"
    "  --yes                     answer OK to questions (3-D variables); otherwise Cancel\n"
    "  --window                  write the whole image window (annotation, legend with its\n"
    "                            labels, image) as the program paints it, not only the image\n"
    "  --verbose                 print the image title and annotation lines (of every frame)\n"
    "                            and the log lines\n"
    "  --style S                 asis, point, warp, smooth or bilinear (default asis)\n"
    "  --lat NAME, --lon NAME    latitude and longitude variables (Globe styles)\n"
    "  --projection P            azimuthal, orthographic or mollweide (default orthographic)\n"
    "  --centre LAT,LON          projection centre in degrees (default 38,-78)\n"
    "  --scale S                 projection scale, 1 to 200 (default 1)\n"
    "  --map-size WxH            map size in pixels, 100 to 800 each (default 340x340)\n"
    "  --coastlines              draw coastlines (Globe styles)\n"
    "  --fiducials               draw latitude/longitude lines (Globe styles)\n"
    "  -h, --help                this text\n"
    "\n"
    "Messages the program would show in a box go to stderr with their caption.\n"
    "Exit status: 0 image written, 1 no image made, 2 bad command line.\n";

// Accepts only text that strtod consumes whole, without a range error, to a finite value: "2.5"
// passes, while "2.5x", "inf", "nan" and "1e999" fail. errno is cleared first because strtod sets
// it only on error.
bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Base 10 and the whole text must be consumed, so "12" passes and "12a" or "0x10" fail. A value
// beyond long sets ERANGE and fails, and a sign is accepted, so callers check ranges themselves.
bool ParseLong(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// Splits at the first separator, so "3,4" gives 3 and 4, while "3,4,5" fails because "4,5" is not
// one number and "3" fails for lack of a separator.
bool ParsePair(const std::string& text, char separator, double& a, double& b) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  return ParseDouble(text.substr(0, at), a) && ParseDouble(text.substr(at + 1), b);
}

// With '-' as the separator, "3-10" gives 3 and 10, but "-3-10" splits at the leading sign and
// fails on the empty first part.
bool ParseLongPair(const std::string& text, char separator, long& a, long& b) {
  const std::size_t at = text.find(separator);
  return at != std::string::npos && ParseLong(text.substr(0, at), a) && ParseLong(text.substr(at + 1), b);
}

// Returns 2, the bad-command-line exit status, so callers can return its result directly.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "zeph-render: %s\n\n%s", problem.c_str(), USAGE);
  return 2;
}

// A name for numbered frames: exactly one printf number conversion (%d, %03d ...) and no
// other %, ending in .png or .bmp.
bool IsFramePattern(const std::string& name) {
  const std::size_t at = name.find('%');
  if (at == std::string::npos || name.find('%', at + 1) != std::string::npos) return false;
  // Skips the width digits after the single %: in "out-%03d.png" the % is followed by 0 and 3,
  // then 'd', and the name ends in .png, so it passes; "out-%s.png" and "%d%%.png" fail.
  std::size_t i = at + 1;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  return i < name.size() && name[i] == 'd' && (EndsWithNoCase(name, ".png") || EndsWithNoCase(name, ".bmp"));
}

// One option: its names, whether a value follows it, and what it sets. Set returns null, or
// what is wrong with the value.
struct OptionRule {
  std::string_view name;
  // Alternative spelling of the option, empty when there is none; the empty check in RuleOf keeps
  // an empty argument from matching it.
  std::string_view otherName;
  // When false, the setter is called with an empty string and no argument is consumed.
  bool takesValue;
  const char* (*set)(const std::string& value, Options& o);
};

// Stores the position of the matching text, not the factor: "0.5" gives 0, "1" gives 1, "2" gives
// 2 and "3" gives 3. The match is on exact text, so "1.0" is refused.
const char* SetMagnification(const std::string& v, Options& o) {
  const char* const steps[] = {"0.5", "1", "2", "3"};
  for (int m = 0; m < 4; ++m) {
    if (v == steps[m]) {
      o.magnification = m;
      return nullptr;
    }
  }
  return "--magnification takes 0.5, 1, 2 or 3";
}

// Exact, case-sensitive names, each mapped to its projection constant.
const char* SetProjection(const std::string& v, Options& o) {
  if (v == "azimuthal")
    o.projection = PROJECTION_AZIMUTHAL;
  else if (v == "orthographic")
    o.projection = PROJECTION_ORTHOGRAPHIC;
  else if (v == "mollweide")
    o.projection = PROJECTION_MOLLWEIDE;
  else
    return "--projection takes azimuthal, orthographic or mollweide";
  return nullptr;
}

const char* SetMapSize(const std::string& v, Options& o) {
  double w, h;
  // Both sizes are parsed as doubles, then must be whole and within 100..800: "340x340" gives 340
  // by 340, "340.5x340" fails the floor test and "90x200" fails the range.
  if (!ParsePair(v, 'x', w, h) || w != std::floor(w) || h != std::floor(h) || w < 100 || w > 800 || h < 100 || h > 800)
    return "--map-size takes WxH, each from 100 to 800";
  o.mapWidth = static_cast<int>(w);
  o.mapHeight = static_cast<int>(h);
  return nullptr;
}

// Searched in order by RuleOf. Each short lambda uses the comma operator to assign and then yield
// null. A repeated option runs its setter again, so the last value wins.
const OptionRule OPTION_RULES[] = {
    {"--var", "", true, [](const std::string& v, Options& o) -> const char* { return o.variable = v, nullptr; }},
    {"-o", "--output", true, [](const std::string& v, Options& o) -> const char* { return o.output = v, nullptr; }},
    {"--record", "", true,
     [](const std::string& v, Options& o) -> const char* {
       // "--record 0" or "-2" is refused, so currentRecord later set from record - 1 is never
       // negative.
       return ParseLong(v, o.record) && o.record >= 1 ? nullptr : "--record takes a number from 1 on";
     }},
    {"--magnification", "", true, SetMagnification},
    {"--range", "", true,
     [](const std::string& v, Options& o) -> const char* {
       double a, b;
       if (!ParsePair(v, ',', a, b)) return "--range takes MIN,MAX";
       // The doubles are narrowed to float, the type of the view's scale range.
       o.range = std::make_pair(static_cast<float>(a), static_cast<float>(b));
       return nullptr;
     }},
    {"--palette", "", true, [](const std::string& v, Options& o) -> const char* { return o.palette = v, nullptr; }},
    {"--list-palettes", "", false,
     [](const std::string&, Options& o) -> const char* { return o.listPalettes = true, nullptr; }},
    {"--mask-fill", "", false,
     [](const std::string&, Options& o) -> const char* { return o.maskFill = true, nullptr; }},
    {"--no-mask-fill", "", false,
     [](const std::string&, Options& o) -> const char* { return o.maskFill = false, nullptr; }},
    {"--window", "", false,
     [](const std::string&, Options& o) -> const char* {
#ifdef ZEPH_WITH_WINDOW
       // Only builds with ZEPH_WITH_WINDOW accept --window; elsewhere the option is a command-line
       // error with status 2.
       o.window = true;
       return nullptr;
#else
       (void)o;
       return "--window is not available in this build (it needs the desktop program)";
#endif
     }},
    {"--records", "", true,
     [](const std::string& v, Options& o) -> const char* {
       // FIRST must be at least 1 because a firstRecord of 0 is what means a single image: "5-5"
       // is a one-frame animation and "10-3" is refused.
       return ParseLongPair(v, '-', o.firstRecord, o.lastRecord) && o.firstRecord >= 1 && o.lastRecord >= o.firstRecord
                  ? nullptr
                  : "--records takes FIRST-LAST, counted from 1, FIRST not after LAST";
     }},
    {"--delay", "", true,
     [](const std::string& v, Options& o) -> const char* {
       long ms = 0;
       // From 0 to 600000 milliseconds, which also keeps the value within int before the
       // narrowing.
       if (!ParseLong(v, ms) || ms < 0 || ms > 600000) return "--delay takes milliseconds from 0 to 600000";
       o.delay = static_cast<int>(ms);
       return nullptr;
     }},
    {"--series", "", true,
     [](const std::string& v, Options& o) -> const char* {
       // Row and column are 0-based and only negatives are refused here; the series flag is set
       // only after both parse.
       if (!ParseLongPair(v, ',', o.seriesRow, o.seriesColumn) || o.seriesRow < 0 || o.seriesColumn < 0)
         return "--series takes ROW,COL, two whole numbers from 0";
       o.series = true;
       return nullptr;
     }},
    {"--label-var", "", true,
     [](const std::string& v, Options& o) -> const char* { return o.labelVariable = v, nullptr; }},
    {"--yes", "", false, [](const std::string&, Options& o) -> const char* { return o.yes = true, nullptr; }},
    {"--verbose", "", false, [](const std::string&, Options& o) -> const char* { return o.verbose = true, nullptr; }},
    {"--style", "", true,
     [](const std::string& v, Options& o) -> const char* {
       // StyleFromName gives no value for an unknown name, which turns into the error text.
       const std::optional<std::int16_t> style = StyleFromName(v);
       if (!style) return "--style takes asis, point, warp, smooth or bilinear";
       o.style = *style;
       return nullptr;
     }},
    {"--lat", "", true, [](const std::string& v, Options& o) -> const char* { return o.latitude = v, nullptr; }},
    {"--lon", "", true, [](const std::string& v, Options& o) -> const char* { return o.longitude = v, nullptr; }},
    {"--projection", "", true, SetProjection},
    {"--centre", "--center", true,
     [](const std::string& v, Options& o) -> const char* {
       // "38,-78" passes; "95,0" fails on latitude, and either spelling of the option reaches this
       // rule.
       return ParsePair(v, ',', o.centreLat, o.centreLon) && std::fabs(o.centreLat) <= 90 &&
                      std::fabs(o.centreLon) <= 180
                  ? nullptr
                  : "--centre takes LAT,LON within -90..90 and -180..180";
     }},
    {"--scale", "", true,
     [](const std::string& v, Options& o) -> const char* {
       // Limited by the view's own scale bounds, the same constants the program's map view uses.
       return ParseDouble(v, o.scale) && o.scale >= MIN_VIEW_SCALE && o.scale <= MAX_VIEW_SCALE
                  ? nullptr
                  : "--scale takes a number from 1 to 200";
     }},
    {"--map-size", "", true, SetMapSize},
    {"--coastlines", "", false,
     [](const std::string&, Options& o) -> const char* { return o.coastlines = true, nullptr; }},
    {"--fiducials", "", false,
     [](const std::string&, Options& o) -> const char* { return o.fiducials = true, nullptr; }},
};

// Exact matches only, so "--var=NAME" finds no rule and is reported as an unknown option.
const OptionRule* RuleOf(const std::string& arg) {
  for (const OptionRule& rule : OPTION_RULES)
    if (arg == rule.name || (!rule.otherName.empty() && arg == rule.otherName)) return &rule;
  return nullptr;
}

// What is wrong with the options taken together, or null: the input and output named, and the
// output's kind fitting what is made.
const char* CombinationProblem(const Options& o) {
  // Checked in order: the input, the output, then the output's ending by mode. For example, "-o
  // out.gif" without --records fails because a single image needs .bmp or .png.
  if (o.file.empty()) return "no HVX file given";
  if (o.output.empty()) return "-o is required";
  if (o.series) {
    if (o.firstRecord != 0) return "--series and --records do not go together";
    if (!EndsWithNoCase(o.output, ".csv") && !EndsWithNoCase(o.output, ".png"))
      return "with --series the output file must end in .csv or .png";
  } else if (o.firstRecord == 0) {
    if (!EndsWithNoCase(o.output, ".bmp") && !EndsWithNoCase(o.output, ".png"))
      return "the output file must end in .bmp or .png";
  } else if (!EndsWithNoCase(o.output, ".gif") && !IsFramePattern(o.output)) {
    return "with --records the output must end in .gif, or be a numbered name such as OUT-%03d.png or "
           "OUT-%03d.bmp";
  }
  return nullptr;
}

}  // namespace

// argv[0] is skipped. Arguments are handled left to right, so "--bogus -h" reports the unknown
// option and never prints help.
int ParseCommandLine(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(USAGE, stdout);
      return -1;
    }
    if (const OptionRule* rule = RuleOf(arg)) {
      // A value-taking option as the last argument has nothing to read.
      if (rule->takesValue && i + 1 >= argc) return Usage(arg + " needs a value");
      // The next argument is taken as the value even if it starts with '-': "-o --var" sets the
      // output to "--var". Advancing i keeps the value from being read again as an argument.
      if (const char* problem = rule->set(rule->takesValue ? argv[++i] : "", o)) return Usage(problem);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (o.file.empty()) {
      o.file = arg;
    } else {
      return Usage("unexpected argument " + arg);
    }
  }
  // Listing palettes needs neither input nor output, so the combination checks are skipped.
  if (o.listPalettes) return 0;
  if (const char* problem = CombinationProblem(o)) return Usage(problem);
  return 0;
}

// Only the text is lowered, so the suffix must be given in lower case: "OUT.PNG" matches ".png",
// but a suffix of ".PNG" matches nothing.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  }
  return true;
}

// The pattern has passed IsFramePattern and holds one integer conversion fed an int:
// "OUT-%03d.png" with record 7 gives "OUT-007.png". snprintf truncates a name longer than the
// buffer.
std::string FrameName(const std::string& pattern, long number) {
  char name[4096];
  std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(number));
  return name;
}
