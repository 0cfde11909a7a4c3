// The netCDF library reads a classic-format file that was cut short without complaint: values
// past the end come back as zeros. This computes the least size a complete file of the format
// versions 1, 2 and 5 can have, from what the library reports about the file (its header's
// names, attributes, dimensions and types, and the sizes of the variables' data), so that a
// shorter file is refused as truncated. Padding that only a real file may have is left out, so
// the bound never exceeds the size of a complete file.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "convert/netcdf_file.h"

// What ClassicMinimumSize gives for contents too large to count (a damaged header can declare
// lengths whose product passes 64 bits): no file can be that long.
inline constexpr std::int64_t UNCOUNTABLE_SIZE = std::numeric_limits<std::int64_t>::max();

// The least byte size of the complete file; nullopt for formats other than the classic ones
// (netCDF-4 files are read through HDF5, which notices a short file itself).
std::optional<std::int64_t> ClassicMinimumSize(const NetcdfFile& file);
