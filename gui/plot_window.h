// A plot window: an MDI child that shows one plot (a cell's values through the records, more
// cells added as lines, or the values along a line across an image). A click on a point
// chooses that point's record; the context menu copies the plot to the clipboard and saves it
// as a PNG or SVG picture or its numbers as comma-separated values.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "app/plot_model.h"

class Reporter;
class QMenu;

class PlotWindow : public QWidget {
  Q_OBJECT
 public:
  // reporter asks for file names and logs; it must outlive the window. source is the image
  // window the plot was made from (followed by its record marker); it may go.
  PlotWindow(PlotData plot, Reporter& reporter, QWidget* source, QWidget* parent = nullptr);

  const PlotData& Plot() const { return plot_; }
  QWidget* Source() const { return source_; }
  // Adds a cell's line (read by the caller) and repaints.
  PlotData& EditPlot() { return plot_; }
  void PlotChanged();
  // The image's record is now this one: the marker moves to its point.
  void ShowRecord(std::int32_t record);

  // The commands of the context menu.
  void CopyToClipboard();
  // Asks for a file name: .png or .svg writes the picture, .csv the numbers.
  void SaveAs();
  // Writes the plot to path by its ending; false, after a message, when it cannot.
  bool SaveTo(const QString& path);
  // The menu the right button shows.
  QMenu* ContextMenu();
  QSize sizeHint() const override;

 signals:
  // A point of a cell's series was clicked: its record (zero-based).
  void recordChosen(std::int32_t record);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The point under the mouse: its label and values as a tool tip.
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  PlotData plot_;
  Reporter& reporter_;
  QPointer<QWidget> source_;
  QMenu* menu_ = nullptr;
};
