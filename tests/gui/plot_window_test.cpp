// Plots in the desktop program: Shift+click on a coads image opens a plot of the cell through
// the 12 months, a second Shift+click adds a line, a click on a point shows that record in the
// image, Ctrl+drag plots along a line; the plot copied and saved as PNG, SVG and CSV.
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/plot_csv.h"
#include "app/program_state.h"
#include "gui/image_window.h"
#include "gui/main_frame.h"
#include "gui/menu_bar.h"
#include "gui/plot_painter.h"
#include "gui/plot_window.h"
#include "gui/plot_windows.h"
#include "gui/program.h"
#include "program_harness.h"
#include "report/recording_prompt.h"

class PlotWindowTest : public QObject, private ProgramHarness {
  Q_OBJECT

 private:
  void Choose(int id) { ChooseEnabled(id); }
  // An as-is image of coads SST, and where cell (row, column) shows in its viewport.
  ImageWindow* RunSst() {
    prompt->QueueFileName(std::string(ZEPH_TEST_DATA) + "/coads.hvx");
    Choose(CM_OPEN);
    Choose(CM_PSEUDOCOLOR_NONE + 1 + FindChoice(State().lists.pseudocolor, "SST"));
    Choose(CM_RUN);
    if (Frame().ImageWindows().size() != 1) return nullptr;
    return dynamic_cast<ImageWindow*>(Frame().ImageWindows()[0]);
  }
  static QPoint CellPoint(ImageWindow* image, int row, int column) {
    const AreaRect& r = image->View().CurrentLayout().imageRect;
    return {r.left + column, r.top + row};
  }
  std::vector<PlotWindow*> Plots() { return Frame().Plots()->Windows(); }

 private slots:
  void init() {
    Begin();
    MakeProgram();
    Frame().resize(1100, 800);
    ShowFrame();
  }
  void cleanup() { End(); }

  void shiftClickPlotsTheCellAndAClickedPointShowsItsRecord() {
    ImageWindow* image = RunSst();
    QVERIFY(image);
    QTest::mouseClick(image->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(image, 45, 11));
    QCOMPARE(Plots().size(), 1u);
    PlotWindow* plot = Plots()[0];
    QVERIFY(Frame().SubWindowOf(dynamic_cast<ImageChild*>(image)));
    const PlotData& data = plot->Plot();
    QCOMPARE(data.x.size(), 12u);
    QCOMPARE(data.ValueCount(), 12u);
    QCOMPARE(data.lines[0].row, 45);
    QCOMPARE(data.lines[0].column, 11);
    QCOMPARE(data.marker, std::optional<double>(1.0));
    QCOMPARE(plot->windowTitle(), QStringLiteral("SST-plot"));
    QCOMPARE(LogLines().back(), std::string("Plot SST at row 45, column 11: 12 records, 12 values"));
    // An image window has not become a plot: the image commands still see one image.
    QCOMPARE(Frame().ImageWindows().size(), 1u);

    // The land cell beside it: a second line in the same plot, twelve gaps.
    QTest::mouseClick(image->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(image, 45, 10));
    QCOMPARE(Plots().size(), 1u);
    QCOMPARE(plot->Plot().lines.size(), 2u);
    QCOMPARE(LogLines().back(), std::string("Plot SST at row 45, column 10: 12 records, 0 values"));
    // Beside the image: no cell, a beep.
    const int beeps = prompt->BeepCount();
    QTest::mouseClick(image->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
    QCOMPARE(prompt->BeepCount(), beeps + 1);

    // A click on the fifth point: the image shows record 4, as Page Down would show it, and
    // the marker follows.
    const PlotLayout layout = PlotLayoutFor(plot->Plot(), plot->size(), plot->font());
    const QPoint fifth(static_cast<int>(std::lround(layout.XToPixel(plot->Plot().x[4]))),
                       (layout.frame.top + layout.frame.bottom) / 2);
    // Over the point: its label and both values as a tool tip.
    QTest::mouseMove(plot, fifth);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString::fromStdString(plot->Plot().PointText(4)));
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("Record 5\nrow 45, column 11: ")));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, fifth);
    QCOMPARE(Frame().ImageWindows().size(), 1u);
    QCOMPARE(Frame().ImageWindows()[0]->Document()->settings.currentRecord, 4);
    QCOMPARE(State().view.currentRecord, 4);
    QCOMPARE(plot->Plot().marker, std::optional<double>(5.0));
    // Page Down moves the marker too.
    QTest::keyClick(Frame().Area(), Qt::Key_PageDown);
    QCOMPARE(State().view.currentRecord, 5);
    QCOMPARE(plot->Plot().marker, std::optional<double>(6.0));
    // The image's own record again: nothing is made anew.
    const std::shared_ptr<ImageDocument> shown = Frame().ImageWindows()[0]->Document();
    const QPoint sixth(static_cast<int>(std::lround(layout.XToPixel(plot->Plot().x[5]))), fifth.y());
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, sixth);
    QCOMPARE(Frame().ImageWindows()[0]->Document(), shown);
    QCOMPARE(State().view.currentRecord, 5);
  }

  void ctrlDragPlotsTheValuesAlongTheLine() {
    ImageWindow* image = RunSst();
    QVERIFY(image);
    QTest::mousePress(image->viewport(), Qt::LeftButton, Qt::ControlModifier, CellPoint(image, 45, 8));
    QMouseEvent move(QEvent::MouseMove, CellPoint(image, 45, 20),
                     image->viewport()->mapToGlobal(CellPoint(image, 45, 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QCoreApplication::sendEvent(image->viewport(), &move);
    QTest::mouseRelease(image->viewport(), Qt::LeftButton, Qt::ControlModifier, CellPoint(image, 45, 20));
    QCOMPARE(Plots().size(), 1u);
    const PlotData& data = Plots()[0]->Plot();
    QCOMPARE(data.kind, PlotKind::Transect);
    QCOMPARE(data.x.size(), 13u);
    QCOMPARE(data.xName, std::string("Distance (cells)"));
    QVERIFY(std::isnan(data.lines[0].y[2]));  // column 10 is land
    QVERIFY(!std::isnan(data.lines[0].y[3]));
    QCOMPARE(LogLines().back(), std::string("Plot SST along a line: 13 points, 10 values"));
    // No selection was drawn by the drag.
    QVERIFY(image->View().Selection().IsEmpty());
  }

  void copyAndSaveAsPngSvgAndCsv() {
    ImageWindow* image = RunSst();
    QVERIFY(image);
    QTest::mouseClick(image->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(image, 45, 11));
    QCOMPARE(Plots().size(), 1u);
    PlotWindow* plot = Plots()[0];

    // The frame's Copy and Save as reach the active plot window.
    QCOMPARE(Frame().Area()->activeSubWindow()->widget(), plot);
    Choose(CM_COPY);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), plot->size());
    QCOMPARE(LogLines().back(),
             QStringLiteral("Copied %1x%2 plot to clipboard").arg(plot->width()).arg(plot->height()).toStdString());

    const QString png = dir->filePath(QStringLiteral("sst.png"));
    QVERIFY(plot->SaveTo(png));
    const QImage saved(png);
    QCOMPARE(saved.size(), plot->size());
    // Not a blank picture: the line's colour is in it.
    bool coloured = false;
    for (int y = 0; y < saved.height() && !coloured; ++y)
      for (int x = 0; x < saved.width() && !coloured; ++x) coloured = saved.pixelColor(x, y) == QColor(31, 119, 180);
    QVERIFY(coloured);

    const QString svg = dir->filePath(QStringLiteral("sst.svg"));
    QVERIFY(plot->SaveTo(svg));
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains("Sea surface temperature"));

    // Save as, through the file dialog: the numbers.
    const std::string csv = dir->filePath(QStringLiteral("sst.csv")).toStdString();
    prompt->QueueFileName(csv);
    Choose(CM_SAVE_AS);
    QFile csvFile(QString::fromStdString(csv));
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    std::vector<std::vector<std::string>> rows;
    QVERIFY(ParseCsv(csvFile.readAll().toStdString(), rows));
    QCOMPARE(rows.size(), 13u);
    QCOMPARE(rows[0][1], std::string("SST (Deg C)"));
    QCOMPARE(std::stof(rows[3][1]), static_cast<float>(plot->Plot().lines[0].y[2]));
    QCOMPARE(LogLines().back(), "Saved plot to " + csv);

    // Another ending is refused with a message, nothing written.
    QVERIFY(!plot->SaveTo(dir->filePath(QStringLiteral("sst.bmp"))));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("sst.bmp"))));
    QVERIFY(!prompt->Messages().empty());
  }
};

QTEST_MAIN(PlotWindowTest)
#include "plot_window_test.moc"
