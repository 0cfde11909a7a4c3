// The plot windows of the main frame: opens a cell's plot from an image window (or adds the
// cell's line to the plot already open for that image), a plot along a line drawn across an
// image, and moves each plot's record marker when its image shows another record.
#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <vector>

class ImageWindow;
class PlotWindow;
class QMdiArea;
class QWidget;
class Reporter;
struct ProgramState;

class PlotWindows : public QObject {
  Q_OBJECT
 public:
  // Makes source's image show record (a point of its plot was clicked).
  using ShowRecord = std::function<void(QWidget* source, std::int32_t record)>;

  PlotWindows(ProgramState& state, Reporter& reporter, QMdiArea* area, ShowRecord showRecord,
              QObject* parent = nullptr);

  // The cell shown at a content position of the image window: its line in the plot of that
  // image's cells, opened when there is none. Beeps where no cell is shown; a plot that cannot
  // be read says why. Logs "Plot NAME at PLACE: N records, M values".
  void PlotCell(ImageWindow* image, QPoint content);
  // The values along the line between two content positions of the image window. Logs
  // "Plot NAME along a line: N points, M values".
  void PlotTransect(ImageWindow* image, QPoint from, QPoint to);
  // Copy (24321) and Save as (24334) of the active plot window. False for other commands or
  // when no plot window is active.
  bool Command(int id);
  // The image window shows record now.
  void RecordShown(QWidget* image, std::int32_t record);

  std::vector<PlotWindow*> Windows() const;

 private:
  PlotWindow* Open(PlotWindow* window);

  ProgramState& state_;
  Reporter& reporter_;
  QMdiArea* area_;
  ShowRecord showRecord_;
};
