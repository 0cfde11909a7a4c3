/*
 * Lets a long drawing be cancelled with the space bar. CheckDrawingCancel, called from the
 * drawing, looks at pending events at most once per event interval. It filters application-wide
 * while it does so, which swallows input and user close requests, records a space release, and
 * repaints progress at its own interval. It returns 1 once space was released and 0 otherwise.
 */
#include "gui/space_bar_cancel.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/vector_state.h"

SpaceBarCancel::SpaceBarCancel(Reporter& reporter, int eventIntervalMs)
    : reporter_(reporter), eventIntervalMs_(eventIntervalMs) {}

void SpaceBarCancel::SetProgress(std::function<void()> repaint, int intervalMs) {
  repaint_ = std::move(repaint);
  intervalMs_ = intervalMs;
  // Invalidating the timer makes the first check after SetProgress repaint at once.
  sinceRepaint_.invalidate();
}

bool SpaceBarCancel::Swallowed(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    // Only a spontaneous Close is swallowed, one the user asked for; a close sent by the program
    // passes.
    case QEvent::Close: return event->spontaneous();
    default: return false;
  }
}

bool SpaceBarCancel::eventFilter(QObject* watched, QEvent* event) {
  if (!Swallowed(event)) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Only a real release counts; auto-repeat releases of a held key do not.
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) spaceReleased_ = true;
  }
  // An accepted override keeps a key from being taken as a shortcut; the key event that
  // follows is swallowed here as well.
  if (event->type() == QEvent::ShortcutOverride) event->accept();
  // An ignored close leaves the window open.
  if (event->type() == QEvent::Close) event->ignore();
  return true;
}

std::int16_t SpaceBarCancel::CheckDrawingCancel() {
  // Example: with an event interval of 200 ms, a call 50 ms after the last look returns 0 without
  // processing events.
  if (sinceEvents_.isValid() && sinceEvents_.elapsed() < eventIntervalMs_) return 0;
  sinceEvents_.start();
  spaceReleased_ = false;
  QCoreApplication* app = QCoreApplication::instance();
  if (app) {
    // The filter is installed only while events are processed here, so input is held back during
    // the drawing.
    app->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // No progress repaint happens once space was released, since the drawing is about to stop.
    if (repaint_ && !spaceReleased_ && (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= intervalMs_)) {
      repaint_();
      sinceRepaint_.start();
    }
    app->removeEventFilter(this);
    // Back to the drawing, which the events' drawing code may otherwise slow down.
    ClearUpperVectorState();
  }
  if (!spaceReleased_) return 0;
  reporter_.LogLine("Drawing canceled by user");
  reporter_.Beep();
  return 1;
}
