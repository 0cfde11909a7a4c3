// The requests that make an image again as its window shows it: at another record (Page Up,
// Page Down) or with another view of the globe (a turned or zoomed Globe window). Each takes
// the window's own settings and overlays, not the program's current choices, so the new image
// is the same image moved on; Run, the record steps and the live view make their images
// through the same call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/map_view.h"
#include "app/program_state.h"
#include "imaging/image_document.h"
#include "imaging/image_request.h"

// The record-label variable's name for a label choice (-1: none), or "".
std::string RecordLabelName(const VariableLists& lists, int label);

// The image shown, made again at record with the viewpoint view.
ImageRequest WindowImageRequest(const ProgramState& state, const ImageDocument& shown, std::int32_t record,
                                const MapViewpoint& view);
// The same at the image's own viewpoint.
ImageRequest WindowImageRequest(const ProgramState& state, const ImageDocument& shown, std::int32_t record);

// The record step records away from the image shown, within the file's records; nothing
// when there is none that way or the image's file is no longer the open one.
std::optional<std::int32_t> SteppedRecord(const ProgramState& state, const ImageDocument& shown, int step);

// Makes the requested image: the refusals go through the reporter, and the scale range the
// image was made with becomes the program's range. Returns the image, or null.
std::shared_ptr<ImageDocument> MakeRequestedImage(ProgramState& state, const ImageRequest& request,
                                                  ImageServices& services);
