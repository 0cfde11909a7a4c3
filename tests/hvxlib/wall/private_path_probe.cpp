// Must not compile: a private header of the library reached by its path.
#include "hvxlib/src/cached_file.h"
