// A conversion run in a worker process. The netCDF and HDF5 libraries read damaged files with
// too little care (fuzzing found a damaged netCDF-4 file on which the HDF5 library copies out
// of bounds); run in the viewer's own process such a file could end the program. In a worker,
// a fault ends only the worker, and the viewer reports that the file cannot be converted.
//
// The worker is a program of its own (zeph-convert-worker), started afresh rather than forked
// from the caller: a fork of a threaded program can inherit a lock held by another thread and
// wait on it for ever.
#pragma once

#include <string>

#include "convert/netcdf_to_hvx.h"

// How the worker is started and watched.
struct WorkerLaunch {
  std::string program;  // the worker; empty: ConversionWorkerPath()
  // A worker that says nothing (no progress, no warning) for this long is stopped, and the
  // conversion fails saying so.
  int silenceLimitSeconds = 120;
};

// The worker beside the running program (the build tree), or in ../libexec/zeph (an installed
// tree); empty when neither is there.
std::string ConversionWorkerPath();

// ConvertNetcdfToHvx in the worker; the listener hears the worker's warnings and progress in
// this process. A worker that cannot be started, ends abnormally or falls silent gives a
// failed result saying so, and the temporary files it left in the output's folder are removed.
ConversionResult ConvertInChildProcess(const std::string& input, const std::string& output,
                                       const ConversionOptions& options, ConversionListener* listener = nullptr,
                                       const WorkerLaunch& launch = {});

// The worker's side: converts as its arguments say and reports on standard output. Returns the
// exit status (0 converted, 1 failed, 2 bad arguments).
int RunConversionWorker(int argc, char** argv);
