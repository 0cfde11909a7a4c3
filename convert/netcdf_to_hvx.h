// Converting a netCDF file (classic or netCDF-4) into an HVX file that the viewer shows at once:
// the chosen variables as zVariables of the grid (see conversion_plan.h for the rule on
// dimensions), LAT and LON grids from the coordinate variables, record labels (EPOCH for a time
// axis) and the attributes the viewer reads.
//
// The output is written under a temporary name in its folder and renamed when complete; after a
// failure nothing of it is left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"

struct ConversionOptions {
  std::vector<std::string> variables;    // netCDF names; empty: every variable on the grid
  bool singleFile = true;                // else the multi-file form
  HvxEncoding encoding = HOST_ENCODING;  // HOST_ENCODING or NETWORK_ENCODING
};

// What a conversion tells its caller while it works. The default does nothing.
class ConversionListener {
 public:
  virtual ~ConversionListener() = default;
  // Something converted differently from what the user may expect, or left out.
  virtual void Warning(const std::string& /*text*/) {}
  // Records written so far, of all variables together.
  virtual void Progress(std::int64_t /*done*/, std::int64_t /*total*/) {}
};

struct ConversionResult {
  bool ok = false;
  std::string error;                   // why the conversion failed
  std::string output;                  // the main file written
  std::vector<std::string> variables;  // HVX names of the data variables written
  std::int64_t records = 0;            // records of the grid
  std::int64_t totalRecords = 0;       // records of all data variables together
};

// Converts `input` into the HVX file `output` (".hvx" is added unless given).
ConversionResult ConvertNetcdfToHvx(const std::string& input, const std::string& output,
                                    const ConversionOptions& options, ConversionListener* listener = nullptr);
