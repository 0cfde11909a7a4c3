/*
 * Shows one PlotData as an MDI child, painting it with PaintPlot at the widget's current size and
 * font. Mouse presses and moves hit-test against PlotLayoutFor with that same size and font, so
 * what is clicked matches what is drawn. A left click on a point emits its record, and hovering
 * shows the point's text as a tool tip. The context menu is built on first use; its commands
 * export the plot at the window's size and report through the reporter.
 */
#include "gui/plot_window.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "app/plot_csv.h"
#include "gui/plot_painter.h"
#include "report/confirm_overwrite.h"
#include "report/format_text.h"
#include "report/messages.h"

namespace {

// Pixels a click may lie beside a point's column and still choose it.
constexpr int CLICK_REACH = 8;

}  // namespace

PlotWindow::PlotWindow(PlotData plot, Reporter& reporter, QWidget* source, QWidget* parent)
    : QWidget(parent), plot_(std::move(plot)), reporter_(reporter), source_(source) {
  setObjectName(QStringLiteral("PlotWindow"));
  setWindowTitle(QString::fromStdString(plot_.title));
  // PaintPlot fills its whole area white, so Qt does not need to clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(240, 160);
  // Mouse tracking delivers mouseMoveEvent with no button held, which the hover tool tip needs.
  setMouseTracking(true);
}

QSize PlotWindow::sizeHint() const { return {PLOT_WIDTH, PLOT_HEIGHT}; }

void PlotWindow::PlotChanged() { update(); }

void PlotWindow::ShowRecord(std::int32_t record) {
  // The marker takes the x value at the record's index; other plot kinds, and records outside 0 to
  // x.size()-1, leave it unchanged (record 12 of 10 changes nothing).
  if (plot_.kind != PlotKind::CellSeries || record < 0 || static_cast<std::size_t>(record) >= plot_.x.size()) return;
  plot_.marker = plot_.x[static_cast<std::size_t>(record)];
  update();
}

void PlotWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPlot(painter, plot_, size(), font());
}

void PlotWindow::mousePressEvent(QMouseEvent* event) {
  // With no records there is nothing to choose, so the press goes on to QWidget.
  if (event->button() != Qt::LeftButton || plot_.records.empty()) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  const std::optional<std::size_t> point =
      PointAt(plot_, PlotLayoutFor(plot_, size(), font()), p.x(), p.y(), CLICK_REACH);
  // The index from PointAt is also checked against records before use, so no record is emitted
  // when there are fewer records than points.
  if (point && *point < plot_.records.size()) emit recordChosen(plot_.records[*point]);
}

void PlotWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const std::optional<std::size_t> point =
      PointAt(plot_, PlotLayoutFor(plot_, size(), font()), p.x(), p.y(), CLICK_REACH);
  // Each move repeats the full layout and hit test; moving off every point hides the tip.
  if (point)
    QToolTip::showText(event->globalPosition().toPoint(), QString::fromStdString(plot_.PointText(*point)), this);
  else
    QToolTip::hideText();
}

QMenu* PlotWindow::ContextMenu() {
  // Built once and kept; the window parents the menu, so the menu is deleted with the window.
  if (menu_) return menu_;
  menu_ = new QMenu(this);
  QAction* copy = menu_->addAction(tr("&Copy"));
  copy->setObjectName(QStringLiteral("plotCopy"));
  connect(copy, &QAction::triggered, this, &PlotWindow::CopyToClipboard);
  QAction* save = menu_->addAction(tr("Save &as..."));
  save->setObjectName(QStringLiteral("plotSaveAs"));
  connect(save, &QAction::triggered, this, &PlotWindow::SaveAs);
  return menu_;
}

void PlotWindow::contextMenuEvent(QContextMenuEvent* event) { ContextMenu()->popup(event->globalPos()); }

void PlotWindow::CopyToClipboard() {
  const QImage image = PlotImage(plot_, size(), font());
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A null image, as from a zero size, or a missing clipboard gives an error message and copies
  // nothing.
  if (!clipboard || image.isNull()) {
    ShowMessage(reporter_, "Unable to copy plot to clipboard", MSG_ERROR | MSG_STOP_ICON);
    return;
  }
  clipboard->setImage(image);
  reporter_.LogLine(FormatText("Copied %dx%d plot to clipboard", image.width(), image.height()));
}

void PlotWindow::SaveAs() {
  FileNameRequest request;
  request.caption = "Save Plot As";
  request.pattern = "Plot pictures and values (*.png *.svg *.csv)";
  request.defaultExtension = ".png";
  request.forSaving = true;
  const std::optional<std::string> path = reporter_.AskFileName(request);
  // Stops without a message when the file dialog is cancelled or an overwrite is declined.
  if (!path || !ConfirmOverwrite(reporter_, *path, "ZEPH SaveAs")) return;
  SaveTo(QString::fromStdString(*path));
}

bool PlotWindow::SaveTo(const QString& path) {
  bool saved = false;
  if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
    QFile file(path);
    // A short write counts as failure: saved is true only when every byte of the text was written.
    const std::string text = PlotCsv(plot_);
    saved = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  } else if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
             path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    saved = WritePlotPicture(plot_, size(), font(), path);
  } else {
    // Any other ending is refused before anything is written, with its own message rather than the
    // save-failure one.
    ShowMessage(reporter_, "A plot is saved as .png, .svg or .csv", MSG_ERROR | MSG_STOP_ICON);
    return false;
  }
  if (!saved) {
    ShowMessage(reporter_, FormatText("Could not save %s", path.toStdString().c_str()), MSG_ERROR | MSG_STOP_ICON);
    return false;
  }
  // The log line is written only after a successful save.
  reporter_.LogLine(FormatText("Saved plot to %s", path.toStdString().c_str()));
  return true;
}
