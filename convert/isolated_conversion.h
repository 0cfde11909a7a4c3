// A conversion run in a child process. The netCDF and HDF5 libraries read damaged files with
// too little care (fuzzing found a damaged netCDF-4 file on which the HDF5 library copies out
// of bounds); run in the viewer's own process such a file could end the program. In a child,
// a fault ends only the child, and the viewer reports that the file cannot be converted.
#pragma once

#include <string>

#include "convert/netcdf_to_hvx.h"

// ConvertNetcdfToHvx in a child process; the listener hears the child's warnings and progress
// in this process. A child that ends abnormally gives a failed result saying so, and the
// temporary files it left in the output's folder are removed.
ConversionResult ConvertInChildProcess(const std::string& input, const std::string& output,
                                       const ConversionOptions& options,
                                       ConversionListener* listener = nullptr);
