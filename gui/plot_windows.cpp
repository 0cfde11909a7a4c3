/*
 * Keeps track of the plot windows in the MDI area and makes them from image windows. PlotCell
 * finds the grid cell under a point of an image, then either adds it as a line to that image's
 * open cell-series plot of the same variable and file, or opens a new plot. PlotTransect opens a
 * plot of the values along a line. RecordShown moves the marker of every plot made from an image,
 * and record clicks in a plot go back through showRecord_ with the plot's source window. Command
 * runs copy and save-as on the active plot window.
 */
#include "gui/plot_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <cmath>

#include "app/command_ids.h"
#include "app/program_state.h"
#include "app/value_readout.h"
#include "gui/image_window.h"
#include "gui/plot_window.h"
#include "report/format_text.h"
#include "report/messages.h"

PlotWindows::PlotWindows(ProgramState& state, Reporter& reporter, QMdiArea* area, ShowRecord showRecord,
                         QObject* parent)
    : QObject(parent), state_(state), reporter_(reporter), area_(area), showRecord_(std::move(showRecord)) {}

std::vector<PlotWindow*> PlotWindows::Windows() const {
  std::vector<PlotWindow*> plots;
  if (!area_) return plots;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isHidden()) continue;  // closed, waiting to be deleted
    if (auto* plot = qobject_cast<PlotWindow*>(sub->widget())) plots.push_back(plot);
  }
  return plots;
}

PlotWindow* PlotWindows::Open(PlotWindow* window) {
  QMdiSubWindow* sub = area_->addSubWindow(window);
  // The subwindow and the plot inside it are deleted when the subwindow is closed.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(window->windowTitle());
  sub->resize(window->sizeHint());
  sub->show();
  area_->setActiveSubWindow(sub);
  // The QPointer drops signals that arrive after the plot window is gone; Source can still be null
  // if the image window has closed.
  connect(window, &PlotWindow::recordChosen, this, [this, window = QPointer<PlotWindow>(window)](std::int32_t record) {
    if (window && showRecord_) showRecord_(window->Source(), record);
  });
  return window;
}

void PlotWindows::PlotCell(ImageWindow* image, QPoint content) {
  const Dataset& d = state_.dataset;
  const ImageDocument& doc = image->View().Document();
  const ViewSettings& s = doc.settings;
  HvxLong sizes[HVX_MAX_DIMS] = {};
  std::optional<PixelPoint> cell;
  // A cell is looked up only when the dataset is open, the image shows that same file and a
  // variable is chosen; the dimension sizes read here serve as the row count (sizes[0]) and column
  // count (sizes[1]).
  if (d.ready && d.handleValid && doc.datasetName == d.path && s.pseudocolorVariable >= 0 &&
      !HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, s.pseudocolorVariable, OP_GET, ITEM_ZVAR_DIMSIZES,
                          sizes, OP_END)))
    cell = GridCellAt(image->View(), static_cast<int>(sizes[1]), content.x(), content.y());
  // No cell, or a cell outside those rows and columns (for example column 80 when there are 80
  // columns), gives only a beep.
  if (!cell || cell->y >= sizes[0] || cell->x >= sizes[1]) {
    reporter_.Beep();
    return;
  }
  std::string why;
  PlotWindow* window = nullptr;
  // A plot is reused only when it came from this image, is a cell series, and shows the same
  // variable of the same file; the first match found is used.
  for (PlotWindow* plot : Windows()) {
    const PlotData& p = plot->Plot();
    if (plot->Source() == image && p.kind == PlotKind::CellSeries && p.variable == s.pseudocolorVariable &&
        p.datasetName == d.path) {
      window = plot;
      break;
    }
  }
  if (window) {
    // On failure, why holds the message shown and the plot is not repainted.
    if (!AddCellLine(window->EditPlot(), d, cell->y, cell->x, s.latitudeVariable, s.longitudeVariable, why)) {
      ShowMessage(reporter_, why, MSG_ERROR | MSG_STOP_ICON);
      return;
    }
    window->PlotChanged();
    // The plot's parent widget is its QMdiSubWindow, which is activated to bring the updated plot
    // to the front.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) area_->setActiveSubWindow(sub);
  } else {
    std::optional<PlotData> plot =
        ReadCellSeriesPlot(d, state_.lists, s.pseudocolorVariable, cell->y, cell->x, state_.view.recordLabelVariable,
                           s.latitudeVariable, s.longitudeVariable, s.currentRecord, why);
    if (!plot) {
      ShowMessage(reporter_, why, MSG_ERROR | MSG_STOP_ICON);
      return;
    }
    window = Open(new PlotWindow(std::move(*plot), reporter_, image));
  }
  const PlotData& p = window->Plot();
  const PlotLine& line = p.lines.back();
  std::size_t values = 0;
  // Only real values are counted: a line of 2, NaN, 5 logs 3 records and 2 values.
  for (double y : line.y) values += std::isnan(y) ? 0 : 1;
  reporter_.LogLine(FormatText("Plot %s at row %d, column %d: %d records, %d values", p.variableName.c_str(), line.row,
                               line.column, static_cast<int>(p.x.size()), static_cast<int>(values)));
}

void PlotWindows::PlotTransect(ImageWindow* image, QPoint from, QPoint to) {
  std::string why;
  std::optional<PlotData> plot =
      ReadTransectPlot(image->View(), state_.dataset, {from.x(), from.y()}, {to.x(), to.y()}, why);
  if (!plot) {
    ShowMessage(reporter_, why, MSG_ERROR | MSG_STOP_ICON);
    return;
  }
  // The name and counts are taken before the plot is moved into the window.
  const std::string name = plot->variableName;
  const int points = static_cast<int>(plot->x.size());
  const int values = static_cast<int>(plot->ValueCount());
  Open(new PlotWindow(std::move(*plot), reporter_, image));
  reporter_.LogLine(FormatText("Plot %s along a line: %d points, %d values", name.c_str(), points, values));
}

void PlotWindows::RecordShown(QWidget* image, std::int32_t record) {
  // Every plot made from this image follows the record, not just the active one.
  for (PlotWindow* plot : Windows())
    if (plot->Source() == image) plot->ShowRecord(record);
}

bool PlotWindows::Command(int id) {
  // Only the active subwindow is considered; false tells the caller the command was not taken,
  // either because no plot is active or because the id is neither copy nor save-as.
  QMdiSubWindow* sub = area_ ? area_->currentSubWindow() : nullptr;
  auto* plot = sub ? qobject_cast<PlotWindow*>(sub->widget()) : nullptr;
  if (!plot) return false;
  switch (id) {
    case CM_COPY: plot->CopyToClipboard(); return true;
    case CM_SAVE_AS: plot->SaveAs(); return true;
    default: return false;
  }
}
