// The Run command's work: validating the chosen variables, establishing the scale range,
// reading and scaling the grid of an as-is image, making the image document with its title and
// annotation, and handing Globe styles to the renderer.
//
// A request is a value: a snapshot of the program's choices and of the open file. Making the
// image returns the document, or the refusals that say why none was made; warnings on the way
// (an exchanged range, library information) and the question about variables of more than two
// dimensions go through the reporter the caller passes in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"
#include "imaging/dataset.h"
#include "imaging/drawing_cancel.h"
#include "imaging/image_document.h"
#include "imaging/overlays.h"
#include "imaging/renderer.h"
#include "imaging/view_settings.h"
#include "palette/device_palette.h"
#include "report/messages.h"

// What one Run command is asked to make.
struct ImageRequest {
  ViewSettings settings;                          // the program's choices when Run was given
  std::uint16_t overlays = 0;                     // OVERLAY_* bits for a Globe image
  bool maskFill = true;                           // show FILLVAL and NaN values as missing
  const Dataset* dataset = nullptr;               // the open file
  int dataColorCount = DEVICE_AVAILABLE_ENTRIES;  // N, the image palette's colours in use
  std::string recordLabelName;                    // the record-label variable's name; empty: none
  std::string coastFileName;                      // COASTLINE.BIN beside the program
  int overlayScale = 1;                           // above 1: the overlays are also drawn that many times finer
};

// Where a new image is shown: the main frame makes it a child window. Optional: without a
// host the image is only made.
class ImageWindowHost {
 public:
  virtual ~ImageWindowHost() = default;
  // Makes the image's window visible, with the document's title. False when that failed.
  virtual bool ShowImage(const std::shared_ptr<ImageDocument>& document) = 0;
  // Repaints it after the renderer drew.
  virtual void UpdateImage(const std::shared_ptr<ImageDocument>& document) = 0;
  // Hides and destroys it (renderer failure).
  virtual void DestroyImage(const std::shared_ptr<ImageDocument>& document) = 0;
};

struct ImageJob;

// The Globe path: overlay drawing and the renderer. Replaceable, so that the request's
// handling of renderer results can be shown without rendering.
struct GlobeRenderHooks {
  // Draws the document's overlay mask from its overlay flags.
  void (*drawOverlays)(ImageJob& job, ImageDocument& document) = nullptr;
  // Renders the record onto the document's map; HVX_OK when it finished or was cancelled,
  // else BAD_MALLOC or the library's error status (with any refusal of its own appended).
  HvxStatus (*renderGlobe)(ImageJob& job, ImageDocument& document) = nullptr;
};

// What the renderer draws a document's map from: the record's three grids and the settings
// of the render (scale range, colours, resampling, map size, missing values).
struct GlobeSource {
  RenderGrids grids;
  GlobeRenderSettings settings;
};

// Draws the document's switched-on overlays (coastlines, fiducial lines) with the document's
// own projection.
void DrawDocumentOverlays(ImageJob& job, ImageDocument& document);
// The overlay masks of a map of width x height with the switched-on overlays and the
// projection: one of the map's size and, with a fine scale above 1, one that many times finer
// (else empty).
struct OverlayMasks {
  OverlayMask overlay;
  OverlayMask fine;
};
OverlayMasks DrawOverlayMasks(int width, int height, std::uint16_t switches, const MapProjection& projection,
                              int fineScale, const OverlayServices& services);
// Draws the document's masks (overlay, fineOverlay) from its flags and projection.
void DrawDocumentOverlayMasks(ImageDocument& document, int fineScale, const OverlayServices& services);
// Reads the latitude, longitude and pseudocolour grids of the record (rearranging column-major
// grids) and renders them onto the document's map with its projection.
HvxStatus RenderDocumentGlobe(ImageJob& job, ImageDocument& document);
// Reads what RenderDocumentGlobe renders (the job's shape must have been read): the library's
// status, BAD_MALLOC when the grids do not fit in memory (with its refusal).
HvxStatus ReadGlobeSource(ImageJob& job, const ImageDocument& document, GlobeSource& source);

// Who the Run command tells and asks, where the image goes and what may stop it.
struct ImageServices {
  Reporter& reporter;
  ImageWindowHost* host = nullptr;  // may be null
  DrawingCancel* cancel = nullptr;  // null: never stopped
  GlobeRenderHooks globe{DrawDocumentOverlays, RenderDocumentGlobe};
};

// What came of a Run command.
struct ImageOutcome {
  std::shared_ptr<ImageDocument> document;  // null when no image was made
  // Why not, in the order they are to be shown. Empty without a document when the user
  // cancelled the question about more than two dimensions.
  std::vector<Refusal> refusals;
  // The scale range the image was made with (taken from the attributes, or the user's range,
  // exchanged when its minimum lay above its maximum): the program keeps it as its range.
  float scaleMin = 0.0f;
  float scaleMax = 0.0f;
};

// The request as it is worked on: the request, its services, the pseudocolour variable's own
// shape (which the grids of the image are read with) and the refusals gathered so far.
struct ImageJob {
  ImageRequest request;
  ImageServices& services;
  HvxLong numDims = 0;
  HvxLong dimSizes[HVX_MAX_DIMS] = {};
  std::vector<Refusal> refusals;
};

// Display names of the rendering styles in the play panel's style list.
const char* RenderingStyleName(int style);

// Checks the chosen variables and establishes the scale range (in job.request.settings); name
// receives the pseudocolour variable's name. False when no image can be made: the reason is in
// job.refusals, or the user declined the question.
bool ValidateRequest(ImageJob& job, std::string& name);

// Reads the pseudocolour variable's own shape into the job (its dimensions and their sizes).
void ReadRequestShape(ImageJob& job);

// Refuses (TEXT_VARIABLE_DIMENSIONS with the role name) a variable of fewer than 2 dimensions; a failed
// dimension request lets it pass.
bool CheckRoleDimensions(ImageJob& job, HvxLong variable, const char* role);

// The whole Run command.
ImageOutcome CreateImage(const ImageRequest& request, ImageServices& services);

// "%s-%ld-asis", or "%s-%ld-%s" with the projection's tag for Globe styles.
std::string FormatImageTitle(const ViewSettings& settings, const std::string& name);

// The three annotation lines (title, pseudocolour variable, record), set into the document.
void BuildAnnotations(const ImageRequest& request, ImageDocument& document);
