// Names of files that live beside the program (ZEPH.LOG, COASTLINE.BIN).
#pragma once

#include <string>
#include <string_view>

// The running executable's full file name ("" when it cannot be found).
std::string ProgramFileName();

// programFile with everything after its last '/' or '\' replaced by name; name alone when
// programFile has no folder. The program passes its own file name, which its state holds.
std::string ProgramFilePath(std::string_view programFile, std::string_view name);
