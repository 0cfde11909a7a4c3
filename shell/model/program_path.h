// Names of files that live beside the program (ZEPH.LOG, COASTLINE.BIN).
#pragma once

#include <string>
#include <string_view>

// The program's own full file name: the running executable, or the name set below.
std::string ProgramFileName();
// Replaces the program's file name for every later ProgramFilePath (empty: the executable
// again). Used by tests and by tools that keep their data elsewhere.
void SetProgramFileName(std::string name);

// The program's full file name with everything after its last '/' or '\' replaced by name;
// name alone when the program's name has no folder.
std::string ProgramFilePath(std::string_view name);
