// Zarr stores: folders that the netCDF library reads (NCZarr) when they are named by a URL.
//
// The library here takes the values of a Zarr array as stored, whatever compressor or filters
// its .zarray names: without a codec for them it reads the compressed bytes as values, without
// a word. Such arrays are found here from their metadata, so that they are refused instead.
#pragma once

#include <optional>
#include <string>

#include "convert/netcdf_file.h"

// True when path is a folder holding a Zarr store: .zgroup, .zarray or .zmetadata at its top.
bool IsZarrStore(const std::string& path);

// The URL under which the netCDF library opens the store at path.
std::string ZarrUrl(const std::string& path);

// Why the library cannot read the values of variable `var` of the file's current group, a
// variable of the Zarr store at `store`: the codec its .zarray names and the library does not
// apply ("zlib", "blosc" ...). nullopt when the values are stored plainly or the library
// applies the codec.
std::optional<std::string> UndecodableZarrCodec(const NetcdfFile& file, const std::string& store, int var);
