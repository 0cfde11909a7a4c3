// zeph-render's command line: its options, their defaults, and how they are read and checked.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "imaging/view_settings.h"

struct Options {
  std::string file;
  std::string variable;
  std::string output;
  long record = 1;
  int magnification = 1;
  std::optional<std::pair<float, float>> range;
  std::string palette;
  std::string labelVariable;
  bool yes = false;
  bool verbose = false;
  int style = STYLE_AS_IS;
  std::string latitude;
  std::string longitude;
  int projection = PROJECTION_ORTHOGRAPHIC;
  double centreLat = 38.0;
  double centreLon = -78.0;
  double scale = 1.0;
  int mapWidth = 340;
  int mapHeight = 340;
  bool coastlines = false;
  bool fiducials = false;
  bool maskFill = true;
  bool listPalettes = false;
  bool window = false;
  long firstRecord = 0;  // an animation from firstRecord to lastRecord (0: one image)
  long lastRecord = 0;
  int delay = 500;
  bool series = false;  // --series: the cell's values through the records
  long seriesRow = 0;
  long seriesColumn = 0;
};

// Reads the command line into o; returns 0 to go on, -1 after printing the help, or 2 after
// printing what is wrong with it and the usage.
int ParseCommandLine(int argc, char** argv, Options& o);

// Whether text ends in the (lower-case) suffix, in any case.
bool EndsWithNoCase(const std::string& text, const char* suffix);
// The file name of record `number` for a numbered-frames name such as OUT-%03d.png.
std::string FrameName(const std::string& pattern, long number);
