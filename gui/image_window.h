// The image window: an MDI child's widget that shows one image document with its annotation,
// legend and selection, and carries out the image commands of the active image. It is a thin
// view over the document and the Qt-free ImageView: every paint lays the window out and maps
// the window's device indices through the device palette as it is at that moment (so palette
// changes show at once), scaled with nearest neighbour only.
//
// The frame makes one per image (ImageWindowHost::ShowImage), puts it in a QMdiSubWindow and
// gives it a context it keeps for the program's life. The window resizes its sub-window to the
// content while Auto-resize is on, and says when it closes, so that the frame can gray the
// image commands at the last one.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/image_view.h"
#include "app/live_map.h"
#include "app/map_view.h"
#include "app/print_layout.h"
#include "app/value_readout.h"
#include "app/window_raster.h"
#include "gui/image_child.h"
#include "gui/window_fonts.h"

class BusyCursor;
class ProfileFile;
class QDialog;
class QMenu;
class QTimer;
class QMdiSubWindow;
class QPrinter;
struct ProgramState;

// What every image window shares with the frame; the frame owns it and it outlives the
// windows.
struct ImageWindowContext {
  ProgramState& state;  // the palette images are shown through, the View options, the file
  Reporter& reporter;   // message boxes, questions, file dialogs and the status log
  BusyCursor& busy;
  ProfileFile& profile;  // the "Bitmaps" folder of Save as
  PrintOptions print;    // the program's print options, kept from one Print to the next
  // Runs a modal dialog and returns its result; empty: QDialog::exec. Tests fill and end the
  // dialog here.
  std::function<int(QDialog&)> runDialog;
  // The frame's auto-resize-allowed flag (cleared while it arranges its windows); empty:
  // always allowed.
  std::function<bool()> resizeAllowed;
  // Where Print goes (a test's PDF file); null: the default printer.
  QPrinter* printer = nullptr;
  // "Use this view": the window's centre and scale become the program's; empty: the window
  // sets them itself and nobody else is told.
  std::function<void(const MapViewpoint&)> useView;
};

class ImageWindow : public QAbstractScrollArea, public ImageChild {
  Q_OBJECT
 public:
  ImageWindow(std::shared_ptr<ImageDocument> document, ImageWindowContext& context, QWidget* parent = nullptr);
  ~ImageWindow() override;

  // What the frame asks of every image window.
  const std::shared_ptr<ImageDocument>& Document() const override { return view_.DocumentPtr(); }
  // The renderer drew into the document: paints at once (also while it is still drawing).
  void DocumentChanged() override;
  void ReplaceDocument(std::shared_ptr<ImageDocument> document) override;
  // Copy 24321, Crop 110, Save as 24334, Print 103, Image information 200, Normal 120, Flip
  // 121, Mirror 122, Redraw image 124, this image's fiducial lines 175 and coastlines 176,
  // Histogram 180. False for any other command.
  bool ImageCommand(int id) override;
  void Refit() override;
  void Relayout(bool forced) override;
  void Repaint(bool erase) override;
  void ToggleSelectionFrame() override;

  ImageView& View() { return view_; }
  const ImageView& View() const { return view_; }
  // The window the frame arranges: the MDI sub-window, or this window when it stands alone.
  QWidget* OuterWidget() const;
  PixelPoint ScrollPosition() const;
  WindowSize ClientSize() const;
  // The client area's pixels as shown (device indices), with or without the selection frame;
  // deviceScale times larger for a screen with that many device pixels to a window pixel.
  Raster8 ClientPixels(bool withSelectionFrame, int deviceScale = 1);
  // The value under a client position, or nothing.
  std::optional<ValueReadout> ReadoutAt(QPoint client) const;

  // The commands.
  void CopyToClipboard();
  void CropToSelection();
  void SaveAsBitmap();
  void PrintWindow();
  // With no printer installed, offers to print into a PDF file and sets printer up for it;
  // false when the user declines. True at once when a printer is there.
  bool ChoosePdfWithoutPrinter(QPrinter& printer);
  void ShowInformation();
  void ShowHistogram();
  void SetView(int id);
  void ToggleOverlay(std::uint16_t bit);

  // A Globe map's own view of the globe, which the right mouse button, the wheel and
  // Ctrl+arrow, Ctrl+'+', Ctrl+'-' and Ctrl+0 turn and zoom; null for images that are no
  // maps (as-is images, crops).
  const MapView* GlobeView() const { return mapView_ ? &*mapView_ : nullptr; }
  // Turns, zooms or re-centres the view and draws the map for it: a preview now and the exact
  // map once the view rests (at once with resting). False when the view did not change.
  bool ChangeGlobeView(const std::function<bool(MapView&)>& change, bool resting);
  // Zooms the shown image by steps of the display zoom, keeping the image under the client
  // point where it is. False at the end of the steps or with Fit To Window.
  bool ZoomImage(int steps, QPoint client);
  // Moves the image by (dx, dy) client pixels (the scroll position the other way).
  void PanBy(int dx, int dy);

  // "Use this view".
  void UseThisView();
  // Whether the map shown is the exact one of the view (no frame being drawn or waited for).
  bool LiveViewSettled() const;
  // The status bar's view text: the view's centre and scale while they differ from the
  // image's, else empty.
  QString ViewStatusText() const;
  // The context menu at a client point; items of others are added through
  // contextMenuAboutToShow.
  void ShowContextMenu(QPoint client, QPoint global);

 signals:
  // The value under the mouse, or an empty text when there is none.
  void readoutChanged(const QString& text);
  // Shift+click or "Plot this point": plot the cell at a content position through the records.
  void cellPlotRequested(QPoint content);
  // Ctrl+drag: plot the values along the line between two content positions.
  void transectRequested(QPoint from, QPoint to);
  // The map's view changed (ViewStatusText).
  void viewStatusChanged(const QString& text);
  // The context menu is about to show for a client point: anyone may add items.
  void contextMenuAboutToShow(QMenu* menu, QPoint client);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  QSize sizeHint() const override;

 private:
  // Lays the window out as it is now (before its first paint with the frame height of a
  // window not yet shown).
  void LayOut();
  WindowPaint Paint(bool withSelectionFrame, int deviceScale) const;
  bool ResizeAllowed() const;
  bool TrackingFixed() const;
  void ResizeToContent(bool forced);
  void StateChanged(Qt::WindowStates before, Qt::WindowStates now);
  void ScrollToOrigin();
  int RunDialog(QDialog& dialog);
  void WatchSubWindow();
  // The Globe view of the document shown (none for images that are no maps); keeps the
  // viewpoint the first image was made with when the window shows the next record.
  void SetUpGlobeView(const std::optional<MapView>& before);
  std::optional<MapPosition> MapPositionAt(QPointF client) const;
  bool StartLiveView();
  void AskFrame(bool preview);
  void ShowFrame(LiveFrame frame);
  bool GlobeKey(const QKeyEvent* event);

  ImageWindowContext& context_;
  ImageView view_;
  std::unique_ptr<QtWindowFont> font_;
  std::unique_ptr<QtWindowFont> legendFont_;
  QPointer<QMdiSubWindow> watched_;
  bool painted_ = false;
  bool setUp_ = false;
  bool frameShown_ = true;       // the selection frame (hidden between two toggles)
  bool tracking_ = false;        // a selection is being drawn
  QSize snappedSize_;            // the outer size the last resize to the content gave
  WindowSize requestedContent_;  // the content size the window was last fitted to
  std::optional<PixelPoint> readoutPixel_;
  // The line of a Ctrl+drag, in content coordinates, while it is drawn.
  std::optional<std::pair<QPoint, QPoint>> transect_;

  // The live Globe view.
  std::optional<MapView> mapView_;
  std::unique_ptr<LiveRenderer> live_;
  bool liveFailed_ = false;      // the grids could not be read: no live view for this image
  QTimer* restTimer_ = nullptr;  // the exact map once the view rests
  QTimer* menuTimer_ = nullptr;  // the context menu, unless the click becomes a double-click
  QPoint menuClient_, menuGlobal_;
  bool rightPressed_ = false;
  bool turned_ = false;  // the right button moved the view since it was pressed
  QPoint rightPressPoint_;
  std::uint64_t exactTicket_ = 0;  // the exact frame asked for last, 0 when none is pending
  bool framePending_ = false;

  // Panning with the middle button or Space and the left button.
  bool spaceHeld_ = false;
  bool panning_ = false;
  QPoint panFrom_;
};
