#include "gui/image_window.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTimer>

#include "gui/dialog_controls.h"
#include "app/busy_cursor.h"
#include "app/folder_settings.h"
#include "app/profile_file.h"
#include "app/program_path.h"
#include "app/program_state.h"
#include "gui/histogram_dialog.h"
#include "gui/indexed_image.h"
#include "gui/menu_table.h"
#include "gui/print_dialog.h"
#include "report/confirm_overwrite.h"
#include "report/messages.h"

namespace {

// The scroll ranges before the window is first fitted to its content.
constexpr int kStartRange = 200;
// Pixels per scroll-bar arrow step.
constexpr int kLineStep = 8;
// Longest print job name.
constexpr int kJobNameMax = 79;

bool EndsWithPng(const std::string& path) {
  return QString::fromStdString(path).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

}  // namespace

ImageWindow::ImageWindow(std::shared_ptr<ImageDocument> document, ImageWindowContext& context,
                         QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), view_(std::move(document)) {
  setObjectName(QStringLiteral("ImageWindow"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setRange(0, kStartRange);
    bar->setSingleStep(kLineStep);
  }
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = std::make_unique<QtWindowFont>(font());
  legendFont_ = std::make_unique<QtWindowFont>(LegendFontFor(font()));
  setWindowTitle(QString::fromStdString(view_.Document().title));
  LayOut();
}

ImageWindow::~ImageWindow() {
  if (watched_) watched_->removeEventFilter(this);
}

QWidget* ImageWindow::OuterWidget() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<ImageWindow*>(this);
}

PixelPoint ImageWindow::ScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

WindowSize ImageWindow::ClientSize() const {
  return {viewport()->width(), viewport()->height()};
}

bool ImageWindow::ResizeAllowed() const {
  return !context_.resizeAllowed || context_.resizeAllowed();
}

bool ImageWindow::TrackingFixed() const {
  const QWidget* outer = OuterWidget();
  return TrackingSizeFixed(context_.state.options,
                           ResizeAllowed() && !outer->isMaximized() && !outer->isMinimized());
}

void ImageWindow::LayOut() {
  const QWidget* outer = OuterWidget();
  const int frameHeight =
      painted_ ? outer->height() - viewport()->height() : FRAME_HEIGHT_BEFORE_PAINT;
  const int frameWidth =
      painted_ ? outer->width() - viewport()->width() : FRAME_WIDTH_BEFORE_PAINT;
  view_.Layout(*font_, *legendFont_, context_.state.options, ClientSize(), frameHeight,
               frameWidth);
}

WindowPaint ImageWindow::Paint(bool withSelectionFrame) const {
  const ImagePalette& palette = context_.state.palette;
  WindowPaint paint;
  paint.font = font_.get();
  paint.legendFont = legendFont_.get();
  paint.strip = &palette.Strip();
  paint.colorCount = palette.ColorCount();
  paint.drawDimensions = context_.state.options.drawDimensions != 0;
  paint.selectionFrame = withSelectionFrame;
  return paint;
}

Raster8 ImageWindow::ClientPixels(bool withSelectionFrame) {
  LayOut();
  const PixelPoint scroll = ScrollPosition();
  const WindowSize client = ClientSize();
  return ComposeWindowArea(view_, {scroll.x, scroll.y, scroll.x + client.width, scroll.y + client.height},
                           Paint(withSelectionFrame && frameShown_));
}

void ImageWindow::paintEvent(QPaintEvent*) {
  const Raster8 pixels = ClientPixels(true);
  QPainter painter(viewport());
  painter.drawImage(0, 0, DeviceIndexedImage(pixels, context_.state.palette.Device()));
  if (transect_) {
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawLine(transect_->first - scroll, transect_->second - scroll);
  }
  view_.Painted();
  painted_ = true;
  // The caption and borders measured at this paint may differ from the height assumed
  // before it: a window that follows its content takes the corrected size.
  const WindowSize content = view_.CurrentLayout().content;
  if (setUp_ && TrackingFixed() && content != requestedContent_)
    QTimer::singleShot(0, this, [this] { ResizeToContent(false); });
}

QSize ImageWindow::sizeHint() const {
  const WindowSize content = view_.CurrentLayout().content;
  return {content.width, content.height - FRAME_HEIGHT_BEFORE_PAINT};
}

void ImageWindow::ScrollToOrigin() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

void ImageWindow::Refit() {
  LayOut();
  const QWidget* outer = OuterWidget();
  const ScrollRanges ranges = ComputeScrollRanges(
      view_.CurrentLayout(), context_.state.options, {outer->width(), outer->height()}, ClientSize());
  horizontalScrollBar()->setRange(0, ranges.horizontal);
  verticalScrollBar()->setRange(0, ranges.vertical);
  horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
  verticalScrollBar()->setPageStep(std::max(viewport()->height(), 1));
  ScrollToOrigin();
  viewport()->update();
}

void ImageWindow::ResizeToContent(bool forced) {
  LayOut();
  QWidget* outer = OuterWidget();
  const ImageLayout& layout = view_.CurrentLayout();
  if (!outer->isMaximized() && !outer->isMinimized() &&
      NeedsResizeToContent(forced, {outer->width(), outer->height()}, layout)) {
    outer->resize(layout.content.width, layout.content.height);
    snappedSize_ = outer->size();
  }
  requestedContent_ = layout.content;
  Refit();
}

void ImageWindow::Relayout(bool forced) { ResizeToContent(forced); }

void ImageWindow::Repaint(bool) { viewport()->repaint(); }

void ImageWindow::DocumentChanged() { viewport()->repaint(); }

void ImageWindow::ReplaceDocument(std::shared_ptr<ImageDocument> document) {
  view_ = ImageView(std::move(document));
  tracking_ = false;
  frameShown_ = true;
  readoutPixel_.reset();
  const QString title = QString::fromStdString(view_.Document().title);
  setWindowTitle(title);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(title);
  ResizeToContent(false);
  viewport()->repaint();
}

void ImageWindow::ToggleSelectionFrame() {
  frameShown_ = !frameShown_;
  viewport()->update();
}

void ImageWindow::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (setUp_) return;
  setUp_ = true;
  ResizeToContent(false);
}

void ImageWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!setUp_) return;
  QWidget* outer = OuterWidget();
  if (outer->isMinimized()) return;
  // While the window follows its content, a size the user gives it does not hold. A size the
  // window cannot take (below its smallest) is left as it came out last time.
  if (TrackingFixed()) {
    LayOut();
    const WindowSize content = view_.CurrentLayout().content;
    if (outer->size() != QSize(content.width, content.height) && outer->size() != snappedSize_) {
      QTimer::singleShot(0, this, [this] { ResizeToContent(false); });
      return;
    }
  }
  Refit();
}

void ImageWindow::StateChanged(Qt::WindowStates before, Qt::WindowStates now) {
  if (now & Qt::WindowMinimized) return;
  const bool restored = (before & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
                        !(now & (Qt::WindowMinimized | Qt::WindowMaximized));
  if (!restored) return;
  QTimer::singleShot(0, this, [this] {
    if (ActionForSizeChange(SizeChange::Restored, context_.state.options, ResizeAllowed()) ==
        SizeChangeAction::ResizeToContent)
      ResizeToContent(false);
    else
      Refit();
  });
}

void ImageWindow::WatchSubWindow() {
  if (watched_) watched_->removeEventFilter(this);
  watched_ = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (watched_) watched_->installEventFilter(this);
}

bool ImageWindow::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) WatchSubWindow();
  if (event->type() == QEvent::WindowStateChange && !watched_)
    StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState(), windowState());
  if (event->type() == QEvent::FontChange) {
    font_ = std::make_unique<QtWindowFont>(font());
    legendFont_ = std::make_unique<QtWindowFont>(LegendFontFor(font()));
  }
  return QAbstractScrollArea::event(event);
}

bool ImageWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::WindowStateChange)
    StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState(), watched_->windowState());
  return QAbstractScrollArea::eventFilter(watched, event);
}

void ImageWindow::EmitClosed() {
  if (closedEmitted_) return;
  closedEmitted_ = true;
  emit closed(this);
}

void ImageWindow::closeEvent(QCloseEvent* event) {
  QAbstractScrollArea::closeEvent(event);
  if (event->isAccepted()) EmitClosed();
}

void ImageWindow::scrollContentsBy(int, int) { viewport()->update(); }

void ImageWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  const QPoint content = p + QPoint(ScrollPosition().x, ScrollPosition().y);
  if (event->modifiers() & Qt::ShiftModifier) {
    emit cellPlotRequested(content);
    return;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    transect_ = std::make_pair(content, content);
    return;
  }
  view_.StartSelection({p.x(), p.y()}, ScrollPosition());
  frameShown_ = true;
  tracking_ = true;
  viewport()->update();
}

void ImageWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (transect_) {
    transect_->second = p + QPoint(ScrollPosition().x, ScrollPosition().y);
    viewport()->update();
    return;
  }
  if (tracking_) {
    view_.TrackSelection({p.x(), p.y()}, ScrollPosition(), ClientSize());
    viewport()->update();
    return;
  }
  const PixelPoint scroll = ScrollPosition();
  const std::optional<PixelPoint> pixel = view_.BitmapPixelAt(p.x() + scroll.x, p.y() + scroll.y);
  if (pixel == readoutPixel_) return;
  readoutPixel_ = pixel;
  const std::optional<ValueReadout> readout = ReadoutAt(p);
  emit readoutChanged(readout ? QString::fromStdString(readout->Text()) : QString());
}

void ImageWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  tracking_ = false;
  if (transect_) {
    const auto [from, to] = *transect_;
    transect_.reset();
    viewport()->update();
    if (from != to) emit transectRequested(from, to);
  }
}

void ImageWindow::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint content = event->pos() + QPoint(ScrollPosition().x, ScrollPosition().y);
  QMenu menu(this);
  QAction* plot = menu.addAction(QStringLiteral("Plot this point"));
  plot->setObjectName(QStringLiteral("plotThisPoint"));
  connect(plot, &QAction::triggered, this, [this, content] { emit cellPlotRequested(content); });
  menu.exec(event->globalPos());
}

std::optional<ValueReadout> ImageWindow::ReadoutAt(QPoint client) const {
  const PixelPoint scroll = ScrollPosition();
  return ReadValueAt(view_, context_.state.dataset, client.x() + scroll.x, client.y() + scroll.y);
}

int ImageWindow::RunDialog(QDialog& dialog) {
  return context_.runDialog ? context_.runDialog(dialog) : RunWindowModal(dialog);
}

bool ImageWindow::ImageCommand(int id) {
  switch (id) {
    case CM_COPY: CopyToClipboard(); return true;
    case CM_CROP: CropToSelection(); return true;
    case CM_SAVE_AS: SaveAsBitmap(); return true;
    case CM_PRINT: PrintWindow(); return true;
    case CM_IMAGE_INFORMATION: ShowInformation(); return true;
    case CM_VIEW_NORMAL:
    case CM_VIEW_FLIP:
    case CM_VIEW_MIRROR: SetView(id); return true;
    case CM_REDRAW_IMAGE: Repaint(true); return true;
    case CM_IMAGE_FIDUCIAL_LINES: ToggleOverlay(OVERLAY_FIDUCIAL_LINES); return true;
    case CM_IMAGE_COASTLINES: ToggleOverlay(OVERLAY_COASTLINES); return true;
    case CM_HISTOGRAM: ShowHistogram(); return true;
    default: return false;
  }
}

void ImageWindow::SetView(int id) {
  Reporter& reporter = context_.reporter;
  if (id == CM_VIEW_NORMAL) {
    if (!view_.SetNormalView(reporter)) return;
  } else if (id == CM_VIEW_FLIP) {
    view_.ToggleFlip(reporter);
  } else {
    view_.ToggleMirror(reporter);
  }
  ScrollToOrigin();
  viewport()->repaint();
}

void ImageWindow::ToggleOverlay(std::uint16_t bit) {
  if (!view_.Document().overlaysAllowed) return;
  BusyCursorScope busy(context_.busy);
  OverlayServices services;
  services.coastFileName = ProgramDataPath(context_.state.programFile, "COASTLINE.BIN");
  services.reporter = &context_.reporter;
  view_.ToggleOverlay(bit, services);
  viewport()->repaint();
}

void ImageWindow::CopyToClipboard() {
  BusyCursorScope busy(context_.busy);
  LayOut();
  const AreaRect area = view_.CopyArea(ScrollPosition(), ClientSize());
  const Raster8 pixels = ComposeWindowArea(view_, area, Paint(false));
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool copied = clipboard != nullptr && !pixels.Empty();
  if (copied) clipboard->setImage(DeviceIndexedImage(pixels, context_.state.palette.Device()));
  ImageView::ReportCopy(context_.reporter, copied, area);
}

void ImageWindow::CropToSelection() {
  LayOut();
  if (view_.Crop(context_.reporter, &context_.busy) != CropOutcome::Cropped) return;
  BusyCursorScope busy(context_.busy);
  ResizeToContent(false);
  viewport()->repaint();
}

void ImageWindow::SaveAsBitmap() {
  Reporter& reporter = context_.reporter;
  const FolderSettings folders = ReadFolderSettings(context_.profile, "*.bmp", SECTION_BITMAPS);
  FileNameRequest request;
  request.caption = "Save As Bitmap";
  request.folder = folders.folder;
  request.pattern = folders.pattern;
  request.defaultExtension = folders.defaultExtension;
  request.forSaving = true;
  const std::optional<std::string> path = reporter.AskFileName(request);
  if (!path) return;
  WriteFolderSettings(context_.profile, *path, SECTION_BITMAPS);
  if (!ConfirmOverwrite(reporter, *path, "ZEPH SaveAs")) return;

  viewport()->repaint();
  const QImage shown = DeviceIndexedImage(ClientPixels(true), context_.state.palette.Device());
  const bool saved = !shown.isNull() && shown.save(QString::fromStdString(*path),
                                                   EndsWithPng(*path) ? "PNG" : "BMP");
  PromptMessage box;
  box.caption = "ZEPH";
  box.text = saved ? "Image saved to bitmap file" : "Could not save bitmap file!";
  box.icon = PromptIcon::Information;
  reporter.Ask(box);
}

void ImageWindow::PrintWindow() {
  PrintDialog dialog(context_.reporter, context_.print, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  context_.print = dialog.Options();

  viewport()->repaint();
  QWidget* outer = OuterWidget();
  const QString jobName = outer->windowTitle().left(kJobNameMax);
  const QImage shown =
      context_.print.area == PRINT_WHOLE_WINDOW
          ? outer->grab().toImage()
          : DeviceIndexedImage(ClientPixels(true), context_.state.palette.Device());

  QPrinter defaultPrinter(QPrinter::HighResolution);
  QPrinter& printer = context_.printer ? *context_.printer : defaultPrinter;
  if (!context_.printer && !ChoosePdfWithoutPrinter(printer)) return;
  printer.setDocName(jobName);
  QPainter painter;
  bool printed = !shown.isNull() && painter.begin(&printer);
  if (printed) {
    const QRect page = painter.viewport();
    const double dotsPerPixel = static_cast<double>(printer.resolution()) / std::max(logicalDpiX(), 1);
    const PrintPlacement where = PlacePrint(shown.width(), shown.height(), page.width(),
                                            page.height(), dotsPerPixel, context_.print);
    painter.drawImage(QRect(where.left, where.top, where.width, where.height), shown);
    printed = painter.end();
  }
  if (!printed) {
    const QString reason =
        printer.outputFormat() == QPrinter::PdfFormat
            ? QStringLiteral("The file %1 could not be written.").arg(printer.outputFileName())
            : QStringLiteral("The printer %1 could not be started.").arg(printer.printerName());
    ShowMessage(context_.reporter, "Error printing image\n" + reason.toStdString(),
                MSG_ERROR | MSG_STOP_ICON);
  }
}

bool ImageWindow::ChoosePdfWithoutPrinter(QPrinter& printer) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) return true;
  PromptMessage box;
  box.caption = "ZEPH Print";
  box.text = "No printer is installed.\nPrint the image into a PDF file instead?";
  box.buttons = PromptButtons::YesNo;
  box.icon = PromptIcon::Question;
  if (context_.reporter.Ask(box) != ANSWER_YES) return false;
  const std::optional<std::string> file = context_.reporter.AskFileName(
      {"Print to PDF File", ".", "*.pdf", ".pdf", true});
  if (!file) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(*file));
  return true;
}

void ImageWindow::ShowInformation() {
  LayOut();
  view_.ShowInformation(context_.reporter, context_.state.palette.ColorCount());
}

void ImageWindow::ShowHistogram() {
  const ProgramOptions& options = context_.state.options;
  HistogramParams params;
  {
    BusyCursorScope busy(context_.busy);
    LayOut();
    params = view_.CountPixelValues(options);
  }
  HistogramDialog dialog(params, this, view_.ImageDataColors());
  if (RunDialog(dialog) != QDialog::Accepted || params.function == CONTRAST_NONE) return;
  BusyCursorScope busy(context_.busy);
  LayOut();
  if (view_.ApplyContrast(options, params, context_.reporter) == ContrastOutcome::Applied)
    viewport()->repaint();
}
