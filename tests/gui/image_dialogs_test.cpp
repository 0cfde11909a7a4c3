// The image window's dialogs and the drawing cancel: the histogram dialog folded and unfolded
// with its limits, the palette editor's grid, mixer, Undo walk and Cancel restore (with the
// images repainted in the new colours), the print dialog's options, and the space bar that
// stops a drawing.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/busy_cursor.h"
#include "app/profile_file.h"
#include "app/program_state.h"
#include "gui/dialog_controls.h"
#include "gui/histogram_dialog.h"
#include "gui/image_window.h"
#include "gui/palette_editor.h"
#include "gui/print_dialog.h"
#include "gui/space_bar_cancel.h"
#include "report/recording_prompt.h"

namespace {

template <class Control = QWidget>
Control* Find(QObject* dialog, int id) {
  Control* control = NumberedControl<Control>(dialog, id);
  if (!control) qFatal("no control %d", id);
  return control;
}

QPushButton* Button(QObject* dialog, const char* name) {
  auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
  if (!button) qFatal("no button %s", name);
  return button;
}

std::vector<PaletteEntry> Entries(const ImagePalette& palette) {
  std::vector<PaletteEntry> out(static_cast<std::size_t>(palette.ColorCount()));
  palette.Platform().GetEntries(0, palette.ColorCount(), out.data());
  return out;
}

// The centre of a grid cell.
QPoint CellCentre(const PaletteGrid* grid, int cell, int columns) {
  const int w = grid->width() / columns;
  const int h = grid->height() / columns;
  return {cell % columns * w + w / 2, cell / columns * h + h / 2};
}

}  // namespace

class ImageDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void histogramDialogFoldsAndUnfolds() {
    HistogramParams params;
    params.function = CONTRAST_CUBIC_EQUALIZE;  // the dialog starts with none chosen
    params.counts[0] = 10;
    params.counts[255] = 40;
    params.largestCount = 40;
    HistogramDialog d(params);
    QCOMPARE(d.objectName(), QStringLiteral("HISTOGRAM"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Histogram"));
    QCOMPARE(params.function, CONTRAST_NONE);
    d.show();
    QVERIFY(d.Folded());
    const QRect frame = Find(&d, 105)->geometry();
    QCOMPARE(d.size(), QSize(frame.right() + 1, frame.bottom() + 1));
    QVERIFY(Find(&d, 104)->isEnabled());
    QVERIFY(Find(&d, 1)->isEnabled());
    QVERIFY(!Find(&d, 107)->isEnabled());
    QVERIFY(!Find(&d, 100)->isEnabled());

    // The plot: the tallest bar reaches the top, a quarter bar a quarter of the way.
    const QImage plot = Find(&d, 106)->grab().toImage();
    const int bottom = plot.height() - 2;
    QCOMPARE(plot.pixelColor(2, bottom - bottom / 4 + 1), QColor(Qt::black));
    QVERIFY(plot.pixelColor(2, bottom - bottom / 4 - 1) != QColor(Qt::black));
    const int last = 2 + 255 * (plot.width() - 4) / 256;
    QCOMPARE(plot.pixelColor(last, 2), QColor(Qt::black));

    Find<QPushButton>(&d, 104)->click();
    QVERIFY(!d.Folded());
    QVERIFY(d.height() > frame.height() + 20);
    QVERIFY(!Find(&d, 104)->isEnabled());
    QVERIFY(Find<QRadioButton>(&d, 100)->isChecked());
    QCOMPARE(params.function, CONTRAST_LINEAR_STRETCH);
    // Without an image's data colours, the whole byte range.
    QCOMPARE(Find<QLineEdit>(&d, 107)->text(), QStringLiteral("0"));
    QCOMPARE(Find<QLineEdit>(&d, 108)->text(), QStringLiteral("255"));
    // The equalisations need no limits.
    Find<QRadioButton>(&d, 102)->click();
    QCOMPARE(params.function, CONTRAST_CUBIC_EQUALIZE);
    for (int id = 107; id <= 110; ++id) QVERIFY(!Find(&d, id)->isEnabled());
    Find<QRadioButton>(&d, 100)->click();
    for (int id = 107; id <= 110; ++id) QVERIFY(Find(&d, id)->isEnabled());
  }

  void histogramLimitsKeepTheDialogOpen_data() {
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("equal") << "100"
                           << "100" << false;
    QTest::newRow("high 256") << "0"
                              << "256" << false;
    QTest::newRow("empty") << ""
                           << "200" << false;
    QTest::newRow("signed") << "-1"
                            << "200" << false;
    QTest::newRow("text") << "1x"
                          << "200" << false;
    QTest::newRow("reversed") << "200"
                              << "100" << false;
    QTest::newRow("widest") << " 0"
                            << "255 " << true;
  }
  void histogramLimitsKeepTheDialogOpen() {
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(bool, accepted);
    HistogramParams params;
    HistogramDialog d(params);
    d.show();
    Find<QPushButton>(&d, 104)->click();
    Find<QLineEdit>(&d, 107)->setText(low);
    Find<QLineEdit>(&d, 108)->setText(high);
    Find<QPushButton>(&d, 1)->click();
    QCOMPARE(d.isVisible(), !accepted);
    if (accepted) {
      QCOMPARE(params.low, 0);
      QCOMPARE(params.high, 255);
    }
  }

  void paletteEditorGridAndMixer() {
    ImagePalette palette;  // 236 colours: 16 x 16 cells
    PaletteEditorDialog d(palette);
    QCOMPARE(d.objectName(), QStringLiteral("ChooseColor"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Color"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    PaletteGrid* grid = d.Grid();
    QCOMPARE(grid->objectName(), QStringLiteral("200"));
    QCOMPARE(d.State().Columns(), 16);
    // The last cell of the grid is empty: a click there selects cell 235.
    QTest::mouseClick(grid, Qt::LeftButton, {}, CellCentre(grid, 255, 16));
    QCOMPARE(d.State().CurrentCell(), 235);
    const RgbColor last = palette.PaletteColor(235);
    QCOMPARE(Find<QScrollBar>(&d, 110)->value(), int(last.red));
    QCOMPARE(Find<QLabel>(&d, 105)->text(), QString::number(last.blue));
    // Arrows move within the grid; the space bar takes the cell's colour.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Left);
    QCOMPARE(d.State().CurrentCell(), 218);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(d.State().Mixer(), palette.PaletteColor(218));

    // A scroll bar changes the value text and the sample at once, the palette not at all.
    const std::vector<PaletteEntry> before = Entries(palette);
    Find<QScrollBar>(&d, 111)->setValue(7);
    QCOMPARE(Find<QLabel>(&d, 104)->text(), QStringLiteral("7"));
    auto* sample = d.findChild<ColorSample*>(QStringLiteral("106"));
    QVERIFY(sample && !sample->isEnabled());
    QCOMPARE(int(sample->Color().green), 7);
    QCOMPARE(Entries(palette), before);
  }

  void paletteEditorUndoWalkAndCancel() {
    ProgramState state;
    ImagePalette& palette = state.palette;
    palette.SetColorCount(16);
    const std::vector<PaletteEntry> opened = Entries(palette);
    RecordingPrompt prompt;
    BusyCursor busy;
    QTemporaryDir folder;
    ProfileFile profile(folder.filePath(QStringLiteral("ZEPH.INI")).toStdString());
    ImageWindowContext context{state, prompt, busy, profile, {}, {}, {}, nullptr};
    // An image of colour 15 (device index 25), repainted whenever the palette changes.
    auto document = std::make_shared<ImageDocument>(20, 10, std::int16_t{1});
    document->bitmap.Fill(25);
    ImageWindow window(document, context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const AreaRect r = window.View().CurrentLayout().imageRect;
    auto shownColour = [&] { return window.viewport()->grab().toImage().pixelColor(r.left + 1, r.top + 1); };

    PaletteEditorDialog d(palette);
    QSignalSpy changed(&d, &PaletteEditorDialog::paletteChanged);
    connect(&d, &PaletteEditorDialog::paletteChanged, &window, [&window] { window.Repaint(false); });
    d.show();
    QCOMPARE(d.State().Columns(), 4);
    QTest::mouseClick(d.Grid(), Qt::LeftButton, {}, CellCentre(d.Grid(), 14, 4));
    for (int bar : {110, 111, 112}) Find<QScrollBar>(&d, bar)->setValue(bar == 110 ? 255 : 0);
    auto* apply = Find<QPushButton>(&d, 202);
    auto* undo = Find<QPushButton>(&d, 207);
    // Undo with nothing applied does nothing.
    undo->click();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(d.State().CurrentCell(), 14);

    apply->click();  // cell 14
    apply->click();  // cell 15: the image turns red
    QCOMPARE(shownColour(), QColor(255, 0, 0));
    apply->click();  // the last cell wraps to cell 0
    QCOMPARE(d.State().CurrentCell(), 1);
    QCOMPARE(changed.count(), 3);

    // Undo walks back one cell a press, restoring and selecting each.
    undo->click();
    QCOMPARE(d.State().CurrentCell(), 0);
    QCOMPARE(Entries(palette)[0], opened[0]);
    undo->click();
    QCOMPARE(d.State().CurrentCell(), 15);
    QCOMPARE(shownColour(), QColor(opened[15].red, opened[15].green, opened[15].blue));
    QCOMPARE(Entries(palette)[14].Color(), (RgbColor{255, 0, 0}));
    apply->click();  // cell 15 again
    apply->click();  // cell 0 again

    // Cancel puts back every entry as it was when the editor opened.
    Button(&d, "IDCANCEL")->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(Entries(palette), opened);
    QCOMPARE(shownColour(), QColor(opened[15].red, opened[15].green, opened[15].blue));
    QCOMPARE(changed.count(), 3 + 2 + 2 + 1);

    // OK keeps the changes and reads them back into the palette block.
    PaletteEditorDialog kept(palette);
    kept.show();
    QSignalSpy help(&kept, &PaletteEditorDialog::helpRequested);
    Find<QPushButton>(&kept, 203)->click();
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toInt(), 27);
    kept.State().SetMixer({1, 2, 3});
    Find<QPushButton>(&kept, 202)->click();
    Button(&kept, "IDOK")->click();
    QCOMPARE(palette.Entries()[0].Color(), (RgbColor{1, 2, 3}));
  }

  void printDialogOptions() {
    RecordingPrompt prompt;
    PrintDialog d(prompt, PrintOptions{});
    QCOMPARE(d.objectName(), QStringLiteral("Print_Dlg"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Print"));
    d.show();
    QVERIFY(Find<QRadioButton>(&d, 102)->isChecked());
    QVERIFY(Find<QRadioButton>(&d, 105)->isChecked());
    for (int id : {111, 112, 113, 114}) QVERIFY(!Find(&d, id)->isEnabled());
    Find<QRadioButton>(&d, 107)->click();
    for (int id : {111, 112, 113, 114}) QVERIFY(Find(&d, id)->isEnabled());
    Find<QRadioButton>(&d, 101)->click();
    QVERIFY(!Find<QRadioButton>(&d, 102)->isChecked());
    Find<QLineEdit>(&d, 112)->setText(QStringLiteral("3"));
    Find<QLineEdit>(&d, 114)->setText(QStringLiteral("11"));
    Button(&d, "IDOK")->click();
    QVERIFY(d.isVisible());
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(prompt.Messages()[0].text,
             std::string("A number you entered is out of range.\nIt must be between 1 and 10"));
    Find<QLineEdit>(&d, 114)->setText(QStringLiteral("10"));
    Button(&d, "IDOK")->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Options(), (PrintOptions{PRINT_WHOLE_WINDOW, PRINT_SCALE, 3, 10}));

    // Another fit option keeps the stored factors.
    PrintDialog again(prompt, d.Options());
    again.show();
    QVERIFY(Find<QRadioButton>(&again, 107)->isChecked());
    QCOMPARE(Find<QLineEdit>(&again, 114)->text(), QStringLiteral("10"));
    Find<QRadioButton>(&again, 106)->click();
    Find<QLineEdit>(&again, 112)->setText(QStringLiteral("99"));  // not read
    Button(&again, "IDOK")->click();
    QCOMPARE(again.Options(), (PrintOptions{PRINT_WHOLE_WINDOW, PRINT_STRETCH_TO_PAGE, 3, 10}));
  }

  void spaceBarStopsADrawing() {
    RecordingPrompt prompt;
    SpaceBarCancel cancel(prompt, 0);
    QWidget target;
    target.show();
    int keys = 0;
    int repaints = 0;
    struct KeyCounter : QObject {
      int& n;
      explicit KeyCounter(int& count) : n(count) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonPress)
          ++n;
        return false;
      }
    } counter(keys);
    target.installEventFilter(&counter);
    cancel.SetProgress([&repaints] { ++repaints; }, 1000000);

    // Nothing waiting: go on; the first check shows the progress.
    QCOMPARE(cancel.CheckDrawingCancel(), 0);
    QCOMPARE(repaints, 1);
    // Other keys and clicks are swallowed and do not stop the drawing.
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(&target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCOMPARE(cancel.CheckDrawingCancel(), 0);
    QCOMPARE(keys, 0);
    QCOMPARE(repaints, 1);  // not yet due again
    // A released space bar stops it, logged and with a beep.
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    QCOMPARE(cancel.CheckDrawingCancel(), 1);
    QCOMPARE(keys, 0);
    QCOMPARE(prompt.LogLines(), std::vector<std::string>{"Drawing canceled by user"});
    QCOMPARE(prompt.BeepCount(), 1);
    // Once the drawing is over, keys reach the windows again.
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::processEvents();
    QCOMPARE(keys, 1);

    // The events are looked at most once an interval: a check right after one that looked
    // goes on without looking, and the released space bar waits for the next.
    SpaceBarCancel seldom(prompt, 60000);
    QCOMPARE(seldom.CheckDrawingCancel(), 0);
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    QCOMPARE(seldom.CheckDrawingCancel(), 0);
    QCOMPARE(prompt.BeepCount(), 1);
    QCoreApplication::processEvents();  // delivered to the window, the drawing being over
    QCOMPARE(keys, 2);
  }

  void aMapShowsItsProgressWhileItIsDrawn() {
    // The renderer draws into the document while the window shows it: every check repaints.
    ProgramState state;
    RecordingPrompt prompt;
    BusyCursor busy;
    QTemporaryDir folder;
    ProfileFile profile(folder.filePath(QStringLiteral("ZEPH.INI")).toStdString());
    ImageWindowContext context{state, prompt, busy, profile, {}, {}, {}, nullptr};
    auto map = std::make_shared<ImageDocument>(30, 30, std::int16_t{1});
    map->bitmap.Fill(DEVICE_INDEX_WHITE);
    ImageWindow window(map, context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    struct PaintCounter : QObject {
      int n = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
      }
    } paints;
    window.viewport()->installEventFilter(&paints);
    SpaceBarCancel cancel(prompt, 0);
    cancel.SetProgress([&window] { window.DocumentChanged(); }, 0);
    FillRect(map->bitmap, 0, 0, 30, 15, 10);  // the renderer's first rows
    QCOMPARE(cancel.CheckDrawingCancel(), 0);
    QCOMPARE(paints.n, 1);
    const AreaRect r = window.View().CurrentLayout().imageRect;
    const QImage shown = window.viewport()->grab().toImage();
    const RgbColor first = state.palette.PaletteColor(0);
    QCOMPARE(shown.pixelColor(r.left, r.top), QColor(first.red, first.green, first.blue));
    QCOMPARE(shown.pixelColor(r.left, r.top + 20), QColor(Qt::white));
  }
};

QTEST_MAIN(ImageDialogsTest)
#include "image_dialogs_test.moc"
