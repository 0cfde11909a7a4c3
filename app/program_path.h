// Where the program's own files lie. The files it ships with (COASTLINE.BIN, the palettes and
// help folders, the sample) are found beside the executable first, as in the build folder,
// then in ../share/zeph relative to it, as in an installed tree, which can thus be moved as a
// whole. ZEPH.LOG goes beside the executable when that folder takes files, else into the
// user's state folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The running executable's full file name ("" when it cannot be found).
std::string ProgramFileName();

// programFile with everything after its last '/' or '\' replaced by name; name alone when
// programFile has no folder. The program passes its own file name, which its state holds.
std::string ProgramFilePath(std::string_view programFile, std::string_view name);

// The shipped file or folder name: beside programFile when it is there, else in the
// share/zeph folder of the tree programFile is installed in when it is there. When it is in
// neither, the name beside the program, so that a message names the first place looked at.
std::string ProgramDataPath(std::string_view programFile, std::string_view name);

// The user's state folder for ZEPH: $XDG_STATE_HOME/zeph, or ~/.local/state/zeph when that
// variable is unset, empty or not an absolute path (such a value is to be ignored); "" when
// neither is known. The arguments are the two variables' values, null when unset.
std::string StateFolder(const char* xdgStateHome, const char* home);

// Whether this process can write the file path: the file when it exists, else its folder
// (read-only mounts included, which bind root too).
bool FileWritable(const std::string& path);

// Where ZEPH.LOG is written: beside programFile when writable says so, else in stateFolder,
// which is made when missing. With no state folder known, beside the program all the same
// (writing it then fails and says so).
std::string StatusLogPath(std::string_view programFile, const std::function<bool(const std::string&)>& writable,
                          const std::string& stateFolder);

// StatusLogPath for this process: FileWritable, and the state folder its environment names.
std::string StatusLogPath(std::string_view programFile);
