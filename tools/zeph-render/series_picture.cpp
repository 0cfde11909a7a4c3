/*
 * Paints a series plot to a picture file offscreen. It makes a QGuiApplication only when none
 * exists, choosing the offscreen platform unless QT_QPA_PLATFORM is already set, and that
 * application is destroyed when the function returns.
 */
#include "series_picture.h"

#include <QGuiApplication>
#include <memory>

#include "gui/plot_painter.h"

namespace {

// Qt requires argc and argv to outlive the application, so they live at namespace scope.
int argumentCount = 1;
char programName[] = "zeph-render";
char* arguments[] = {programName, nullptr};

}  // namespace

bool WriteSeriesPicture(const PlotData& plot, const std::string& path) {
  std::unique_ptr<QGuiApplication> application;
  if (!QGuiApplication::instance()) {
    // Text needs the window system's fonts; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argumentCount, arguments);
  }
  return WritePlotPicture(plot, QSize(PLOT_WIDTH, PLOT_HEIGHT), QGuiApplication::font(),
                          QString::fromStdString(path));
}
