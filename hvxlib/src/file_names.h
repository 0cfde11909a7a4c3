// File names as the library keeps them, and how they are found on a case-sensitive file system.
//
// The library upper-cases every file name it is given. Files on disk usually carry lower-case
// or mixed-case names, so a path is resolved component by component: each component is
// matched to an existing directory entry case-insensitively, an exact match winning.
#pragma once

#include "private_header.h"

#include <string>

#include "hvxlib/hvx.h"

namespace hvx {

// Normalises a file name given to OP_OPEN or OP_CREATE: keeps the first HVX_PATH_MAX
// characters (HVX_NAME_TRUNC when more were given), removes trailing blanks and upper-cases
// every letter. Returns HVX_OK or HVX_NAME_TRUNC with `kept` set, or BAD_HVX_NAME for an empty
// name, a character outside 32..126, or a name ending in ".HVX" or ".HVX;" and digits.
HvxStatus NormaliseHvxName(const char* name, std::string& kept);

// True when the text holds a wildcard character ('*' or '?').
bool HasWildcard(const std::string& path);

// Resolves an existing file or folder: every component is matched case-insensitively (an exact
// match wins). Returns false when some component has no match.
bool ResolveExistingPath(const std::string& path, std::string& resolved);

// Resolves the folder part of a path as ResolveExistingPath does and keeps the final name as
// given: the name under which a new file is created. False when the folder does not resolve.
bool ResolveNewPath(const std::string& path, std::string& resolved);

// True when the path names a regular file (following symbolic links).
bool IsRegularFile(const std::string& path);

}  // namespace hvx
