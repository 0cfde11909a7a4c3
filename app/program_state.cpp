#include "app/program_state.h"

#include "app/program_path.h"

HvxStatus OpenProgramDataset(ProgramState& state, const char* path) {
  const HvxStatus status = OpenDataset(state.dataset, path);
  if (state.dataset.ready) {
    state.view.useDefaultRange = true;
    BuildVariableLists(state.dataset, state.lists, state.view);
  }
  return status;
}

HvxStatus CloseProgramDataset(ProgramState& state) {
  const HvxStatus status = CloseDataset(state.dataset);
  state.view.useDefaultRange = true;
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
  const int label = state.view.recordLabelVariable;
  const std::vector<std::string>& labels = state.lists.recordLabel;
  if (label >= 0 && static_cast<std::size_t>(label) + 1 < labels.size())
    request.recordLabelName = labels[static_cast<std::size_t>(label) + 1];
  request.coastFileName = ProgramDataPath(state.programFile, "COASTLINE.BIN");
  return request;
}

std::shared_ptr<ImageDocument> RunImageRequest(ProgramState& state, ImageServices& services) {
  ImageOutcome outcome = CreateImage(MakeImageRequest(state), services);
  state.view.scaleMin = outcome.scaleMin;
  state.view.scaleMax = outcome.scaleMax;
  for (const Refusal& refusal : outcome.refusals) ShowRefusal(services.reporter, refusal);
  return outcome.document;
}
