/*
 * Reads the grids of an image already made from a request once, and keeps an exact source and a
 * thinned preview source, each prepared once. LiveMapSource draws either one for any viewpoint.
 * LiveRenderer draws on its own thread and holds only the newest request, handing each frame to
 * the callback. The callback runs on that thread. Each Ask raises a ticket, and a frame in
 * progress stops as soon as its ticket is no longer the latest.
 */
#include "app/live_map.h"

#include <algorithm>
#include <cmath>

#include "app/vector_state.h"
#include "imaging/globe_grid_reading.h"

namespace {

// Takes every k-th value of a grid rows x columns (or of a row or column table).
std::vector<float> Thin(const std::vector<float>& values, std::size_t rows, std::size_t columns, std::size_t k) {
  std::vector<float> thinned;
  // For example, 5 x 5 values with k 2 keep rows and columns 0, 2 and 4, which is 9 values.
  thinned.reserve(((rows + k - 1) / k) * ((columns + k - 1) / k));
  for (std::size_t r = 0; r < rows; r += k)
    for (std::size_t c = 0; c < columns; c += k) thinned.push_back(values[r * columns + c]);
  return thinned;
}

}  // namespace

RenderGrids ThinGrids(const RenderGrids& grids, std::size_t k) {
  // A k of 0 is taken as 1, so the ceiling divisions and the loop steps stay valid.
  k = std::max<std::size_t>(k, 1);
  RenderGrids thin;
  thin.rows = (grids.rows + k - 1) / k;
  thin.columns = (grids.columns + k - 1) / k;
  thin.separable = grids.separable;
  thin.latitudeFill = grids.latitudeFill;
  thin.longitudeFill = grids.longitudeFill;
  // Separable grids hold one latitude per row and one longitude per column, so they are thinned as
  // a column table and a row table.
  if (grids.separable) {
    thin.latitude = Thin(grids.latitude, grids.rows, 1, k);
    thin.longitude = Thin(grids.longitude, 1, grids.columns, k);
  } else {
    thin.latitude = Thin(grids.latitude, grids.rows, grids.columns, k);
    thin.longitude = Thin(grids.longitude, grids.rows, grids.columns, k);
  }
  thin.values = Thin(grids.values, grids.rows, grids.columns, k);
  return thin;
}

std::unique_ptr<LiveMapSource> LiveMapSource::Read(const ImageRequest& request, const ImageDocument& shown,
                                                   Reporter& reporter) {
  if (!request.dataset || shown.mapWidth <= 0 || shown.mapHeight <= 0) return nullptr;
  ImageServices services{reporter};
  ImageJob job{request, services};
  // The image was made from this request already: its range and shape are the image's own.
  job.request.settings.useDefaultRange = 0;
  ReadRequestShape(job);
  auto source = std::make_unique<LiveMapSource>();
  HvxStatus status = ReadGlobeSource(job, shown, source->exact_);
  // Frames are drawn from memory on the renderer's thread, long after the file was read.
  if (!HvxIsError(status)) status = HoldGlobeGrids(source->exact_.grids);
  if (HvxIsError(status)) {
    reporter.LogLine(HvxStatusText(status));
    return nullptr;
  }
  const RenderGrids& grids = source->exact_.grids;
  const std::size_t cells = grids.rows * grids.columns;
  // Thinning by k in both directions divides the cells by about k squared. Cells 16 times
  // PREVIEW_CELLS thus give a step of 4, and the preview keeps at most about PREVIEW_CELLS cells.
  source->previewStep_ = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(cells) / PREVIEW_CELLS))));
  source->preview_.settings = source->exact_.settings;
  source->preview_.settings.resamplingMode = RESAMPLE_WARP;
  source->preview_.grids = ThinGrids(grids, source->previewStep_);
  source->projectionType_ = shown.projection.Type();
  source->overlayFlags_ = shown.overlayFlags;
  source->coastFileName_ = request.coastFileName;
  source->overlayScale_ = request.overlayScale;
  // Prepared once, after the preview grid was thinned from the grid as read: every frame then
  // draws from the same grids without copying them.
  source->exactPrepared_ = PrepareGlobeGrids(source->exact_.settings, source->exact_.grids);
  source->previewPrepared_ = PrepareGlobeGrids(source->preview_.settings, source->preview_.grids);
  return source;
}

LiveFrame LiveMapSource::Draw(const MapViewpoint& view, bool preview, DrawingCancel& cancel) {
  LiveFrame frame;
  frame.view = view;
  frame.preview = preview;
  const MapProjection projection(view.centerLatitude, view.centerLongitude, view.scale, projectionType_);
  // A preview frame draws the thinned grids with their own prepared data and fills no cell index.
  // Only exact frames get frame.cellIndex.
  GlobeSource& source = preview ? preview_ : exact_;
  // The overlays first, as the image request draws them.
  if (overlayFlags_ != 0) {
    OverlayServices services;
    services.coastFileName = coastFileName_;
    services.cancel = &cancel;
    OverlayMasks masks = DrawOverlayMasks(source.settings.mapWidth, source.settings.mapHeight, overlayFlags_,
                                          projection, overlayScale_, services);
    frame.overlay = std::move(masks.overlay);
    frame.fineOverlay = std::move(masks.fine);
  }
  DrawPreparedGlobe(source.settings, source.grids, preview ? previewPrepared_ : exactPrepared_, projection, frame.map,
                    cancel, preview ? nullptr : &frame.cellIndex);
  return frame;
}

// Stops a frame as soon as a newer request came.
class LiveRenderer::StopOnNewer final : public DrawingCancel {
 public:
  StopOnNewer(const std::atomic<std::uint64_t>& latest, std::uint64_t ticket) : latest_(latest), ticket_(ticket) {}
  // Any later Ask, or the destructor, raises latest_ past this ticket, so the drawing in progress
  // sees a request to stop.
  std::int16_t CheckDrawingCancel() override { return latest_.load() != ticket_ ? 1 : 0; }
  bool Stopped() const { return latest_.load() != ticket_; }

 private:
  const std::atomic<std::uint64_t>& latest_;
  std::uint64_t ticket_;
};

LiveRenderer::LiveRenderer(std::unique_ptr<LiveMapSource> source, Callback done)
    : source_(std::move(source)), done_(std::move(done)), thread_([this] { Run(); }) {}

LiveRenderer::~LiveRenderer() {
  {
    std::lock_guard lock(mutex_);
    // Raising latest_ also stops a frame being drawn, so join waits only for the drawing to
    // notice.
    quitting_ = true;
    ++latest_;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t LiveRenderer::Ask(const MapViewpoint& view, bool preview) {
  std::uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    // A newer request replaces any one still waiting, so only the newest is drawn. The raised
    // ticket also stops the frame being drawn.
    ticket = ++latest_;
    waiting_ = Request{ticket, view, preview};
  }
  wake_.notify_all();
  return ticket;
}

void LiveRenderer::Run() {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quitting_ || waiting_.has_value(); });
      // Quitting wins over a request still waiting.
      if (quitting_) return;
      request = *waiting_;
      waiting_.reset();
    }
    ClearUpperVectorState();  // a thread started from the GUI thread inherits its registers
    StopOnNewer stop(latest_, request.ticket);
    LiveFrame frame = source_->Draw(request.view, request.preview, stop);
    frame.ticket = request.ticket;
    // A frame stopped by a newer ticket is still handed on, marked unfinished.
    frame.finished = !stop.Stopped();
    if (done_) done_(std::move(frame));
  }
}
