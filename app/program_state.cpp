/*
 * Opens and closes the program's file and assembles the Run command's image request from the
 * program's state. Each change of file sets the default-range flag and rebuilds the lists and view
 * choices. The request takes the view, overlays, palette size and record label, with the coastline
 * file located from the program's own file name.
 */
#include "app/program_state.h"

#include "app/program_path.h"
#include "app/window_image_request.h"

HvxStatus OpenProgramDataset(ProgramState& state, const char* path) {
  const HvxStatus status = OpenDataset(state.dataset, path);
  // The lists are rebuilt only when the open left the dataset ready; otherwise the lists and view
  // are left as they were.
  if (state.dataset.ready) {
    state.view.useDefaultRange = true;
    BuildVariableLists(state.dataset, state.lists, state.view);
  }
  return status;
}

HvxStatus CloseProgramDataset(ProgramState& state) {
  const HvxStatus status = CloseDataset(state.dataset);
  state.view.useDefaultRange = true;
  // The lists are rebuilt whatever the status, so they follow the dataset's state after the close.
  BuildVariableLists(state.dataset, state.lists, state.view);
  return status;
}

ImageRequest MakeImageRequest(const ProgramState& state) {
  ImageRequest request;
  request.settings = state.view;
  request.overlays = state.options.overlays;
  request.maskFill = state.options.maskFill;
  request.dataset = &state.dataset;
  request.dataColorCount = state.palette.ColorCount();
  request.recordLabelName = RecordLabelName(state.lists, state.view.recordLabelVariable);
  request.coastFileName = ProgramDataPath(state.programFile, "COASTLINE.BIN");
  return request;
}

std::shared_ptr<ImageDocument> RunImageRequest(ProgramState& state, ImageServices& services) {
  return MakeRequestedImage(state, MakeImageRequest(state), services);
}
