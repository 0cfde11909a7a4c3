/*
 * Shows an image document through an ImageView: at each paint it lays the window out, composes the
 * visible part as an 8-bit raster and draws it through the current device palette. A window that
 * follows its content resizes itself to the layout's size, within its workspace, whenever layout,
 * zoom or window state change; otherwise only the scroll ranges are refitted. Mouse and keys drive
 * panning, selection, transects, cell plots, the value read-out and the context menu. For a
 * Globe-style map a MapView holds the viewpoint, and each change asks a LiveRenderer, started once
 * on first use, for a quick preview and then an exact frame. Each finished frame replaces the
 * shown document with a redrawn copy.
 */
#include "gui/image_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "app/busy_cursor.h"
#include "app/folder_settings.h"
#include "app/profile_file.h"
#include "app/program_path.h"
#include "app/program_state.h"
#include "app/window_image_request.h"
#include "gui/device_scale.h"
#include "gui/dialog_controls.h"
#include "gui/histogram_dialog.h"
#include "gui/indexed_image.h"
#include "gui/menu_table.h"
#include "gui/print_dialog.h"
#include "report/confirm_overwrite.h"
#include "report/messages.h"

namespace {

// The scroll ranges before the window is first fitted to its content.
constexpr int START_RANGE = 200;
// Pixels per scroll-bar arrow step.
constexpr int LINE_STEP = 8;
// Longest print job name.
constexpr int JOB_NAME_MAX = 79;

// Case-insensitive, so "chart.PNG" saves as PNG while "chart.png.bmp" and any other ending save as
// BMP in SaveAsBitmap.
bool EndsWithPng(const std::string& path) {
  return QString::fromStdString(path).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

// After the last move of the view, the exact map is drawn once it has rested this long.
constexpr int REST_MS = 150;
// A right-button press that moves less than this is a click (the context menu).
constexpr int DRAG_THRESHOLD = 4;

// Whether the image is a map that can be drawn again for another view: a Globe style's map at
// its map size, not cropped.
bool IsLiveMap(const ImageDocument& d) {
  // The style test relies on the Globe styles lying next to each other between STYLE_GLOBE_POINT
  // and STYLE_GLOBE_BILINEAR. A bitmap whose size differs from the map size, as after a crop, is
  // no live map.
  return d.settings.renderingStyle >= STYLE_GLOBE_POINT && d.settings.renderingStyle <= STYLE_GLOBE_BILINEAR &&
         d.overlaysAllowed && d.mapWidth > 0 && d.mapHeight > 0 && d.bitmap.Width() == d.mapWidth &&
         d.bitmap.Height() == d.mapHeight;
}

}  // namespace

// The fonts and both timers are made before SetUpGlobeView and LayOut, because laying out needs
// the fonts and the map view is built from the document here.
ImageWindow::ImageWindow(std::shared_ptr<ImageDocument> document, ImageWindowContext& context, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), view_(std::move(document)) {
  setObjectName(QStringLiteral("ImageWindow"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // These ranges hold only until the first Refit sets ranges from the layout.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setRange(0, START_RANGE);
    bar->setSingleStep(LINE_STEP);
  }
  // Tracking delivers moves without a pressed button, which the value read-out in mouseMoveEvent
  // needs.
  viewport()->setMouseTracking(true);
  // Every paint draws the whole composed client area, so Qt is told not to erase the viewport
  // first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = std::make_unique<QtWindowFont>(font());
  legendFont_ = std::make_unique<QtWindowFont>(LegendFontFor(font()));
  setWindowTitle(QString::fromStdString(view_.Document().title));
  // Each restart postpones the timeout, so the exact frame is asked REST_MS after the last move of
  // the view.
  restTimer_ = new QTimer(this);
  restTimer_->setSingleShot(true);
  restTimer_->setInterval(REST_MS);
  connect(restTimer_, &QTimer::timeout, this, [this] { AskFrame(false); });
  // A right click opens the context menu once it is clear that no double-click (re-centre)
  // follows.
  menuTimer_ = new QTimer(this);
  // The interval is set at each start, to the double-click interval, in mouseReleaseEvent.
  menuTimer_->setSingleShot(true);
  connect(menuTimer_, &QTimer::timeout, this, [this] { ShowContextMenu(menuClient_, menuGlobal_); });
  setFocusPolicy(Qt::StrongFocus);
  // No earlier view exists, so the map view starts from the document's own viewpoint.
  SetUpGlobeView(std::nullopt);
  // Laying out now gives sizeHint a layout before the first show.
  LayOut();
}

// The filter is taken off the sub-window, which can outlive this widget. Frames already queued
// from the renderer are dropped through the QPointer in StartLiveView.
ImageWindow::~ImageWindow() {
  if (watched_) watched_->removeEventFilter(this);
  live_.reset();
}

// Inside an MDI area the sub-window frame is the outer window; sizes, position and maximized or
// minimized state are read from it.
QWidget* ImageWindow::OuterWidget() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<ImageWindow*>(this);
}

// The content pixel that lies at the viewport's top-left corner.
PixelPoint ImageWindow::ScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

WindowSize ImageWindow::ClientSize() const { return {viewport()->width(), viewport()->height()}; }

// Without a callback, resizing is allowed.
bool ImageWindow::ResizeAllowed() const { return !context_.resizeAllowed || context_.resizeAllowed(); }

// A maximized or minimized window, or one that may not be resized, is passed as not free to change
// its size.
bool ImageWindow::TrackingFixed() const {
  const QWidget* outer = OuterWidget();
  return TrackingSizeFixed(context_.state.options, ResizeAllowed() && !outer->isMaximized() && !outer->isMinimized());
}

void ImageWindow::LayOut() {
  const QWidget* outer = OuterWidget();
  // Before the first paint, caption and borders are assumed; after it they are measured. For
  // example, an outer window of 640x500 around a 620x460 viewport gives a frame width of 20 and a
  // height of 40.
  const int frameHeight = painted_ ? outer->height() - viewport()->height() : FRAME_HEIGHT_BEFORE_PAINT;
  const int frameWidth = painted_ ? outer->width() - viewport()->width() : FRAME_WIDTH_BEFORE_PAINT;
  view_.Layout(*font_, *legendFont_, context_.state.options, ClientSize(), frameHeight, frameWidth);
}

WindowPaint ImageWindow::Paint(bool withSelectionFrame, int deviceScale) const {
  WindowPaint paint =
      MakeWindowPaint(*font_, *legendFont_, context_.state.palette, context_.state.options, withSelectionFrame);
  paint.deviceScale = deviceScale;
  return paint;
}

// Lays out first so the composed rectangle matches the current layout. For example, scroll
// (100,50) and a 400x300 client compose {100,50,500,350}. The selection frame is drawn only when
// asked for and also toggled on.
Raster8 ImageWindow::ClientPixels(bool withSelectionFrame, int deviceScale) {
  LayOut();
  const PixelPoint scroll = ScrollPosition();
  const WindowSize client = ClientSize();
  return ComposeWindowArea(view_, {scroll.x, scroll.y, scroll.x + client.width, scroll.y + client.height},
                           Paint(withSelectionFrame && frameShown_, deviceScale));
}

void ImageWindow::paintEvent(QPaintEvent*) {
  // On a high-density screen the window is composed at its device pixels: texts sharp, the
  // image enlarged by the whole factor.
  const int scale = WholeDeviceScale(*viewport());
  // The raster is composed at `scale` device pixels per logical pixel. Giving the QImage the same
  // ratio makes drawImage place it at logical size.
  QImage shown = DeviceIndexedImage(ClientPixels(true, scale), context_.state.palette.Device());
  shown.setDevicePixelRatio(scale);
  QPainter painter(viewport());
  painter.drawImage(0, 0, shown);
  // The transect is kept in content coordinates, so the scroll offset is taken off before drawing
  // it in the viewport.
  if (transect_) {
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawLine(transect_->first - scroll, transect_->second - scroll);
  }
  // Once painted_ is set, LayOut uses the measured frame sizes instead of the assumed ones.
  view_.Painted();
  painted_ = true;
  // The caption and borders measured at this paint may differ from the height assumed
  // before it: a window that follows its content takes the corrected size.
  const WindowSize content = view_.CurrentLayout().content;
  // The resize is posted, not done inside the paint. requestedContent_ is set by ResizeToContent,
  // so a given mismatch triggers the resize once.
  if (setUp_ && TrackingFixed() && content != requestedContent_)
    QTimer::singleShot(0, this, [this] { ResizeToContent(false); });
}

QSize ImageWindow::sizeHint() const {
  const WindowSize content = view_.CurrentLayout().content;
  // Only the height has the assumed frame height taken off; the width is the content width.
  return {content.width, content.height - FRAME_HEIGHT_BEFORE_PAINT};
}

void ImageWindow::ScrollToOrigin() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

// Each refit scrolls back to the origin, so callers that want to keep a point, as ZoomImage does,
// set the scroll values afterwards.
void ImageWindow::Refit() {
  LayOut();
  const QWidget* outer = OuterWidget();
  const ScrollRanges ranges = ComputeScrollRanges(view_.CurrentLayout(), context_.state.options,
                                                  {outer->width(), outer->height()}, ClientSize());
  horizontalScrollBar()->setRange(0, ranges.horizontal);
  verticalScrollBar()->setRange(0, ranges.vertical);
  // Page steps are at least 1, even for a collapsed viewport.
  horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
  verticalScrollBar()->setPageStep(std::max(viewport()->height(), 1));
  ScrollToOrigin();
  viewport()->update();
}

void ImageWindow::ResizeToContent(bool forced) {
  LayOut();
  QWidget* outer = OuterWidget();
  const ImageLayout& layout = view_.CurrentLayout();
  // Maximized and minimized windows keep their size; NeedsResizeToContent decides for the rest,
  // with `forced` passed through.
  if (!outer->isMaximized() && !outer->isMinimized() &&
      NeedsResizeToContent(forced, {outer->width(), outer->height()}, layout)) {
    // Never larger than the workspace it lies in: the rest is scrolled to.
    QSize size(layout.content.width, layout.content.height);
    // Only a sub-window has a workspace; a top-level window is resized to the full content.
    const QWidget* space = outer != this ? outer->parentWidget() : nullptr;
    if (space) size = size.boundedTo(space->size());
    outer->resize(size);
    // The size actually taken can differ from the one asked for, for example at a minimum size.
    // resizeEvent accepts this size so it does not loop.
    snappedSize_ = outer->size();
    if (space) {
      // Pulls the window back inside the workspace. For example, in an 800x600 space a 500x400
      // window at (450,300) has x clamped to 0..300 and y to 0..200, and moves to (300,200).
      const QPoint inside(std::clamp(outer->x(), 0, std::max(space->width() - size.width(), 0)),
                          std::clamp(outer->y(), 0, std::max(space->height() - size.height(), 0)));
      if (inside != outer->pos()) outer->move(inside);
    }
  }
  // Recorded even when no resize happened, so paintEvent compares against the latest layout.
  requestedContent_ = layout.content;
  Refit();
}

void ImageWindow::Relayout(bool forced) { ResizeToContent(forced); }

// The erase flag is ignored; the repaint is immediate.
void ImageWindow::Repaint(bool) { viewport()->repaint(); }

void ImageWindow::DocumentChanged() { viewport()->repaint(); }

// The renderer and every pending-frame mark belong to the old document, so they are cleared before
// the swap.
void ImageWindow::ReplaceDocument(std::shared_ptr<ImageDocument> document) {
  live_.reset();
  restTimer_->stop();
  framePending_ = false;
  exactTicket_ = 0;
  liveFailed_ = false;
  // The old map view is kept so a new map of the same projection type can be built from it in
  // SetUpGlobeView.
  const std::optional<MapView> before = mapView_;
  view_ = ImageView(std::move(document));
  SetUpGlobeView(before);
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

// Only the first show fits the window to its content; setUp_ also gates the follow-up sizing in
// resizeEvent and paintEvent.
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
  // A minimized window keeps its scroll ranges until it is restored.
  if (outer->isMinimized()) return;
  // While the window follows its content, a size the user gives it does not hold. A size the
  // window cannot take (below its smallest) is left as it came out last time.
  if (TrackingFixed()) {
    LayOut();
    const WindowSize content = view_.CurrentLayout().content;
    // A size that is neither the content size nor the last size taken is undone by a posted
    // resize, without a refit in between.
    if (outer->size() != QSize(content.width, content.height) && outer->size() != snappedSize_) {
      QTimer::singleShot(0, this, [this] { ResizeToContent(false); });
      return;
    }
  }
  Refit();
}

// Only a change back from minimized or maximized to a normal state counts. Minimizing and
// maximizing are ignored here.
void ImageWindow::StateChanged(Qt::WindowStates before, Qt::WindowStates now) {
  if (now & Qt::WindowMinimized) return;
  const bool restored =
      (before & (Qt::WindowMinimized | Qt::WindowMaximized)) && !(now & (Qt::WindowMinimized | Qt::WindowMaximized));
  if (!restored) return;
  // Deferred so the restored geometry is in place before resizing or refitting.
  QTimer::singleShot(0, this, [this] {
    if (ActionForSizeChange(SizeChange::Restored, context_.state.options, ResizeAllowed()) ==
        SizeChangeAction::ResizeToContent)
      ResizeToContent(false);
    else
      Refit();
  });
}

// The filter follows the parent: state changes arrive on the sub-window, not on this widget, while
// it lies in an MDI area.
void ImageWindow::WatchSubWindow() {
  if (watched_) watched_->removeEventFilter(this);
  watched_ = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (watched_) watched_->installEventFilter(this);
}

bool ImageWindow::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) WatchSubWindow();
  // Own state changes matter only when there is no sub-window to watch, which avoids handling a
  // change twice.
  if (event->type() == QEvent::WindowStateChange && !watched_)
    StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState(), windowState());
  // The new font takes effect at the next LayOut, which every paint does.
  if (event->type() == QEvent::FontChange) {
    font_ = std::make_unique<QtWindowFont>(font());
    legendFont_ = std::make_unique<QtWindowFont>(LegendFontFor(font()));
  }
  return QAbstractScrollArea::event(event);
}

// Events are only observed here; the filter never consumes them.
bool ImageWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::WindowStateChange)
    StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState(), watched_->windowState());
  return QAbstractScrollArea::eventFilter(watched, event);
}

// No pixels are scrolled: the next paint composes the area at the new scroll values.
void ImageWindow::scrollContentsBy(int, int) { viewport()->update(); }

// Panning is checked first, so Space plus left button pans instead of starting a selection.
void ImageWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld_)) {
    panning_ = true;
    panFrom_ = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
    return;
  }
  // A right press may start a drag of the globe or end as a click; mouseMoveEvent and
  // mouseReleaseEvent decide which. The drag begins only over the bitmap.
  if (event->button() == Qt::RightButton) {
    rightPressed_ = true;
    turned_ = false;
    rightPressPoint_ = event->position().toPoint();
    if (mapView_) {
      if (const std::optional<MapPosition> at = MapPositionAt(event->position())) mapView_->BeginDrag(*at);
    }
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  const QPoint content = p + QPoint(ScrollPosition().x, ScrollPosition().y);
  // Shift-click and Ctrl-click pass content coordinates, so they stay right when the view is
  // scrolled.
  if (event->modifiers() & Qt::ShiftModifier) {
    emit cellPlotRequested(content);
    return;
  }
  // A transect starts with both ends at the press point; a plain click therefore requests none on
  // release.
  if (event->modifiers() & Qt::ControlModifier) {
    transect_ = std::make_pair(content, content);
    return;
  }
  // The selection takes the client point and the scroll position separately.
  view_.StartSelection({p.x(), p.y()}, ScrollPosition());
  frameShown_ = true;
  tracking_ = true;
  viewport()->update();
}

void ImageWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // panFrom_ moves with each event, so each move pans by the distance since the previous one.
  if (panning_) {
    PanBy(p.x() - panFrom_.x(), p.y() - panFrom_.y());
    panFrom_ = p;
    return;
  }
  if (rightPressed_ && (event->buttons() & Qt::RightButton)) {
    // Below the threshold the press stays a click. For example, a move of (2,1) has length 3 and
    // is ignored. Once turned_ is set, every move drags.
    if (!turned_ && (p - rightPressPoint_).manhattanLength() < DRAG_THRESHOLD) return;
    turned_ = true;
    // Dragging is not resting, so each move asks for a preview and restarts the rest timer.
    if (mapView_ && mapView_->Dragging()) {
      if (const std::optional<MapPosition> at = MapPositionAt(event->position()))
        ChangeGlobeView([&](MapView& view) { return view.DragTo(*at); }, false);
    }
    return;
  }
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
  // The read-out is sent only when the pointed bitmap pixel changes. Leaving the image sends one
  // empty text, after which repeated empty positions are skipped.
  const PixelPoint scroll = ScrollPosition();
  const std::optional<PixelPoint> pixel = view_.BitmapPixelAt(p.x() + scroll.x, p.y() + scroll.y);
  if (pixel == readoutPixel_) return;
  readoutPixel_ = pixel;
  const std::optional<ValueReadout> readout = ReadoutAt(p);
  emit readoutChanged(readout ? QString::fromStdString(readout->Text()) : QString());
}

void ImageWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (panning_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
    panning_ = false;
    viewport()->unsetCursor();
    return;
  }
  // Without turned_ the press was a click. With a map, the menu waits the double-click interval so
  // that a double-click, which re-centres, can cancel it.
  if (event->button() == Qt::RightButton && rightPressed_) {
    rightPressed_ = false;
    if (mapView_) mapView_->EndDrag();
    if (turned_) {
      // The view rests where the button was let go: the exact map at once.
      if (restTimer_->isActive() || (framePending_ && exactTicket_ == 0)) {
        // An exact frame is asked only when one is still due: the rest timer is running, or the
        // last ask was a preview (ticket 0).
        restTimer_->stop();
        AskFrame(false);
      }
    } else {
      menuClient_ = event->position().toPoint();
      menuGlobal_ = event->globalPosition().toPoint();
      if (mapView_)
        menuTimer_->start(QApplication::doubleClickInterval());
      else
        ShowContextMenu(menuClient_, menuGlobal_);
    }
    turned_ = false;
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  // The transect is reported only if its ends differ, in content coordinates.
  tracking_ = false;
  if (transect_) {
    const auto [from, to] = *transect_;
    transect_.reset();
    viewport()->update();
    if (from != to) emit transectRequested(from, to);
  }
}

// Client coordinates are turned into content coordinates before the value is looked up.
std::optional<ValueReadout> ImageWindow::ReadoutAt(QPoint client) const {
  const PixelPoint scroll = ScrollPosition();
  return ReadValueAt(view_, context_.state.dataset, client.x() + scroll.x, client.y() + scroll.y);
}

// The context's dialog runner is used when set; otherwise the dialog runs window-modal.
int ImageWindow::RunDialog(QDialog& dialog) {
  return context_.runDialog ? context_.runDialog(dialog) : RunWindowModal(dialog);
}

// Returns false for ids it does not handle, so the caller can pass them on.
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
    // Returning to the normal view can be refused; then scroll and picture stay as they are. Flip
    // and mirror always refresh.
    if (!view_.SetNormalView(reporter)) return;
  } else if (id == CM_VIEW_FLIP) {
    view_.ToggleFlip(reporter);
  } else {
    view_.ToggleMirror(reporter);
  }
  ScrollToOrigin();
  viewport()->repaint();
}

// Nothing happens for documents that allow no overlays.
void ImageWindow::ToggleOverlay(std::uint16_t bit) {
  if (!view_.Document().overlaysAllowed) return;
  BusyCursorScope busy(context_.busy);
  OverlayServices services;
  // The coastline data is read from the program's data folder. Overlays are drawn at the
  // viewport's device scale.
  services.coastFileName = ProgramDataPath(context_.state.programFile, "COASTLINE.BIN");
  services.reporter = &context_.reporter;
  view_.ToggleOverlay(bit, services, WholeDeviceScale(*viewport()));
  viewport()->repaint();
}

void ImageWindow::CopyToClipboard() {
  BusyCursorScope busy(context_.busy);
  LayOut();
  const AreaRect area = view_.CopyArea(ScrollPosition(), ClientSize());
  // Copies are composed at scale 1 and without the selection frame.
  const Raster8 pixels = ComposeWindowArea(view_, area, Paint(false, 1));
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Success is reported as false when there is no clipboard or nothing was composed; the report is
  // made either way.
  const bool copied = clipboard != nullptr && !pixels.Empty();
  if (copied) clipboard->setImage(DeviceIndexedImage(pixels, context_.state.palette.Device()));
  ImageView::ReportCopy(context_.reporter, copied, area);
}

void ImageWindow::CropToSelection() {
  LayOut();
  if (view_.Crop(context_.reporter, &context_.busy) != CropOutcome::Cropped) return;
  // A crop is no map any more: it keeps the view it was cut from.
  live_.reset();
  // A crop is no live map: rendering and the map view end, and the status text becomes empty.
  restTimer_->stop();
  framePending_ = false;
  mapView_.reset();
  emit viewStatusChanged(ViewStatusText());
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
  // The folder is remembered before the overwrite question, so it is kept even if the user then
  // declines.
  WriteFolderSettings(context_.profile, *path, SECTION_BITMAPS);
  if (!ConfirmOverwrite(reporter, *path, "ZEPH SaveAs")) return;

  // Only the visible client area is saved, with the selection frame if it is shown.
  viewport()->repaint();
  const QImage shown = DeviceIndexedImage(ClientPixels(true), context_.state.palette.Device());
  // The format follows the extension; a failed compose or write gives the error message.
  const bool saved = !shown.isNull() && shown.save(QString::fromStdString(*path), EndsWithPng(*path) ? "PNG" : "BMP");
  PromptMessage box;
  box.caption = "ZEPH";
  box.text = saved ? "Image saved to bitmap file" : "Could not save bitmap file!";
  box.icon = PromptIcon::Information;
  reporter.Ask(box);
}

void ImageWindow::PrintWindow() {
  PrintDialog dialog(context_.reporter, context_.print, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  // The chosen options are kept only when the dialog is accepted.
  context_.print = dialog.Options();

  viewport()->repaint();
  QWidget* outer = OuterWidget();
  const QString jobName = outer->windowTitle().left(JOB_NAME_MAX);
  // The whole-window option grabs the outer widget as it is on screen; otherwise the client area
  // is composed as for saving.
  const QImage shown = context_.print.area == PRINT_WHOLE_WINDOW
                           ? outer->grab().toImage()
                           : DeviceIndexedImage(ClientPixels(true), context_.state.palette.Device());

  QPrinter defaultPrinter(QPrinter::HighResolution);
  // The context's printer is used when there is one. Otherwise a local high-resolution printer is
  // used, turned into PDF output if no printer is installed.
  QPrinter& printer = context_.printer ? *context_.printer : defaultPrinter;
  if (!context_.printer && !ChoosePdfWithoutPrinter(printer)) return;
  printer.setDocName(jobName);
  QPainter painter;
  bool printed = !shown.isNull() && painter.begin(&printer);
  if (printed) {
    const QRect page = painter.viewport();
    // Scales screen pixels to printer dots. For example, a 600 dpi printer and 96 logical dpi give
    // 6.25 dots per pixel.
    const double dotsPerPixel = static_cast<double>(printer.resolution()) / std::max(logicalDpiX(), 1);
    const PrintPlacement where =
        PlacePrint(shown.width(), shown.height(), page.width(), page.height(), dotsPerPixel, context_.print);
    painter.drawImage(QRect(where.left, where.top, where.width, where.height), shown);
    printed = painter.end();
  }
  // The message names the PDF file or the printer, depending on the output format.
  if (!printed) {
    const QString reason = printer.outputFormat() == QPrinter::PdfFormat
                               ? tr("The file %1 could not be written.").arg(printer.outputFileName())
                               : tr("The printer %1 could not be started.").arg(printer.printerName());
    ShowMessage(context_.reporter, "Error printing image\n" + reason.toStdString(), MSG_ERROR | MSG_STOP_ICON);
  }
}

// Returns true at once when any printer exists. Declining either question cancels the print.
bool ImageWindow::ChoosePdfWithoutPrinter(QPrinter& printer) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) return true;
  PromptMessage box;
  box.caption = "ZEPH Print";
  box.text = "No printer is installed.\nPrint the image into a PDF file instead?";
  box.buttons = PromptButtons::YesNo;
  box.icon = PromptIcon::Question;
  if (context_.reporter.Ask(box) != ANSWER_YES) return false;
  const std::optional<std::string> file =
      context_.reporter.AskFileName({"Print to PDF File", ".", "*.pdf", ".pdf", true});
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
    // The busy cursor ends with this block, before the dialog opens.
    BusyCursorScope busy(context_.busy);
    LayOut();
    params = view_.CountPixelValues(options);
  }
  HistogramDialog dialog(params, this, view_.ImageDataColors());
  // A cancelled dialog or CONTRAST_NONE changes nothing; the picture repaints only when the
  // contrast was applied.
  if (RunDialog(dialog) != QDialog::Accepted || params.function == CONTRAST_NONE) return;
  BusyCursorScope busy(context_.busy);
  LayOut();
  if (view_.ApplyContrast(options, params, context_.reporter) == ContrastOutcome::Applied) viewport()->repaint();
}

// ---- the live Globe view ------------------------------------------------------------------

void ImageWindow::SetUpGlobeView(const std::optional<MapView>& before) {
  // Cleared first, so a document that is no live map leaves no map view.
  mapView_.reset();
  const ImageDocument& d = view_.Document();
  if (!IsLiveMap(d)) return;
  const MapViewpoint now = ViewpointOf(d.settings);
  // With the same projection type, the earlier view's Made() carries over into the new view with
  // the document's viewpoint; otherwise the view starts from the viewpoint alone.
  if (before && before->ProjectionType() == d.projection.Type())
    mapView_.emplace(before->Made(), now, d.projection.Type(), d.mapWidth, d.mapHeight);
  else
    mapView_.emplace(now, d.projection.Type(), d.mapWidth, d.mapHeight);
  emit viewStatusChanged(ViewStatusText());
}

QString ImageWindow::ViewStatusText() const {
  return mapView_ ? QString::fromStdString(mapView_->StatusText()) : QString();
}

// Returns nothing when the point lies off the bitmap.
std::optional<MapPosition> ImageWindow::MapPositionAt(QPointF client) const {
  const PixelPoint scroll = ScrollPosition();
  const auto at = view_.BitmapPositionAt(client.x() + scroll.x, client.y() + scroll.y);
  if (!at) return std::nullopt;
  return MapPosition{at->first, at->second};
}

bool ImageWindow::StartLiveView() {
  // The renderer starts once, on the first change of view. liveFailed_ stops retries until
  // ReplaceDocument clears it.
  if (live_) return true;
  if (liveFailed_ || !mapView_) return false;
  ProgramState& state = context_.state;
  const ImageDocument& shown = view_.Document();
  // The grids come from the open file: an image of another file keeps its map.
  if (!state.dataset.ready || shown.datasetName != state.dataset.path) {
    // The map can only be redrawn from the grids of the file it was made from.
    liveFailed_ = true;
    context_.reporter.LogLine("The map cannot be turned: its file is no longer open");
    return false;
  }
  std::unique_ptr<LiveMapSource> source;
  {
    BusyCursorScope busy(context_.busy);
    // Frames' overlays drawn as finely as this window shows them.
    ImageRequest request = WindowImageRequest(state, shown, shown.settings.currentRecord);
    request.overlayScale = WholeDeviceScale(*viewport());
    source = LiveMapSource::Read(request, shown, context_.reporter);
  }
  if (!source) {
    liveFailed_ = true;
    return false;
  }
  // Frames come from the drawing thread; they are shown on this one (a frame still on its way
  // when the window goes is dropped with the window's events).
  QPointer<ImageWindow> self(this);
  // The callback runs on the drawing thread. It posts the frame to this window's thread, and only
  // if the window still exists.
  live_ = std::make_unique<LiveRenderer>(std::move(source), [self](LiveFrame frame) {
    auto* window = self.data();
    if (!window) return;
    QMetaObject::invokeMethod(
        window, [window, f = std::move(frame)]() mutable { window->ShowFrame(std::move(f)); }, Qt::QueuedConnection);
  });
  return true;
}

// Returns false only when there is no map or the change reports no difference. The status text
// updates even if live rendering cannot start.
bool ImageWindow::ChangeGlobeView(const std::function<bool(MapView&)>& change, bool resting) {
  if (!mapView_ || !change(*mapView_)) return false;
  emit viewStatusChanged(ViewStatusText());
  if (!StartLiveView()) return true;
  // A resting change, such as re-centring or reset, asks the exact frame at once. A moving change
  // asks a preview now and the exact frame REST_MS after the last move.
  if (resting) {
    restTimer_->stop();
    AskFrame(false);
  } else {
    AskFrame(true);
    restTimer_->start();
  }
  return true;
}

void ImageWindow::AskFrame(bool preview) {
  if (!live_ || !mapView_) return;
  const std::uint64_t ticket = live_->Ask(mapView_->Current(), preview);
  // exactTicket_ is 0 when the latest ask was a preview, so mouseReleaseEvent knows an exact frame
  // is still due.
  exactTicket_ = preview ? 0 : ticket;
  framePending_ = true;
}

void ImageWindow::ShowFrame(LiveFrame frame) {
  if (!live_ || frame.ticket != live_->LatestTicket()) return;  // a newer view was asked for
  framePending_ = false;
  // An unfinished frame ends the wait but shows nothing.
  if (!frame.finished) return;
  // The image drawn for the new view: the same image, with its map, overlay, cells and
  // projection for that view, so that read-out, copy, crop, Page Up/Down and Run see it.
  auto document = std::make_shared<ImageDocument>(view_.Document());
  // The shown document is replaced by a copy carrying the frame's map, overlays, cells and
  // viewpoint.
  document->bitmap = std::move(frame.map);
  document->overlay = std::move(frame.overlay);
  document->fineOverlay = std::move(frame.fineOverlay);
  document->cellIndex = std::move(frame.cellIndex);
  document->settings.centerLatitude = frame.view.centerLatitude;
  document->settings.centerLongitude = frame.view.centerLongitude;
  document->settings.scale = frame.view.scale;
  document->projection = MapProjection(frame.view.centerLatitude, frame.view.centerLongitude, frame.view.scale,
                                       document->projection.Type());
  view_.ShowDocument(std::move(document));
  // After an exact frame nothing more is due, until the next ask.
  if (!frame.preview) exactTicket_ = 0;
  // The value under a resting pointer is another one now.
  readoutPixel_.reset();
  const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
  // Previews do not update the read-out; an exact frame does, if the pointer lies in the viewport.
  if (!frame.preview && viewport()->rect().contains(pointer)) {
    const std::optional<ValueReadout> readout = ReadoutAt(pointer);
    emit readoutChanged(readout ? QString::fromStdString(readout->Text()) : QString());
  }
  viewport()->update();
}

// Settled means no frame is awaited and no exact ask is still waiting on the rest timer.
bool ImageWindow::LiveViewSettled() const { return !framePending_ && !restTimer_->isActive(); }

// The context's hook takes the view when set; otherwise it goes into the program state's view.
void ImageWindow::UseThisView() {
  if (!mapView_) return;
  if (context_.useView)
    context_.useView(mapView_->Current());
  else
    UseMapView(mapView_->Current(), context_.state.view, context_.reporter);
}

void ImageWindow::ShowContextMenu(QPoint client, QPoint global) {
  QMenu menu(this);
  if (mapView_) {
    QAction* use = menu.addAction(tr("&Use this view"), this, [this] { UseThisView(); });
    use->setObjectName(QStringLiteral("useThisView"));
    QAction* reset = menu.addAction(tr("&Back to the image's view\tCtrl+0"), this,
                                    [this] { ChangeGlobeView([](MapView& view) { return view.Reset(); }, true); });
    reset->setObjectName(QStringLiteral("resetView"));
    // Reset is offered only when the view differs from the image's own.
    reset->setEnabled(mapView_->Differs());
  }
  // The point is fixed when the menu opens, so scrolling before choosing does not move it.
  const QPoint content = client + QPoint(ScrollPosition().x, ScrollPosition().y);
  QAction* plot = menu.addAction(tr("Plot this point"));
  plot->setObjectName(QStringLiteral("plotThisPoint"));
  connect(plot, &QAction::triggered, this, [this, content] { emit cellPlotRequested(content); });
  // Receivers may add their own actions before the menu runs; exec blocks until it closes.
  emit contextMenuAboutToShow(&menu, client);
  menu.exec(global);
}

void ImageWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && mapView_) {
    // The pending single-click menu is cancelled before re-centring.
    menuTimer_->stop();
    if (const std::optional<MapPosition> at = MapPositionAt(event->position()))
      ChangeGlobeView([&](MapView& view) { return view.RecentreOn(*at); }, true);
    // Clearing the flag makes the following release go to the base class, so no menu opens.
    rightPressed_ = false;
    return;
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void ImageWindow::wheelEvent(QWheelEvent* event) {
  // Whole notches only. For example, a delta of 240 gives 2, while a fine-grained device sending
  // less than 120 per event gives 0 and scrolls normally.
  const int notches = event->angleDelta().y() / 120;
  // Ctrl+wheel zooms the shown image; so does the wheel alone where it has nothing to scroll
  // and the image is no map (a map's wheel zooms the globe).
  const bool control = event->modifiers() & Qt::ControlModifier;
  const bool scrolls = verticalScrollBar()->maximum() > 0 || horizontalScrollBar()->maximum() > 0;
  // Ctrl always zooms the image. The plain wheel zooms only a non-map image that has nothing to
  // scroll.
  if (notches != 0 && (control || (!mapView_ && !scrolls))) {
    ZoomImage(notches, event->position().toPoint());
    event->accept();
    return;
  }
  if (mapView_ && notches != 0) {
    if (const std::optional<MapPosition> at = MapPositionAt(event->position())) {
      // One notch multiplies by ZOOM_STEP and minus one divides by it. Off the bitmap, the wheel
      // falls through to scrolling.
      const double factor = std::pow(ZOOM_STEP, notches);
      ChangeGlobeView([&](MapView& view) { return view.ZoomAbout(*at, factor); }, false);
      event->accept();
      return;
    }
  }
  QAbstractScrollArea::wheelEvent(event);
}

// Globe keys act only with Ctrl and a map. A key in the table is taken even if the view does not
// change.
bool ImageWindow::GlobeKey(const QKeyEvent* event) {
  if (!mapView_ || !(event->modifiers() & Qt::ControlModifier)) return false;
  std::function<bool(MapView&)> change;
  switch (event->key()) {
    case Qt::Key_Left: change = [](MapView& v) { return v.Turn(0, -TURN_STEP_DEGREES); }; break;
    case Qt::Key_Right: change = [](MapView& v) { return v.Turn(0, TURN_STEP_DEGREES); }; break;
    case Qt::Key_Up: change = [](MapView& v) { return v.Turn(TURN_STEP_DEGREES, 0); }; break;
    case Qt::Key_Down: change = [](MapView& v) { return v.Turn(-TURN_STEP_DEGREES, 0); }; break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: change = [](MapView& v) { return v.Zoom(ZOOM_STEP); }; break;
    case Qt::Key_Minus: change = [](MapView& v) { return v.Zoom(1.0 / ZOOM_STEP); }; break;
    case Qt::Key_0: change = [](MapView& v) { return v.Reset(); }; break;
    default: return false;
  }
  ChangeGlobeView(change, false);
  return true;
}

void ImageWindow::keyPressEvent(QKeyEvent* event) {
  if (GlobeKey(event)) {
    event->accept();
    return;
  }
  // Auto-repeats are ignored so that holding Space keeps the pan mode without extra events.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    spaceHeld_ = true;
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void ImageWindow::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) spaceHeld_ = false;
  QAbstractScrollArea::keyReleaseEvent(event);
}

// ---- zoom and pan of the shown image --------------------------------------------------------

bool ImageWindow::ZoomImage(int steps, QPoint client) {
  // Zoom is off while the image is fitted to the window.
  if (context_.state.options.fitToWindow) return false;
  LayOut();
  // The image rectangle before the step lets the scroll keep the point under the pointer in place.
  const AreaRect before = view_.CurrentLayout().imageRect;
  if (!view_.Zoom().Step(steps)) return false;
  const PixelPoint scroll = ScrollPosition();
  // A window that follows its content grows with it (within the workspace); the scroll range
  // follows either way.
  if (TrackingFixed())
    ResizeToContent(false);
  else
    Refit();
  // Set after the resize or refit, which scroll back to the origin.
  const PixelPoint keep = ScrollKeepingPoint(before, view_.CurrentLayout().imageRect, scroll, {client.x(), client.y()});
  horizontalScrollBar()->setValue(keep.x);
  verticalScrollBar()->setValue(keep.y);
  readoutPixel_.reset();
  viewport()->update();
  return true;
}

// Dragging right by dx moves the content with the hand, so the scroll value drops by dx. The
// scroll bars clamp the value to their range.
void ImageWindow::PanBy(int dx, int dy) {
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - dx);
  verticalScrollBar()->setValue(verticalScrollBar()->value() - dy);
}
