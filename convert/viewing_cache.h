// netCDF files opened for viewing: recognised by their content, converted once into a cache
// folder and reused while the source is unchanged.
#pragma once

#include <string>

#include "convert/netcdf_to_hvx.h"

// True when the file is a netCDF file, whatever its name: it starts with the classic
// signature ("CDF" and version 1, 2 or 5) or carries the HDF5 signature of a netCDF-4 file,
// and the netCDF library opens it; or it is a folder holding a Zarr store. A store is not
// opened here: the library's Zarr reader faults on some damaged metadata, and this runs in
// the viewer's own process (the conversion, in a child, tells what is wrong with it).
bool IsNetcdfFile(const std::string& path);

// Why a file the HVX library could not find as an HVX file is none: "FILE is a damaged netCDF
// file: REASON" when it carries a netCDF signature the netCDF library refuses, "FILE is
// neither an HVX file nor a netCDF file" for any other existing file; "" when path names no
// file (the library's own message then says so).
std::string NotAnHvxFileReason(const std::string& path);

struct ViewingConversion {
  bool ok = false;
  std::string hvxPath;          // the converted file in the cache folder (ends in ".hvx")
  bool reused = false;          // an earlier conversion of the unchanged input was found
  std::string error;            // why it failed
  ConversionResult conversion;  // the conversion's details when one ran now
};

// The HVX form of the netCDF file `input` in `cacheFolder` (created when missing). The cached
// file is named after the input and keyed by its full path, size and modification time (of a
// Zarr store: the sum of its files' sizes and the latest of their times): while
// those are unchanged the earlier conversion is returned; a changed input is converted again
// and the conversions of its earlier states are removed. Every variable is converted (single
// file, host encoding), in a child process, so that a damaged file that makes the netCDF or
// HDF5 library fault cannot end the viewer. Keep the cache folder short: the library opens
// names of at most HVX_PATH_MAX characters.
ViewingConversion ConvertForViewing(const std::string& input, const std::string& cacheFolder,
                                    ConversionListener* listener = nullptr);

// The user's cache folder for converted files: $XDG_CACHE_HOME/zeph/netcdf, else
// $HOME/.cache/zeph/netcdf; empty when neither variable is set.
std::string DefaultCacheFolder();
