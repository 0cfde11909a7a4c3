/*
 * Builds image requests for a window that redraws its own image. The program's request is the
 * base; the shown document's settings, overlays and record label then replace its choices, with a
 * new record and viewpoint. SteppedRecord moves the record within the dataset's range.
 * MakeRequestedImage runs a request, keeps its scale range in the program's view and reports each
 * refusal.
 */
#include "app/window_image_request.h"

#include <algorithm>

std::string RecordLabelName(const VariableLists& lists, int label) {
  const std::vector<std::string>& labels = lists.recordLabel;
  // Choice k is list entry k + 1, past "none"; -1 or a choice beyond the list gives an empty name.
  if (label >= 0 && static_cast<std::size_t>(label) + 1 < labels.size())
    return labels[static_cast<std::size_t>(label) + 1];
  return {};
}

ImageRequest WindowImageRequest(const ProgramState& state, const ImageDocument& shown, std::int32_t record,
                                const MapViewpoint& view) {
  ImageRequest request = MakeImageRequest(state);
  // The whole settings block is replaced by the shown image's, so the program's current choices do
  // not reach the window's redraw; only the record and viewpoint change.
  request.settings = shown.settings;
  request.settings.currentRecord = record;
  request.settings.centerLatitude = view.centerLatitude;
  request.settings.centerLongitude = view.centerLongitude;
  request.settings.scale = view.scale;
  request.overlays = shown.overlayFlags;
  // The label is recomputed because the settings now carry the shown image's label variable, not
  // the program's.
  request.recordLabelName = RecordLabelName(state.lists, shown.settings.recordLabelVariable);
  return request;
}

ImageRequest WindowImageRequest(const ProgramState& state, const ImageDocument& shown, std::int32_t record) {
  return WindowImageRequest(state, shown, record, ViewpointOf(shown.settings));
}

std::optional<std::int32_t> SteppedRecord(const ProgramState& state, const ImageDocument& shown, int step) {
  if (!state.dataset.ready || shown.datasetName != state.dataset.path) return std::nullopt;
  // The record is clamped to 0 through lastRecord, or to 0 alone when lastRecord is negative. At
  // record 0 a step of -1 stays 0, which equals the current record and gives nothing.
  const std::int32_t record = std::clamp(shown.settings.currentRecord + step, 0, std::max(state.dataset.lastRecord, 0));
  if (record == shown.settings.currentRecord) return std::nullopt;
  return record;
}

std::shared_ptr<ImageDocument> MakeRequestedImage(ProgramState& state, const ImageRequest& request,
                                                  ImageServices& services) {
  ImageOutcome outcome = CreateImage(request, services);
  // The scale range is stored even when no document was made.
  state.view.scaleMin = outcome.scaleMin;
  state.view.scaleMax = outcome.scaleMax;
  for (const Refusal& refusal : outcome.refusals) ShowRefusal(services.reporter, refusal);
  return outcome.document;
}
