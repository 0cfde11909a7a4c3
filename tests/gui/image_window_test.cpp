// The image window over a real as-is image and over small made-up ones: layout on the screen,
// views, selection, copy, crop, information, histogram functions end to end on the window's
// pixels, the value under the mouse, saving as BMP/PNG and printing to PDF.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include <QPrinterInfo>
#include "app/busy_cursor.h"
#include "app/map_view.h"
#include "app/profile_file.h"
#include "app/program_state.h"
#include "gui/dialog_controls.h"
#include "gui/histogram_dialog.h"
#include "gui/image_window.h"
#include "gui/menu_table.h"
#include "gui/print_dialog.h"
#include "gui/window_fonts.h"
#include "report/recording_prompt.h"
#include "report/string_table.h"

namespace {

// The test data folder by its absolute name (__FILE__ may be relative to the build folder).
QString DataFile(const char* name) { return QDir::cleanPath(QStringLiteral(ZEPH_TEST_DATA "/") + QLatin1String(name)); }

// A width x height as-is image of the given pixels (row by row), scale 0 ... 30.
std::shared_ptr<ImageDocument> Document(int width, int height, std::int16_t magnification,
                                        const std::vector<std::uint8_t>& pixels) {
  auto d = std::make_shared<ImageDocument>(width, height, magnification);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      d->bitmap.Row(y)[x] = pixels[static_cast<std::size_t>(y * width + x) % pixels.size()];
  d->settings.scaleMin = 0.0f;
  d->settings.scaleMax = 30.0f;
  d->annotation = "Title: test\nPseudocolor varible: SST\nRecord number: 1";
  d->title = "SST-1-asis";
  d->datasetName = "/data/test";
  d->overlaysAllowed = false;
  return d;
}

// Every pixel of the bitmap.
std::vector<std::uint8_t> Pixels(const Raster8& r) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < r.Height(); ++y) out.insert(out.end(), r.Row(y), r.Row(y) + r.Width());
  return out;
}

// What the histogram dialog is to do when the window runs it.
struct HistogramChoice {
  int function = 0;  // 0: press OK while folded
  QString low, high;
  bool ok = true;
};

}  // namespace

class ImageWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ProgramState> state;
  RecordingPrompt prompt;
  BusyCursor busy;
  QTemporaryDir folder;
  std::unique_ptr<ProfileFile> profile;
  std::unique_ptr<ImageWindowContext> context;
  HistogramChoice choice;
  int dialogsRun = 0;

  std::unique_ptr<ImageWindow> Show(std::shared_ptr<ImageDocument> d) {
    auto w = std::make_unique<ImageWindow>(std::move(d), *context);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qFatal("window not exposed");
    w->grab();  // one paint
    return w;
  }

  // The window's pixels over the image rectangle, as device indices.
  static Raster8 ImagePixels(ImageWindow& w) {
    const Raster8 client = w.ClientPixels(false);
    const AreaRect& r = w.View().CurrentLayout().imageRect;
    Raster8 out(r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) out.Row(y)[x] = client.At(r.left + x, r.top + y);
    return out;
  }

  // Fills and ends the dialogs the window runs.
  int RunDialog(QDialog& d) {
    ++dialogsRun;
    d.show();
    if (d.objectName() == QStringLiteral("HISTOGRAM")) {
      if (choice.function != 0) {
        NumberedControl<QPushButton>(&d, 104)->click();
        NumberedControl<QRadioButton>(&d, choice.function)->click();
        if (!choice.low.isNull()) NumberedControl<QLineEdit>(&d, 107)->setText(choice.low);
        if (!choice.high.isNull()) NumberedControl<QLineEdit>(&d, 108)->setText(choice.high);
      }
      NumberedControl<QPushButton>(&d, choice.ok ? 1 : 2)->click();
    } else {
      d.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    }
    if (d.isVisible()) d.reject();  // a refused OK leaves it open
    return d.result();
  }

  // Runs the histogram command with a choice; returns the image's bitmap afterwards.
  Raster8 Equalize(ImageWindow& w, HistogramChoice c) {
    choice = std::move(c);
    w.ImageCommand(CM_HISTOGRAM);
    return w.View().Document().bitmap;
  }

 private slots:
  void init() {
    prompt.Clear();
    state = std::make_unique<ProgramState>();
    profile = std::make_unique<ProfileFile>(folder.filePath(QStringLiteral("ZEPH.INI")).toStdString());
    context = std::unique_ptr<ImageWindowContext>(
        new ImageWindowContext{*state, prompt, busy, *profile, {}, {}, {}, nullptr});
    context->runDialog = [this](QDialog& d) { return RunDialog(d); };
    dialogsRun = 0;
  }
  void cleanup() {
    if (state->dataset.handleValid) CloseDataset(state->dataset);
  }

  void textsAreDrawnSharpAtADeviceScale() {
    const QtWindowFont font(QApplication::font());
    const OverlayMask one = font.RenderText("Mg 8.5"), two = font.RenderScaledText("Mg 8.5", 2);
    QCOMPARE(two.Width(), 2 * one.Width());
    QCOMPARE(two.Height(), 2 * one.Height());
    int ink = 0;
    for (std::uint8_t bit : two.Bytes()) ink += bit;
    QVERIFY(ink > 0);
    // The glyphs drawn at twice the size, not the small ones in blocks.
    QVERIFY(two.Bytes() != Enlarge(one, 2).Bytes());
  }

  void layoutOnTheScreen() {
    auto w = Show(Document(40, 30, 2, {10, 20, 30}));
    const QFontMetrics window(w->font());
    const QFontMetrics legend(LegendFontFor(w->font()));
    const int h = window.lineSpacing();
    const int c = window.averageCharWidth();
    const int labels = legend.horizontalAdvance(QStringLiteral("-  30.00"));
    const ImageLayout& l = w->View().CurrentLayout();
    QCOMPARE(l.imageRect.left, c + 64 + labels + c);
    QCOMPARE(l.imageRect.top, 4 * h);
    QCOMPARE(l.ImageWidth(), 80);
    QCOMPARE(l.ImageHeight(), 60);
    QCOMPARE(l.legendHeight, 64);
    QCOMPARE(l.content.width, std::max(c + window.horizontalAdvance(QStringLiteral("Pseudocolor varible: SST")),
                                       l.imageRect.right + 2 * c));
    // Standing alone, the window has no caption: after its first paint the content holds no
    // caption height, and the window that follows its content takes that size.
    QCOMPARE(l.content.height, 4 * h + 64 + c);
    QCoreApplication::processEvents();
    QCOMPARE(w->height(), l.content.height);
    QCOMPARE(w->width(), l.content.width);
    QCOMPARE(w->horizontalScrollBar()->maximum(), 0);

    // The pixels: the image magnified through the device palette, the legend's first colour.
    const QImage shown = w->viewport()->grab().toImage();
    const DevicePalette device = state->palette.Device();
    const RgbColor first = device[10];
    QCOMPARE(shown.pixelColor(l.imageRect.left + 1, l.imageRect.top + 1), QColor(first.red, first.green, first.blue));
    const RgbColor second = device[20];
    QCOMPARE(shown.pixelColor(l.imageRect.left + 2, l.imageRect.top), QColor(second.red, second.green, second.blue));
    QCOMPARE(shown.pixelColor(c + 3, l.imageRect.top), QColor(first.red, first.green, first.blue));
    QCOMPARE(shown.pixelColor(l.imageRect.right + 1, l.imageRect.top), QColor(Qt::white));
  }

  void flipMirrorAndNormal() {
    auto w = Show(Document(4, 3, 1, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    const Raster8 normal = ImagePixels(*w);
    QCOMPARE(normal.At(0, 0), 10);
    QVERIFY(w->ImageCommand(CM_VIEW_FLIP));
    QCOMPARE(ImagePixels(*w).At(0, 0), 18);  // bottom row on top
    QVERIFY(w->ImageCommand(CM_VIEW_MIRROR));
    QCOMPARE(ImagePixels(*w).At(0, 0), 21);  // and right to left
    QVERIFY(w->ImageCommand(CM_VIEW_NORMAL));
    QCOMPARE(Pixels(ImagePixels(*w)), Pixels(normal));
    QVERIFY(w->ImageCommand(CM_VIEW_NORMAL));  // nothing to do, nothing logged
    const std::vector<std::string> expected = {"Set Flip image view", "Set Mirror image view", "Set Normal image view"};
    QCOMPARE(prompt.LogLines(), expected);
    QVERIFY(!w->ImageCommand(CM_RUN));
  }

  void selectionByMouseAndCropRefusedInTheLegend() {
    auto w = Show(Document(60, 40, 1, {10, 40, 90}));
    const ImageLayout& l = w->View().CurrentLayout();
    // Dragged over the legend bar only.
    QTest::mousePress(w->viewport(), Qt::LeftButton, {}, QPoint(l.legendBar.left + 2, l.legendBar.top + 2));
    QTest::mouseMove(w->viewport(), QPoint(l.legendBar.left + 30, l.legendBar.top + 40));
    QTest::mouseRelease(w->viewport(), Qt::LeftButton, {}, QPoint(l.legendBar.left + 30, l.legendBar.top + 40));
    QCOMPARE(w->View().Selection(),
             (AreaRect{l.legendBar.left + 2, l.legendBar.top + 2, l.legendBar.left + 30, l.legendBar.top + 40}));
    // The frame shows inverted on the screen, with its size label.
    const QPoint corner(l.legendBar.left + 2, l.legendBar.top + 2);
    QCOMPARE(w->ClientPixels(true).At(corner.x(), corner.y()), 255 - w->ClientPixels(false).At(corner.x(), corner.y()));
    QVERIFY(w->ImageCommand(CM_CROP));
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(QString::fromStdString(prompt.Messages()[0].text), QString::fromLatin1(LoadText(TEXT_CROP_OUTSIDE_IMAGE)));
    QCOMPARE(w->View().Document().bitmap.Width(), 60);
  }

  void copyOfNoSelectionTakesTheWholeClientArea() {
    auto w = Show(Document(60, 40, 1, {10, 40, 90}));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // a 0 x 0 selection
    QVERIFY(w->View().Selection().IsEmpty());
    QVERIFY(w->ImageCommand(CM_COPY));
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), w->viewport()->size());
    QCOMPARE(
        QString::fromStdString(prompt.LogLines().back()),
        QStringLiteral("Copied %1x%2 bitmap to clipboard").arg(w->viewport()->width()).arg(w->viewport()->height()));
    const QImage shown = w->viewport()->grab().toImage();
    const AreaRect& r = w->View().CurrentLayout().imageRect;
    QCOMPARE(copied.pixelColor(r.left, r.top), shown.pixelColor(r.left, r.top));

    // A selection copies just itself, without its frame.
    w->View().SetSelection({r.left, r.top, r.left + 7, r.top + 5});
    QVERIFY(w->ImageCommand(CM_COPY));
    const QImage part = QGuiApplication::clipboard()->image();
    QCOMPARE(part.size(), QSize(7, 5));
    QCOMPARE(part.pixelColor(0, 0), shown.pixelColor(r.left, r.top));
    QCOMPARE(prompt.LogLines().back(), std::string("Copied 7x5 bitmap to clipboard"));
  }

  void informationOfACroppedImage() {
    auto w = Show(Document(60, 40, 2, {10, 40, 90}));
    const AreaRect r = w->View().CurrentLayout().imageRect;
    w->View().SetSelection({r.left + 10, r.top + 10, r.left + 50, r.top + 30});
    QVERIFY(w->ImageCommand(CM_CROP));
    QCOMPARE(prompt.LogLines().back(), std::string("Crop 40x60 image bitmap to 40x20"));
    QCOMPARE(w->width(), w->View().CurrentLayout().content.width);
    w->grab();
    QVERIFY(w->ImageCommand(CM_IMAGE_INFORMATION));
    QCOMPARE(prompt.Messages().size(), 1u);
    const PromptRecord box = prompt.Messages()[0];
    QCOMPARE(QString::fromStdString(box.caption), QStringLiteral("Image Infomation"));
    const QStringList lines = QString::fromStdString(box.text).split(u'\n');
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[2], QStringLiteral("%1\t40 20").arg(QStringLiteral("Image dimensions:"), -30));
    QCOMPARE(lines[3], QStringLiteral("%1\t1").arg(QStringLiteral("Magnification:"), -30));
    const AreaRect n = w->View().CurrentLayout().imageRect;
    QCOMPARE(lines[4], QStringLiteral("%1\t(%2,%3)-(%4,%5)")
                           .arg(QStringLiteral("View rectangle:"), -30)
                           .arg(n.left)
                           .arg(n.top)
                           .arg(n.right)
                           .arg(n.bottom));
    QCOMPARE(n.right - n.left, 40);
    QCOMPARE(lines[13], QStringLiteral("%1\tnot computed").arg(QStringLiteral("colors used:"), -30));
    // Overlay switches do nothing on it.
    QVERIFY(w->ImageCommand(CM_IMAGE_COASTLINES));
    QCOMPARE(w->View().Document().overlayFlags, 0);
  }

  void histogramFunctionsOnTheWindowsPixels_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("pixels");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<std::vector<std::uint8_t>>("expected");
    using V = std::vector<std::uint8_t>;
    // The image's data colours are device indices 10 ... 245 (236 colours): the functions map
    // onto them, and leave the reserved colours (3, 250), the missing grey (247) and the white
    // background (255) as they are.
    QTest::newRow("stretch 10-245 keeps") << V{3, 100, 150, 250} << 100 << "10"
                                          << "245" << V{3, 100, 150, 250};
    QTest::newRow("stretch 100-200") << V{50, 99, 100, 150, 200, 201, 250} << 100 << "100"
                                     << " 200 " << V{10, 10, 10, 127, 245, 245, 250};
    QTest::newRow("uniform of 17") << V{17} << 101 << QString() << QString() << V{245};
    QTest::newRow("cubic of 17") << V{17} << 102 << QString() << QString() << V{245};
    QTest::newRow("logarithmic of 17") << V{17} << 103 << QString() << QString() << V{245};
    // Shares 0.5 and 1 over 235 steps: 117, 29 (0.125) and 15 (235^0.5) above the first colour.
    QTest::newRow("uniform 10/200") << V{10, 200, 255, 247} << 101 << QString() << QString() << V{127, 245, 255, 247};
    QTest::newRow("cubic 10/200") << V{10, 200} << 102 << QString() << QString() << V{39, 245};
    QTest::newRow("logarithmic 10/200") << V{10, 200} << 103 << QString() << QString() << V{25, 245};
  }
  void histogramFunctionsOnTheWindowsPixels() {
    QFETCH(std::vector<std::uint8_t>, pixels);
    QFETCH(int, function);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(std::vector<std::uint8_t>, expected);
    // An even number of columns of the pattern, so that every value appears equally often.
    const int width = static_cast<int>(pixels.size()) * 2;
    auto w = Show(Document(width, 6, 1, pixels));
    const Raster8 after = Equalize(*w, {function, low, high});
    QCOMPARE(dialogsRun, 1);
    std::vector<std::uint8_t> wanted;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < width; ++x) wanted.push_back(expected[static_cast<std::size_t>(x) % expected.size()]);
    QCOMPARE(Pixels(after), wanted);
    QCOMPARE(Pixels(ImagePixels(*w)), wanted);  // and on the screen
    QVERIFY(prompt.Messages().empty());
  }

  void histogramOfASelectionAndItsRefusals() {
    // Magnification 2: a selection of 100 x 50 window pixels covers 50 x 25 bitmap pixels.
    auto w = Show(Document(80, 40, 2, {17}));
    const AreaRect r = w->View().CurrentLayout().imageRect;
    w->View().SetSelection({r.left + 20, r.top + 10, r.left + 120, r.top + 60});
    const Raster8 after = Equalize(*w, {101});
    // One value: every pixel of the area takes the last data colour.
    int changed = 0;
    for (std::uint8_t p : Pixels(after)) changed += p == 245;
    QCOMPARE(changed, 50 * 25);
    QCOMPARE(after.At(10, 5), 245);
    QCOMPARE(after.At(9, 5), 17);
    // The count showed the colours in use.
    QCOMPARE(w->View().ColorsUsed(), 1);

    // Folded OK, Cancel: nothing changes.
    const std::vector<std::uint8_t> before = Pixels(after);
    QCOMPARE(Pixels(Equalize(*w, {0})), before);
    QCOMPARE(Pixels(Equalize(*w, {101, {}, {}, false})), before);

    // Fit To Window with a selection: TEXT_EQUALIZE_FIT_TO_WINDOW; flipped:
    // TEXT_EQUALIZE_FLIP_MIRROR. The image stays.
    state->options.fitToWindow = true;
    w->Refit();
    QCOMPARE(Pixels(Equalize(*w, {101})), before);
    state->options.fitToWindow = false;
    w->Refit();
    w->ImageCommand(CM_VIEW_FLIP);
    QCOMPARE(Pixels(Equalize(*w, {103})), before);
    QCOMPARE(prompt.Messages().size(), 2u);
    QCOMPARE(prompt.Messages()[0].text, std::string(LoadText(TEXT_EQUALIZE_FIT_TO_WINDOW)));
    QCOMPARE(prompt.Messages()[1].text, std::string(LoadText(TEXT_EQUALIZE_FLIP_MIRROR)));
  }

  void insideAnMdiSubWindow() {
    bool allowed = true;
    context->resizeAllowed = [&allowed] { return allowed; };
    QMdiArea area;
    area.resize(900, 700);
    auto* w = new ImageWindow(Document(100, 60, 2, {10, 40, 90}), *context);
    QMdiSubWindow* sub = area.addSubWindow(w);
    area.show();
    sub->show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // A paint, and what it leads to.
    auto settle = [w] {
      w->grab();
      QTest::qWait(20);
    };
    settle();
    auto contentSize = [w] {
      const WindowSize c = w->View().CurrentLayout().content;
      return QSize(c.width, c.height);
    };
    QCOMPARE(w->OuterWidget(), sub);
    QCOMPARE(sub->size(), contentSize());
    // The caption and borders as measured at a paint, not the height assumed before it.
    QCOMPARE(contentSize().height(), w->View().CurrentLayout().imageRect.top + w->View().CurrentLayout().legendHeight +
                                         QFontMetrics(w->font()).averageCharWidth() + sub->height() -
                                         w->viewport()->height());

    // While it follows its content, a new size does not hold; while the frame arranges its
    // windows, it does.
    sub->resize(sub->width() + 50, sub->height() - 30);
    settle();
    QCOMPARE(sub->size(), contentSize());
    allowed = false;
    sub->resize(300, 200);
    settle();
    QCOMPARE(sub->size(), QSize(300, 200));
    allowed = true;

    // Maximised it fills the area; restored it goes back to its content.
    sub->showMaximized();
    settle();
    QVERIFY(sub->width() > contentSize().width());
    sub->showNormal();
    settle();
    QCOMPARE(sub->size(), contentSize());

    // Without Auto-resize a smaller window scrolls over its content.
    state->options.autoResize = false;
    sub->resize(250, 180);
    settle();
    QCOMPARE(sub->size(), QSize(250, 180));
    QCOMPARE(w->horizontalScrollBar()->maximum(), contentSize().width() - w->viewport()->width());
    QCOMPARE(w->verticalScrollBar()->maximum(),
             contentSize().height() - w->viewport()->height() - FRAME_HEIGHT_BEFORE_PAINT);
  }

  void fitToWindowFollowsTheClientArea() {
    state->options.fitToWindow = true;
    auto w = Show(Document(20, 10, 1, {30}));
    w->resize(500, 400);
    w->grab();
    const ImageLayout& l = w->View().CurrentLayout();
    const int c = QFontMetrics(w->font()).averageCharWidth();
    // As wide as the client area lets it be, at the image's 2 : 1.
    QCOMPARE(l.imageRect.right, w->viewport()->width() - c);
    QCOMPARE(l.ImageHeight(), l.ImageWidth() / 2);
    QVERIFY(l.imageRect.bottom <= w->viewport()->height() - c);
    QCOMPARE(w->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(w->verticalScrollBar()->maximum(), 0);
  }

  void wheelZoomsAboutThePointerAndTheMiddleButtonPans() {
    state->options.autoResize = 0;  // the window keeps its size and scrolls
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 40 * 30; ++i) pixels.push_back(static_cast<std::uint8_t>(10 + i % 200));
    auto w = Show(Document(40, 30, 1, pixels));
    w->resize(240, 150);
    w->grab();
    const AreaRect r = w->View().CurrentLayout().imageRect;
    const QPoint at(r.left + 13, r.top + 7);
    QWheelEvent wheel(QPointF(at), QPointF(w->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, 480), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->viewport(), &wheel);
    QCOMPARE(w->View().Zoom().Factor(), 6);
    // The pixel under the pointer is still under it, now a crisp 6 x 6 block.
    const PixelPoint scroll = w->ScrollPosition();
    QVERIFY(scroll.x > 0 && scroll.y > 0);
    QCOMPARE(w->View().BitmapPixelAt(at.x() + scroll.x, at.y() + scroll.y), (PixelPoint{13, 7}));
    const ImageLayout& zoomed = w->View().CurrentLayout();
    const Raster8 shown = ShownImage(w->View().Document(), zoomed.ImageWidth(), zoomed.ImageHeight(), false, false);
    QCOMPARE(shown.Width(), 240);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) QCOMPARE(shown.At(6 * 5 + x, 6 * 2 + y), w->View().Document().bitmap.At(5, 2));
    // The middle button drags the image along.
    QTest::mousePress(w->viewport(), Qt::MiddleButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 95), w->viewport()->mapToGlobal(QPointF(90, 95)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &move);
    QTest::mouseRelease(w->viewport(), Qt::MiddleButton, {}, QPoint(90, 95));
    QCOMPARE(w->ScrollPosition(), (PixelPoint{scroll.x + 10, scroll.y + 5}));
    QCOMPARE(w->View().Selection(), AreaRect());  // no selection was made on the way
  }

  void valueUnderTheMouseOfAnAsIsImage() {
    QVERIFY(!HvxIsError(OpenProgramDataset(*state, DataFile("coads").toUtf8().constData())));
    state->view.pseudocolorVariable = 0;  // SST
    state->view.latitudeVariable = 3;
    state->view.longitudeVariable = 4;
    state->view.magnification = 2;
    ImageServices services{prompt};
    auto document = RunImageRequest(*state, services);
    QVERIFY(document);
    auto w = Show(document);
    const AreaRect& r = w->View().CurrentLayout().imageRect;
    const QPoint cell(r.left + 2 * 11 + 1, r.top + 2 * 45 + 1);  // row 45, column 11
    const auto readout = w->ReadoutAt(cell);
    QVERIFY(readout);
    QCOMPARE(readout->row, 45);
    QCOMPARE(readout->column, 11);
    QVERIFY(QString::fromStdString(readout->value).startsWith(QStringLiteral("26.692")));
    const QString text = QString::fromStdString(readout->Text());
    QVERIFY2(text.startsWith(QStringLiteral("Row 45, column 11: 26.692")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(" Deg C  (latitude 1, longitude 43)")), qPrintable(text));

    QSignalSpy spy(w.get(), &ImageWindow::readoutChanged);
    QMouseEvent move(QEvent::MouseMove, QPointF(cell), w->viewport()->mapToGlobal(QPointF(cell)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &move);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), w->viewport()->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &away);
    QCOMPARE(spy.count(), 2);
    QVERIFY(spy.at(1).at(0).toString().isEmpty());
  }

  void saveAsBitmapReadByAnotherProgram_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow("bmp") << "image.bmp"
                         << "BMP3";
    QTest::newRow("png") << "image.PNG"
                         << "PNG";
  }
  void saveAsBitmapReadByAnotherProgram() {
    QFETCH(QString, name);
    QFETCH(QString, format);
    auto w = Show(Document(50, 30, 1, {10, 77, 200, 245}));
    const QString path = folder.filePath(name);
    QFile::remove(path);
    prompt.QueueFileName(path.toStdString());
    QVERIFY(w->ImageCommand(CM_SAVE_AS));
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(prompt.Messages()[0].caption, std::string("ZEPH"));
    QCOMPARE(prompt.Messages()[0].text, std::string("Image saved to bitmap file"));
    const FileNameRequest& asked = prompt.Records()[0].file;
    QCOMPARE(asked.caption, std::string("Save As Bitmap"));
    QCOMPARE(asked.pattern, std::string("*.bmp"));

    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h %z %r %k"), path});
    QVERIFY(identify.waitForFinished(20000));
    const QString out = QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
    const QSize client = w->viewport()->size();
    QVERIFY2(
        out.startsWith(QStringLiteral("%1 %2 %3 8 PseudoClass").arg(format).arg(client.width()).arg(client.height())),
        qPrintable(out));
    // The pixels are the window's device indices with the device palette.
    const QImage back(path);
    QCOMPARE(back.format(), QImage::Format_Indexed8);
    const Raster8 shown = w->ClientPixels(true);
    const AreaRect& r = w->View().CurrentLayout().imageRect;
    QCOMPARE(back.pixelIndex(r.left + 2, r.top), static_cast<int>(shown.At(r.left + 2, r.top)));
    QCOMPARE(back.pixelIndex(r.left + 2, r.top), 200);

    // The second save asks before it replaces; No leaves the file alone.
    prompt.QueueFileName(path.toStdString());
    prompt.QueueAnswer(ANSWER_NO);
    w->ImageCommand(CM_SAVE_AS);
    QCOMPARE(prompt.Messages().size(), 2u);
    QCOMPARE(prompt.Messages()[1].caption, std::string("ZEPH SaveAs"));
  }

  // A Globe map on coads, 200 x 200, made by Run.
  std::shared_ptr<ImageDocument> GlobeImage() {
    if (OpenProgramDataset(*state, DataFile("coads.hvx").toStdString().c_str()) != HVX_OK) return nullptr;
    ViewSettings& vs = state->view;
    vs.pseudocolorVariable = FindChoice(state->lists.pseudocolor, "SST");
    vs.latitudeVariable = FindChoice(state->lists.latitude, "LAT");
    vs.longitudeVariable = FindChoice(state->lists.longitude, "LON");
    vs.renderingStyle = STYLE_GLOBE_WARP;
    vs.mapWidth = 200;
    vs.mapHeight = 200;
    ImageServices services{prompt};
    return RunImageRequest(*state, services);
  }

  // The map Run makes for a view of the program's other settings.
  Raster8 RunAt(const MapViewpoint& v) {
    ViewSettings& vs = state->view;
    const ViewSettings kept = vs;
    vs.centerLatitude = v.centerLatitude;
    vs.centerLongitude = v.centerLongitude;
    vs.scale = v.scale;
    ImageServices services{prompt};
    const std::shared_ptr<ImageDocument> made = RunImageRequest(*state, services);
    vs = kept;
    return made ? made->bitmap : Raster8();
  }

  static void RightDrag(QWidget* target, QPoint from, QPoint to) {
    QTest::mousePress(target, Qt::RightButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      const QPointF at = from + (to - from) * step / 4;
      QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
    }
    QTest::mouseRelease(target, Qt::RightButton, {}, to);
  }

  void globeTurnsUnderTheRightButtonAndShowsTheExactMap() {
    const std::shared_ptr<ImageDocument> made = GlobeImage();
    QVERIFY(made);
    auto w = Show(made);
    QSignalSpy status(w.get(), &ImageWindow::viewStatusChanged);
    QVERIFY(w->GlobeView());
    const AreaRect r = w->View().CurrentLayout().imageRect;
    const QPoint from(r.left + 100, r.top + 100), to(r.left + 140, r.top + 70);
    RightDrag(w->viewport(), from, to);
    QTRY_VERIFY_WITH_TIMEOUT(w->LiveViewSettled(), 10000);
    // The place that was under the pointer is under it now.
    const MapViewpoint v = w->GlobeView()->Current();
    const std::optional<GeoPoint> place = PlaceOnMap(made->projection, 200, 200, {100.0, 100.0});
    QVERIFY(place);
    const std::optional<MapPosition> now = PositionOnMap(w->View().Document().projection, 200, 200, *place);
    QVERIFY(now);
    QVERIFY(std::fabs(now->x - 140.0) < 1e-6 && std::fabs(now->y - 70.0) < 1e-6);
    // The map is the one Run makes for that view, and the status bar names the view.
    QCOMPARE(Pixels(w->View().Document().bitmap), Pixels(RunAt(v)));
    QCOMPARE(w->View().Document().settings.centerLatitude, v.centerLatitude);
    QVERIFY(!status.isEmpty());
    QVERIFY(status.last().at(0).toString().startsWith(QStringLiteral("View centre ")));
    QCOMPARE(w->ViewStatusText(), status.last().at(0).toString());
    // The program's settings did not move.
    QCOMPARE(state->view.centerLatitude, 38.0);

    // The wheel zooms about the pointer, Ctrl+0 goes back to the image's view.
    QWheelEvent wheel(QPointF(to), QPointF(w->viewport()->mapToGlobal(to)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->viewport(), &wheel);
    QCOMPARE(w->GlobeView()->Current().scale, ZOOM_STEP * ZOOM_STEP);
    QTRY_VERIFY_WITH_TIMEOUT(w->LiveViewSettled(), 10000);
    QCOMPARE(Pixels(w->View().Document().bitmap), Pixels(RunAt(w->GlobeView()->Current())));
    QTest::keyClick(w.get(), Qt::Key_0, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->LiveViewSettled(), 10000);
    QCOMPARE(Pixels(w->View().Document().bitmap), Pixels(made->bitmap));
    QCOMPARE(w->ViewStatusText(), QString());
    QTest::keyClick(w.get(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w->GlobeView()->Current().centerLongitude, -68.0);

    // A right click without a move opens the context menu, with "Use this view" and what
    // others add.
    bool added = false;
    connect(w.get(), &ImageWindow::contextMenuAboutToShow, this, [&added](QMenu* menu, QPoint) {
      menu->addAction(QStringLiteral("Plot here"));
      added = true;
    });
    QStringList items;
    QTimer::singleShot(QApplication::doubleClickInterval() + 300, this, [&items] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) items << a->text();
        menu->findChild<QAction*>(QStringLiteral("useThisView"));
        for (QAction* a : menu->actions())
          if (a->objectName() == QStringLiteral("useThisView")) a->trigger();
        menu->close();
      }
    });
    QTest::mouseClick(w->viewport(), Qt::RightButton, {}, from);
    QTRY_VERIFY_WITH_TIMEOUT(!items.isEmpty(), 5000);
    QVERIFY(added);
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.at(0), QStringLiteral("&Use this view"));
    QCOMPARE(items.at(2), QStringLiteral("Plot this point"));
    QCOMPARE(items.at(3), QStringLiteral("Plot here"));  // added by a listener
    QCOMPARE(state->view.centerLongitude, -68.0);
    QCOMPARE(prompt.LogLines().back(), std::string("Use this view: centre 38.00, -68.00 scale 1"));

    // A right double-click centres the map on the place under the pointer (and opens no
    // menu).
    const MapProjection before = w->View().Document().projection;
    const std::optional<GeoPoint> there = PlaceOnMap(before, 200, 200, {150.0, 60.0});
    QVERIFY(there);
    const QPoint at(r.left + 150, r.top + 60);
    QTest::mouseClick(w->viewport(), Qt::RightButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), w->viewport()->mapToGlobal(QPointF(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &twice);
    QTest::mouseRelease(w->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(w->LiveViewSettled(), 10000);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(std::fabs(w->GlobeView()->Current().centerLatitude - there->latitude) < 1e-9);
    QVERIFY(std::fabs(w->GlobeView()->Current().centerLongitude - there->longitude) < 1e-9);

    // A crop of the map is no map: the right button no longer turns it.
    QTRY_VERIFY_WITH_TIMEOUT(w->LiveViewSettled(), 10000);
    w->View().SetSelection({r.left + 20, r.top + 20, r.left + 120, r.top + 90});
    QVERIFY(w->ImageCommand(CM_CROP));
    QVERIFY(!w->GlobeView());
    const std::vector<std::uint8_t> cropped = Pixels(w->View().Document().bitmap);
    const AreaRect c = w->View().CurrentLayout().imageRect;
    RightDrag(w->viewport(), QPoint(c.left + 50, c.top + 30), QPoint(c.left + 80, c.top + 10));
    QTest::qWait(300);
    QCOMPARE(Pixels(w->View().Document().bitmap), cropped);
  }

  void printToPdf() {
    auto w = Show(Document(50, 30, 1, {10, 77, 200, 245}));
    const QString pdf = folder.filePath(QStringLiteral("print.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    context->printer = &printer;
    for (std::int16_t area : {PRINT_CLIENT_AREA, PRINT_WHOLE_WINDOW}) {
      QFile::remove(pdf);
      context->print.area = area;
      QVERIFY(w->ImageCommand(CM_PRINT));
      QFile file(pdf);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY(file.size() > 1000);
      QCOMPARE(file.read(5), QByteArray("%PDF-"));
    }
    QCOMPARE(dialogsRun, 2);
    QVERIFY(prompt.Messages().empty());
    QCOMPARE(printer.docName(), QStringLiteral("SST-1-asis"));
  }

  // With no printer installed, Print offers a PDF file instead, and says why when the file
  // cannot be written.
  void printWithoutAPrinterOffersAPdfFile() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    auto w = Show(Document(50, 30, 1, {10, 77, 200, 245}));
    context->printer = nullptr;
    const QString pdf = folder.filePath(QStringLiteral("offered.pdf"));
    prompt.QueueAnswer(ANSWER_YES);
    prompt.QueueFileName(pdf.toStdString());
    QVERIFY(w->ImageCommand(CM_PRINT));
    QCOMPARE(prompt.Messages().size(), 1u);
    QCOMPARE(prompt.Messages()[0].text,
             std::string("No printer is installed.\nPrint the image into a PDF file instead?"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));

    const std::string nowhere = folder.filePath(QStringLiteral("no/such/folder/x.pdf")).toStdString();
    prompt.Clear();
    prompt.QueueAnswer(ANSWER_YES);
    prompt.QueueFileName(nowhere);
    QVERIFY(w->ImageCommand(CM_PRINT));
    QCOMPARE(prompt.Messages().size(), 2u);
    QCOMPARE(prompt.Messages()[1].text, "Error printing image\nThe file " + nowhere + " could not be written.");

    prompt.Clear();  // declined: nothing printed, nothing said
    prompt.QueueAnswer(ANSWER_NO);
    QVERIFY(w->ImageCommand(CM_PRINT));
    QCOMPARE(prompt.Messages().size(), 1u);
  }
};

QTEST_MAIN(ImageWindowTest)
#include "image_window_test.moc"
