// The Run command's work: validating the chosen variables, establishing the scale range,
// reading and scaling the grid of an as-is image, making the image document with its title and
// annotation, and handing Globe styles to the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hvxlib/hvx.h"
#include "imaging/drawing_cancel.h"
#include "imaging/image_document.h"
#include "palette/model/image_palette.h"

struct ImageRequest;

// The Globe path: overlay drawing and the renderer plug in here. Both are optional until they
// exist; a Globe style without a renderer makes no image.
struct GlobeRenderHooks {
  // Redraws the document's overlay mask from its overlay flags.
  void (*drawOverlays)(ImageDocument& document) = nullptr;
  // Renders the current record onto the document's map; 0 when it finished or was cancelled,
  // BAD_MALLOC or the library's error status otherwise.
  HvxStatus (*renderGlobe)(ImageRequest& request, ImageDocument& document) = nullptr;
};

// The hooks every new request starts with: DrawDocumentOverlays and RenderDocumentGlobe
// unless others were installed.
void SetGlobeRenderHooks(const GlobeRenderHooks& hooks);
const GlobeRenderHooks& CurrentGlobeRenderHooks();

// Draws the document's switched-on overlays (coastlines from COASTLINE.BIN beside the program,
// fiducial lines) into a new overlay mask of the bitmap's size, with the projection the image
// was made with.
void DrawDocumentOverlays(ImageDocument& document);
// Reads the latitude, longitude and pseudocolour grids of the current record (rearranging
// column-major grids) and renders them onto the document's map with the current projection.
// 0 when the render finished or was cancelled; BAD_MALLOC or the library's error otherwise.
HvxStatus RenderDocumentGlobe(ImageRequest& request, ImageDocument& document);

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

// Lives for one Run command.
struct ImageRequest {
  int dataColorCount = DataColorCount();  // N, the image palette's colours in use
  ImageWindowHost* host = nullptr;     // may be null
  DrawingCancel* cancel = nullptr;     // stops long drawings; null: never stopped
  GlobeRenderHooks globe = CurrentGlobeRenderHooks();
  // The image made, null until CreateImage succeeded.
  std::shared_ptr<ImageDocument> document;
  // Work blocks of the as-is path, released with the request.
  std::unique_ptr<float[]> valueBlock;
  std::unique_ptr<std::uint8_t[]> pixelBlock;
};

// Display names of the rendering styles in the play panel's style list.
const char* RenderingStyleName(int style);

// Checks the chosen variables and establishes the scale range; name receives the pseudocolour
// variable's name. False when no image can be made (the reason was shown).
bool ValidateRequest(ImageRequest& request, std::string& name);

// Refuses (text 10 with the role name) a variable of fewer than 2 dimensions; a failed
// dimension request lets it pass.
bool CheckRoleDimensions(ImageRequest& request, HvxLong variable, const char* role);

// The whole Run command. True when an image was made (request.document holds it).
bool CreateImage(ImageRequest& request);

// "%s-%ld-asis", or "%s-%ld-%s" with the projection's tag for Globe styles.
std::string FormatImageTitle(const ImageRequest& request, const std::string& name);

// The three annotation lines (title, pseudocolour variable, record), set into the document.
void BuildAnnotations(ImageRequest& request, ImageDocument& document);
