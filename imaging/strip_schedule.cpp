#include "imaging/strip_schedule.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Strips planned ahead of the one being painted (each has a buffer of drawings).
constexpr std::size_t STRIP_BUFFERS = 3;
// Grids of fewer columns than this are not worth a second thread.
constexpr std::size_t MIN_COLUMNS_TO_SPLIT = 128;

// The strips of one render as the calling thread and a helper thread share them: strips are
// planned in order by whichever thread claims them first, into the buffer of their number
// modulo STRIP_BUFFERS, and painted in order by the calling thread only (which also runs the
// cancel check), so the map is the one a single thread paints. A strip is claimed only once
// its buffer's earlier strip has been painted, and once the rows it reaches (those of the
// strip after it) are there.
class StripSchedule {
 public:
  // loaded: strips whose rows are there from the start (all of them unless streamed).
  StripSchedule(std::size_t strips, std::size_t loaded) : strips_(strips), loaded_(loaded), planned_(strips, 0) {}

  // The next strip to plan, once its buffer is free; nothing when every strip is claimed or
  // the render stopped. With wait false, nothing either when the buffer is still in use.
  std::optional<std::size_t> Claim(bool wait) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopped_ || next_ >= strips_) return std::nullopt;
      if (Claimable()) return next_++;
      if (!wait) return std::nullopt;
      changed_.wait(lock);
    }
  }
  void Planned(std::size_t strip) {
    {
      std::lock_guard lock(mutex_);
      planned_[strip] = 1;
    }
    changed_.notify_all();
  }
  // Waits until the strip is planned (true), or returns false when it is not and there is a
  // strip the caller could plan meanwhile.
  bool WaitPlanned(std::size_t strip) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (planned_[strip]) return true;
      if (next_ < strips_ && Claimable()) return false;
      changed_.wait(lock);
    }
  }
  // Strips 0 ... strip have their rows.
  void Loaded(std::size_t strip) {
    {
      std::lock_guard lock(mutex_);
      loaded_ = strip + 1;
    }
    changed_.notify_all();
  }
  void Painted(std::size_t strip) {
    {
      std::lock_guard lock(mutex_);
      painted_ = strip + 1;
    }
    changed_.notify_all();
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

 private:
  bool Claimable() const { return next_ < painted_ + STRIP_BUFFERS && loaded_ >= std::min(next_ + 2, strips_); }

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::size_t strips_;
  std::size_t next_ = 0;     // the first strip nobody claimed
  std::size_t painted_ = 0;  // strips painted
  std::size_t loaded_;       // strips whose rows are there
  std::vector<char> planned_;
  bool stopped_ = false;
};

// Paints one planned cell.
void PaintCell(MapPainter& painter, const CellDrawing& d, const ShadedPixels& shaded) {
  switch (d.kind) {
    case CellDrawing::BLOCK: PaintBlock(painter, d.pixels[0], d.index); break;
    case CellDrawing::QUAD: FillQuadPixels(painter.map, d.pixels, d.index, painter.cells, painter.cell); break;
    case CellDrawing::SHADED: PaintShadedSpans(painter, shaded, d.firstSpan, d.spanCount); break;
    default: break;
  }
}

}  // namespace

HvxStatus DrawCellsInStrips(const RenderContext& context, std::size_t firstColumn, std::size_t endColumn,
                            MapPainter& painter, DrawingCancel& cancel, RowWindow* window) {
  const std::size_t rows = context.grids.rows;
  const std::size_t columns = context.grids.columns;
  // Rows 0 ... rows - 1 in strips of STRIP_ROWS. A wide grid's strips are planned by
  // this thread and a helper side by side (StripSchedule); this thread paints them in order.
  const std::size_t strips = (rows + STRIP_ROWS - 1) / STRIP_ROWS;
  const std::size_t stripCells = STRIP_ROWS * columns;
  std::vector<CellDrawing> drawings(STRIP_BUFFERS * stripCells);
  // The pixels of bilinear cells, one collection per buffer.
  std::vector<ShadedPixels> shaded(STRIP_BUFFERS);
  auto planStrip = [&](CellPlanner& planner, std::size_t strip) {
    const std::size_t first = strip * STRIP_ROWS;
    const std::size_t buffer = (strip % STRIP_BUFFERS) * stripCells;
    ShadedPixels& pixels = shaded[strip % STRIP_BUFFERS];
    pixels.Clear();
    planner.PlanRows(first, std::min(first + STRIP_ROWS, rows), first, drawings.data() + buffer, &pixels);
  };

  std::size_t loaded = window ? 0 : strips;
  StripSchedule schedule(strips, loaded);
  CellPlanner own(context, firstColumn, endColumn);
  std::optional<CellPlanner> helperPlanner;
  std::optional<std::thread> helper;
  if (std::thread::hardware_concurrency() > 1 && endColumn - firstColumn >= MIN_COLUMNS_TO_SPLIT && strips > 1) {
    helperPlanner.emplace(context, firstColumn, endColumn);
    try {
      helper.emplace([&] {
        while (const std::optional<std::size_t> strip = schedule.Claim(true)) {
          planStrip(*helperPlanner, *strip);
          schedule.Planned(*strip);
        }
      });
    } catch (const std::system_error&) {  // no thread to be had: plan everything here
    }
  }
  // Stops and joins the helper however the painting ends.
  struct HelperStop {
    StripSchedule& schedule;
    std::optional<std::thread>& helper;
    ~HelperStop() {
      schedule.Stop();
      if (helper) helper->join();
    }
  } helperStop{schedule, helper};

  int countdown = 50;
  for (std::size_t strip = 0; strip < strips; ++strip) {
    // Fetch the rows of the strips that may be planned now: up to three ahead of this one
    // (the slot of each was last used by a strip painted by now).
    const std::size_t loadUpTo = std::min(strip + RowWindow::SLOTS - 1, strips);
    while (loaded < loadUpTo) {
      const HvxStatus status = window->Load(loaded);
      if (HvxIsError(status)) return status;
      schedule.Loaded(loaded++);
    }
    // Plan strips here while this one is not ready and there is one to plan.
    while (!schedule.WaitPlanned(strip)) {
      if (const std::optional<std::size_t> mine = schedule.Claim(false)) {
        planStrip(own, *mine);
        schedule.Planned(*mine);
      }
    }
    const std::size_t stripStart = strip * STRIP_ROWS;
    const std::size_t stripEnd = std::min(stripStart + STRIP_ROWS, rows);
    const std::size_t buffer = (strip % STRIP_BUFFERS) * stripCells;
    for (std::size_t r = stripStart; r < stripEnd; ++r) {
      const std::size_t offset = buffer + (r - stripStart) * columns;
      for (std::size_t c = firstColumn; c < endColumn; ++c) {
        const CellDrawing& d = drawings[offset + c];
        if (d.kind == CellDrawing::SKIPPED) continue;
        painter.cell = static_cast<std::int32_t>(r * columns + c);
        PaintCell(painter, d, shaded[strip % STRIP_BUFFERS]);
        if (countdown <= 0) {
          if (cancel.CheckDrawingCancel()) return HVX_OK;
          countdown = 50;
        } else {
          --countdown;
        }
      }
    }
    schedule.Painted(strip);
  }
  return HVX_OK;
}
