// Writing an HVX file out as a netCDF-4 file that follows the CF conventions, so that HVX data
// reach every netCDF tool:
// - records lie along an unlimited dimension: `time`, whose coordinate holds the EPOCH record
//   label in ordinary units ("days since 1970-01-01", or hours, minutes, seconds or
//   milliseconds where days do not hold the times exactly; the standard calendar, or the
//   proleptic Gregorian one for times before 1582-10-15, as EPOCH counts them). Without an
//   EPOCH label the first record label names the dimension and is its coordinate; other labels
//   are record variables;
// - LAT and LON grids that vary along one axis only become 1-D `lat` and `lon` coordinates of
//   the grid's dimensions; other ones 2-D auxiliary coordinates on `y` and `x` that the data
//   variables name in `coordinates`;
// - FIELDNAM becomes long_name, UNITS units, VALIDMIN and VALIDMAX valid_min and valid_max,
//   FILLVAL _FillValue; other attributes keep their names, global ones too (TITLE, SOURCE and
//   HISTORY as title, source and history);
// - names are made valid netCDF names; grids are compressed and chunked one record each.
//
// The output is written under a temporary name in its folder and renamed when complete; after a
// failure nothing of it is left.
#pragma once

#include <string>
#include <vector>

#include "convert/netcdf_to_hvx.h"

struct HvxToNetcdfOptions {
  std::vector<std::string> variables;  // HVX names of the data variables; empty: every one
};

// Converts the HVX file `input` into the netCDF file `output`. The result names the netCDF
// names of the data variables written.
ConversionResult ConvertHvxToNetcdf(const std::string& input, const std::string& output,
                                    const HvxToNetcdfOptions& options, ConversionListener* listener = nullptr);

// The compression of the grids written: shuffle and deflate at this level.
inline constexpr int NETCDF_DEFLATE_LEVEL = 1;
