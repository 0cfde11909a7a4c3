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
constexpr std::size_t kStripBuffers = 3;
// Grids of fewer columns than this are not worth a second thread.
constexpr std::size_t kMinColumnsToSplit = 128;

// The strips of one render as the calling thread and a helper thread share them: strips are
// planned in order by whichever thread claims them first, into the buffer of their number
// modulo kStripBuffers, and painted in order by the calling thread only (which also runs the
// cancel check), so the map is the one a single thread paints. A strip is claimed only once
// its buffer's earlier strip has been painted, and once the rows it reaches (those of the
// strip after it) are there.
class StripSchedule {
 public:
  // loaded: strips whose rows are there from the start (all of them unless streamed).
  StripSchedule(std::size_t strips, std::size_t loaded)
      : strips_(strips), loaded_(loaded), planned_(strips, 0) {}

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
  bool Claimable() const {
    return next_ < painted_ + kStripBuffers && loaded_ >= std::min(next_ + 2, strips_);
  }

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
    case CellDrawing::kBlock: {
      const PixelPoint at = d.pixels[0];
      FillRect(painter.map, at.x, at.y, at.x + 2, at.y + 2, d.index);
      RecordCell(painter, at.x, at.y, at.x + 2, at.y + 2);
      break;
    }
    case CellDrawing::kQuad:
      FillQuadPixels(painter.map, d.pixels, d.index, painter.cells, painter.cell);
      break;
    case CellDrawing::kShaded:
      PaintShadedSpans(painter, shaded, d.firstSpan, d.spanCount);
      break;
    default:
      break;
  }
}

}  // namespace

HvxStatus DrawCellsInStrips(const RenderContext& context, std::size_t firstColumn,
                            std::size_t endColumn, MapPainter& painter, DrawingCancel& cancel,
                            RowWindow* window) {
  const std::size_t rows = context.grids.rows;
  const std::size_t columns = context.grids.columns;
  // Rows 0 ... rows - 1 in strips of kStripRows. A wide grid's strips are planned by
  // this thread and a helper side by side (StripSchedule); this thread paints them in order.
  const std::size_t strips = (rows + kStripRows - 1) / kStripRows;
  const std::size_t stripCells = kStripRows * columns;
  std::vector<CellDrawing> drawings(kStripBuffers * stripCells);
  // The pixels of bilinear cells, one collection per buffer.
  std::vector<ShadedPixels> shaded(kStripBuffers);
  auto planStrip = [&](CellPlanner& planner, std::size_t strip) {
    const std::size_t first = strip * kStripRows;
    const std::size_t buffer = (strip % kStripBuffers) * stripCells;
    ShadedPixels& pixels = shaded[strip % kStripBuffers];
    pixels.Clear();
    planner.PlanRows(first, std::min(first + kStripRows, rows), first,
                     drawings.data() + buffer, &pixels);
  };

  std::size_t loaded = window ? 0 : strips;
  StripSchedule schedule(strips, loaded);
  CellPlanner own(context, firstColumn, endColumn);
  std::optional<CellPlanner> helperPlanner;
  std::optional<std::thread> helper;
  if (std::thread::hardware_concurrency() > 1 && endColumn - firstColumn >= kMinColumnsToSplit &&
      strips > 1) {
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
    const std::size_t loadUpTo = std::min(strip + RowWindow::kSlots - 1, strips);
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
    const std::size_t stripStart = strip * kStripRows;
    const std::size_t stripEnd = std::min(stripStart + kStripRows, rows);
    const std::size_t buffer = (strip % kStripBuffers) * stripCells;
    for (std::size_t r = stripStart; r < stripEnd; ++r) {
      const std::size_t offset = buffer + (r - stripStart) * columns;
      for (std::size_t c = firstColumn; c < endColumn; ++c) {
        const CellDrawing& d = drawings[offset + c];
        if (d.kind == CellDrawing::kSkipped) continue;
        painter.cell = static_cast<std::int32_t>(r * columns + c);
        PaintCell(painter, d, shaded[strip % kStripBuffers]);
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
