// Rendering a Globe window's map again for another view while the user turns and zooms it,
// away from the window's thread. The record's grids are read once (on the caller's thread,
// which owns the open file) into a LiveMapSource; a LiveRenderer then draws frames from it on
// a thread of its own: quick previews from a thinned grid while the view moves, and the exact
// map - the one the image request makes for that view - once it rests. A newer request stops
// the frame being drawn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/map_view.h"
#include "imaging/image_request.h"
#include "imaging/overlays.h"
#include "imaging/renderer.h"

// A preview is drawn from a grid thinned to about this many cells.
inline constexpr std::size_t PREVIEW_CELLS = 160000;

// One drawn map.
struct LiveFrame {
  std::uint64_t ticket = 0;  // the request it answers
  MapViewpoint view;
  bool preview = false;
  bool finished = false;  // false: stopped by a newer request
  Raster8 map;
  OverlayMask overlay;                  // empty without overlays
  OverlayMask fineOverlay;              // drawn finer, as the image request draws it
  std::vector<std::int32_t> cellIndex;  // exact frames only
};

class LiveMapSource {
 public:
  // Reads the grids of the image shown at its own record and settings, as the image request
  // reads them for request. Null when they cannot be read (the reason goes to the reporter's
  // log).
  static std::unique_ptr<LiveMapSource> Read(const ImageRequest& request, const ImageDocument& shown,
                                             Reporter& reporter);

  // Draws the map for a view: exact (what the image request draws for it, pixel for pixel) or
  // a preview (warp resampling of the thinned grid). Only one frame at a time may be drawn.
  LiveFrame Draw(const MapViewpoint& view, bool preview, DrawingCancel& cancel);

  std::int16_t ProjectionType() const { return projectionType_; }
  std::size_t PreviewStep() const { return previewStep_; }

 private:
  GlobeSource exact_;
  GlobeSource preview_;
  GlobePreparation exactPrepared_;
  GlobePreparation previewPrepared_;
  std::size_t previewStep_ = 1;
  std::int16_t projectionType_ = PROJECTION_ORTHOGRAPHIC;
  std::uint16_t overlayFlags_ = 0;
  int overlayScale_ = 1;
  std::string coastFileName_;
};

// Every k-th row and column of the grids (k >= 1), starting with the first.
RenderGrids ThinGrids(const RenderGrids& grids, std::size_t k);

// Draws frames on a thread of its own. Ask posts a request, replacing one that waits and
// stopping the frame being drawn; each frame drawn to its end (and each stopped one) is handed
// to the callback on the drawing thread, which must pass it on to its own thread.
class LiveRenderer {
 public:
  using Callback = std::function<void(LiveFrame)>;
  LiveRenderer(std::unique_ptr<LiveMapSource> source, Callback done);
  ~LiveRenderer();  // stops the frame being drawn and waits for the thread
  LiveRenderer(const LiveRenderer&) = delete;
  LiveRenderer& operator=(const LiveRenderer&) = delete;

  // Returns the request's ticket; tickets grow with every request.
  std::uint64_t Ask(const MapViewpoint& view, bool preview);
  std::uint64_t LatestTicket() const { return latest_.load(); }

 private:
  struct Request {
    std::uint64_t ticket;
    MapViewpoint view;
    bool preview;
  };
  class StopOnNewer;
  void Run();

  std::unique_ptr<LiveMapSource> source_;
  Callback done_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> waiting_;
  bool quitting_ = false;
  std::atomic<std::uint64_t> latest_{0};
  std::thread thread_;
};
