// Everything a program (the desktop program, zeph-render) knows while it runs: the display
// choices, the View options, the open file with its lists, the image palette and the status
// log. Each program owns one and passes it, or the parts a function needs, explicitly.
#pragma once

#include <memory>
#include <string>

#include "app/status_log.h"
#include "app/variable_lists.h"
#include "imaging/dataset.h"
#include "imaging/image_request.h"
#include "imaging/view_settings.h"
#include "palette/image_palette.h"

struct ProgramState {
  ViewSettings view;
  ProgramOptions options;
  Dataset dataset;
  VariableLists lists;
  ImagePalette palette;
  StatusLog log;
  // The running program's file name: COASTLINE.BIN and ZEPH.LOG are found from it.
  std::string programFile;
};

// Opens path as the program's file: the dataset, the use-default-range flag and every list.
// Returns the library's status (the caller reports it). Does not close a file that is open.
HvxStatus OpenProgramDataset(ProgramState& state, const char* path);
// Closes the program's file, sets the use-default-range flag and reduces the lists to "none".
HvxStatus CloseProgramDataset(ProgramState& state);

// The Run command's request, made from the program's choices.
ImageRequest MakeImageRequest(const ProgramState& state);

// The Run command: makes the image, shows the refusals through the reporter, and keeps the
// scale range the image was made with as the program's range. Returns the image, or null.
std::shared_ptr<ImageDocument> RunImageRequest(ProgramState& state, ImageServices& services);
