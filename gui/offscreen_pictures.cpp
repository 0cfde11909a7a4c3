#include "gui/offscreen_pictures.h"

#include <QFont>
#include <QGuiApplication>

#include "app/image_view.h"
#include "app/program_state.h"
#include "app/window_raster.h"
#include "gui/plot_painter.h"
#include "gui/window_fonts.h"

namespace {

int argumentCount = 1;
char programName[] = "zeph-render";
char* arguments[] = {programName, nullptr};

// The window system, started offscreen for as long as the result lives; null when it runs
// already.
std::unique_ptr<QGuiApplication> StartOffscreen() {
  if (QGuiApplication::instance()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argumentCount, arguments);
}

}  // namespace

struct WindowPictures::Fonts {
  std::unique_ptr<QGuiApplication> application{StartOffscreen()};
  QtWindowFont font{QGuiApplication::font()};
  QtWindowFont legendFont{LegendFontFor(QGuiApplication::font())};
};

WindowPictures::WindowPictures() : fonts_(std::make_unique<Fonts>()) {}
WindowPictures::~WindowPictures() = default;

Raster8 WindowPictures::Paint(const std::shared_ptr<ImageDocument>& document, const ProgramState& state) const {
  ImageView view(document);
  // Laid out once to learn the content size, then for exactly that client size, as a window
  // that follows its content is.
  view.Layout(fonts_->font, fonts_->legendFont, state.options, WindowSize{1, 1}, FRAME_HEIGHT_BEFORE_PAINT);
  const WindowSize content = view.CurrentLayout().content;
  if (content.width <= 0 || content.height <= 0) return Raster8();
  view.Layout(fonts_->font, fonts_->legendFont, state.options, content, FRAME_HEIGHT_BEFORE_PAINT);
  return ComposeWindowArea(view, AreaRect{0, 0, content.width, content.height},
                           MakeWindowPaint(fonts_->font, fonts_->legendFont, state.palette, state.options, false));
}

bool WriteSeriesPicture(const PlotData& plot, const std::string& path) {
  const std::unique_ptr<QGuiApplication> application = StartOffscreen();
  return WritePlotPicture(plot, QSize(PLOT_WIDTH, PLOT_HEIGHT), QGuiApplication::font(), QString::fromStdString(path));
}
