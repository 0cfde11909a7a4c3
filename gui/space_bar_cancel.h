// The space bar that stops a drawing. While the renderer or the overlay drawing asks whether
// to stop, the events waiting for the program are processed with a filter in front of every
// window: key events are swallowed (a released space bar is noted), and so are mouse clicks,
// wheel turns and close requests, so nothing the user does starts another command in the
// middle of the drawing. Everything else (paint, resize) goes through, and the window being
// drawn is repainted now and then, so the map grows on the screen as it is drawn.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

#include "imaging/drawing_cancel.h"
#include "report/prompt.h"

class SpaceBarCancel final : public QObject, public DrawingCancel {
 public:
  // reporter logs "Drawing canceled by user" and beeps. The waiting events are processed at
  // most every eventIntervalMs: the renderer checks many thousand times a second, and each
  // round of the event loop costs more than the cells drawn between two checks.
  explicit SpaceBarCancel(Reporter& reporter, int eventIntervalMs = EVENT_INTERVAL_MS);

  // Called at most every interval milliseconds from CheckDrawingCancel (and at the first
  // check): show what was drawn so far. Empty: nothing is repainted.
  void SetProgress(std::function<void()> repaint, int intervalMs = REPAINT_INTERVAL_MS);

  // Processes the waiting events (when the interval has passed since the last time; always
  // at the first check); 1 when a released space bar was among them (logged and beeped),
  // else 0.
  std::int16_t CheckDrawingCancel() override;

  static constexpr int REPAINT_INTERVAL_MS = 30;
  static constexpr int EVENT_INTERVAL_MS = 5;

  // Whether a key or mouse event of this type is held back during a drawing.
  static bool Swallowed(const QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Reporter& reporter_;
  std::function<void()> repaint_;
  int intervalMs_ = 100;
  int eventIntervalMs_;
  QElapsedTimer sinceRepaint_;
  QElapsedTimer sinceEvents_;
  bool spaceReleased_ = false;
};
