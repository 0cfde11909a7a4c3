// Runs a command-line program as a user would, each argument passed as it is (no shell), and
// keeps what it printed.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not start or did not exit
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program (a path, or a name looked up in PATH) with args; its output is kept in files of scratch while it runs.
ProgramRun RunProgram(const TempDir& scratch, const std::string& program, const std::vector<std::string>& args);

// A program built into the same folder as the running test.
std::string ProgramBesideTest(const std::string& name);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
