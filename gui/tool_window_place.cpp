/*
 * Computes the tool window's outer size and the bottom of the frame's menus in screen coordinates,
 * hands them with the screen's available area and the frame's outer rectangle to
 * BesideFramePosition, and moves the tool there.
 */
#include "gui/tool_window_place.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include "app/window_placement.h"

namespace {

ScreenRect RectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void PlaceBesideFrame(QWidget& tool, const QMainWindow& frame) {
  const QScreen* screen = frame.screen();
  if (!screen) return;
  // Before the tool window was first shown its border is not known yet: the frame's is the
  // best guess.
  QSize border = tool.frameGeometry().size() - tool.size();
  if (border.isNull()) border = frame.frameGeometry().size() - frame.size();
  const QSize outer = tool.size() + border;
  const QWidget* menus = frame.menuWidget();
  // Without a menu widget the top of the frame's inner area stands in for the menu bottom.
  const int menuBottom = menus ? menus->mapToGlobal(QPoint(0, menus->height())).y() : frame.geometry().y();
  const WindowPosition p = BesideFramePosition(RectOf(screen->availableGeometry()), RectOf(frame.frameGeometry()),
                                               menuBottom, outer.width(), outer.height());
  tool.move(p.x, p.y);
}

void PlaceBesideFrameOnce(QWidget& tool, bool& placed) {
  if (placed) return;
  // placed is set even when the parent is not a main frame, so no later call moves the window.
  if (const auto* frame = qobject_cast<const QMainWindow*>(tool.parentWidget())) PlaceBesideFrame(tool, *frame);
  placed = true;
}
