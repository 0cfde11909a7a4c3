// Checks the header of a classic netCDF file (format versions 1, 2 and 5) before the netCDF
// library reads it. The library takes names and attribute values from the file as they are: a
// name longer than NC_MAX_NAME would be copied whole into the NC_MAX_NAME + 1 buffers its
// callers pass, attribute values said to reach past the end of the file are allocated in full
// however large, and so are lists longer than the file could hold; on the clean-up after a
// header that runs past the end of the file the library can fault.
//
// The header is read front to back by one small reader per part, as the format lays it out:
// magic and record count, the dimension list, the global attribute list, the variable list; a
// list is its tag, its count and its elements; names, types and counts are read by their own
// readers.
#pragma once

#include <string>

// NC_NOERR when the file at path is no classic file (the library judges it) or its header is
// sound; else the first fault found: NC_EMAXNAME (a name too long), NC_ETRUNC (values, lists or
// the header reaching past the end of the file), NC_EBADTYPE (a data type the format does not
// have).
int CheckClassicHeader(const std::string& path);
