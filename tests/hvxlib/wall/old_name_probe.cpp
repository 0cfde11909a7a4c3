// Must not compile: a private header of the library by the name it had beside hvx.h.
#include "hvxlib/cached_file.h"
