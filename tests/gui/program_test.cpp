// The whole desktop program as it is put together: the main frame with the real image windows
// and play panel over one program state. Open and Run of every real data file in every style,
// pixel for pixel as zeph-render makes the same image; the play panel stepping through the
// records with a Run at each; the frame and the panel following each other.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/menu_states.h"
#include "app/play_panel_model.h"
#include "gui/dialog_controls.h"
#include "gui/image_window.h"
#include "gui/main_frame.h"
#include "gui/menu_bar.h"
#include "gui/play_panel.h"
#include "gui/play_panel_controls.h"
#include "gui/program.h"
#include "imaging/image_document.h"
#include "program_harness.h"
#include "report/recording_prompt.h"

namespace {

std::string DataFile(const QString& name) { return QStringLiteral(ZEPH_TEST_DATA "/%1").arg(name).toStdString(); }

// The styles as the menu and zeph-render name them.
struct Style {
  int command;
  const char* renderName;
};
constexpr Style STYLES[] = {{CM_STYLE_AS_IS, "asis"},
                            {CM_STYLE_GLOBE_POINT, "point"},
                            {CM_STYLE_GLOBE_WARP, "warp"},
                            {CM_STYLE_GLOBE_SMOOTHED, "smooth"},
                            {CM_STYLE_GLOBE_BILINEAR, "bilinear"}};

// The number of pixels two bitmaps of one size differ in.
int Differing(const Raster8& a, const Raster8& b) {
  int differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differ += a.At(x, y) != b.At(x, y);
  return differ;
}

}  // namespace

class ProgramTest : public QObject, private ProgramHarness {
  Q_OBJECT

 private:
  PlayPanel& Panel() { return *Frame().Panel(); }
  void Choose(int id) { ChooseEnabled(id); }
  // The menu item of a variable of the open file, by name.
  int VariableCommand(int none, const char* name) {
    const int index = FindChoice(State().lists.pseudocolor, name);
    return index < 0 ? -1 : none + 1 + index;
  }
  void Open(const std::string& path) {
    prompt->QueueFileName(path);
    Choose(CM_OPEN);
  }
  template <class Control>
  Control* PanelControl(int id) {
    Control* c = NumberedControl<Control>(&Panel(), id);
    if (!c) qFatal("no play panel control %d", id);
    return c;
  }
  // A user's choice from a play panel box's list.
  void ChooseInPanel(int id, int entry) {
    auto* box = PanelControl<QComboBox>(id);
    box->setCurrentIndex(entry);
    emit box->activated(entry);
  }
  std::string FirstMessage() const {
    const auto messages = prompt->Messages();
    return messages.empty() ? std::string() : messages.front().text;
  }
  std::shared_ptr<ImageDocument> LatestImage() {
    const std::vector<ImageChild*> windows = Frame().ImageWindows();
    return windows.empty() ? nullptr : windows.back()->Document();
  }

  // zeph-render's picture of the same choices, read back from its BMP file.
  QImage Render(const QStringList& args) {
    const QString out = dir->filePath(QStringLiteral("render.bmp"));
    QFile::remove(out);
    QProcess render;
    render.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zeph-render"),
                 args + QStringList{QStringLiteral("-o"), out});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
      qWarning("zeph-render: %s", render.readAllStandardError().constData());
    return QImage(out);
  }

 private slots:
  void init() {
    Begin();
    // The coastlines lie beside the program.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/COASTLINE.BIN"),
                        dir->filePath(QStringLiteral("COASTLINE.BIN"))));
    MakeProgram();
    ShowFrame();
  }
  void cleanup() { End(); }

  void everyStyleShowsWhatZephRenderMakes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("record");  // counted from 1
    QTest::newRow("coads") << "coads.hvx"
                           << "SST" << 1;
    QTest::newRow("etopo60") << "etopo60.hvx"
                             << "ROSE" << 1;
    QTest::newRow("levitus") << "levitus.hvx"
                             << "TEMP" << 3;
    QTest::newRow("winds") << "winds.hvx"
                           << "VWND" << 7;
    QTest::newRow("windsv1") << "windsv1.hvx"
                             << "UWND" << 12;
  }
  void everyStyleShowsWhatZephRenderMakes() {
    QFETCH(QString, file);
    QFETCH(QString, variable);
    QFETCH(int, record);
    const std::string path = DataFile(file);
    Open(path);
    QVERIFY(State().dataset.ready);
    const QByteArray name = variable.toLatin1();
    Choose(VariableCommand(CM_PSEUDOCOLOR_NONE, name.constData()));
    Choose(VariableCommand(CM_LATITUDE_NONE, "LAT"));
    Choose(VariableCommand(CM_LONGITUDE_NONE, "LON"));
    // The record from the play panel's scroll bar.
    Choose(CM_PLAY_PANEL);
    PanelControl<RecordScrollBar>(PP_RECORD_BAR)->setValue(record - 1);
    QCOMPARE(State().view.currentRecord, record - 1);

    for (const Style& style : STYLES) {
      Choose(style.command);
      Choose(CM_RUN);
      QVERIFY2(prompt->Messages().empty(), FirstMessage().c_str());
      const std::shared_ptr<ImageDocument> document = LatestImage();
      QVERIFY(document);
      const Raster8 shown = ComposeDisplayedImage(*document);
      const QImage expected =
          Render({QString::fromStdString(path), QStringLiteral("--var"), variable, QStringLiteral("--record"),
                  QString::number(record), QStringLiteral("--style"), QString::fromLatin1(style.renderName),
                  QStringLiteral("--lat"), QStringLiteral("LAT"), QStringLiteral("--lon"), QStringLiteral("LON")});
      QVERIFY2(!expected.isNull(), style.renderName);
      QCOMPARE(expected.format(), QImage::Format_Indexed8);
      QCOMPARE(QSize(shown.Width(), shown.Height()), expected.size());
      int differ = 0;
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) differ += shown.At(x, y) != expected.pixelIndex(x, y);
      QVERIFY2(differ == 0,
               qPrintable(QStringLiteral("%1: %2 pixels differ").arg(QLatin1String(style.renderName)).arg(differ)));
    }
    QCOMPARE(Frame().ImageWindows().size(), std::size(STYLES));
  }

  // zeph FILE --var ... : the choices are made as the menus make them, and the image Run
  // shows is zeph-render's for the same options; a choice that cannot be made runs nothing.
  void namedChoicesShowTheImageAtOnce() {
    const std::string path = DataFile("coads.hvx");
    Open(path);
    QVERIFY(!Frame().RunNamedChoices({"SST", "warp", "NOPE", "LON", 3}));
    QCOMPARE(prompt->Messages().size(), 1u);
    QCOMPARE(prompt->Messages()[0].text, path.substr(0, path.size() - 4) + " has no variable \"NOPE\"");
    QVERIFY(Frame().ImageWindows().empty());

    QVERIFY(Frame().RunNamedChoices({"SST", "warp", "LAT", "LON", 3}));
    QCOMPARE(Frame().ImageWindows().size(), 1u);
    QCOMPARE(State().view.renderingStyle, STYLE_GLOBE_WARP);
    QCOMPARE(State().view.currentRecord, 2);
    const Raster8 shown = ComposeDisplayedImage(*LatestImage());
    const QImage expected =
        Render({QString::fromStdString(path), QStringLiteral("--var"), QStringLiteral("SST"),
                QStringLiteral("--record"), QStringLiteral("3"), QStringLiteral("--style"), QStringLiteral("warp"),
                QStringLiteral("--lat"), QStringLiteral("LAT"), QStringLiteral("--lon"), QStringLiteral("LON")});
    QCOMPARE(QSize(shown.Width(), shown.Height()), expected.size());
    int differ = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) differ += shown.At(x, y) != expected.pixelIndex(x, y);
    QCOMPARE(differ, 0);
  }

  void thePlayPanelStepsThroughTheRecordsWithARunAtEach() {
    Open(DataFile(QStringLiteral("coads.hvx")));
    // Hidden until asked for.
    QVERIFY(Panel().isHidden());
    Choose(CM_PLAY_PANEL);
    QVERIFY(QTest::qWaitForWindowExposed(&Panel()));

    // The frame's choices show in the panel...
    Choose(VariableCommand(CM_PSEUDOCOLOR_NONE, "SST"));
    auto* variable = PanelControl<QComboBox>(PP_PSEUDOCOLOR);
    QCOMPARE(variable->currentText(), QStringLiteral("SST"));
    // ... and the panel's in the frame, each told once and not told back.
    auto* style = PanelControl<QComboBox>(PP_RENDERING_STYLE);
    QSignalSpy styleShown(style, &QComboBox::currentIndexChanged);
    ChooseInPanel(PP_RENDERING_STYLE, 2);
    QCOMPARE(State().view.renderingStyle, 2);
    QVERIFY(Cmd(CM_STYLE_GLOBE_WARP)->isChecked());
    QCOMPARE(styleShown.count(), 1);
    Choose(CM_STYLE_AS_IS);
    QCOMPARE(style->currentIndex(), 0);
    QCOMPARE(styleShown.count(), 2);

    // MONTH names the records.
    auto* labels = PanelControl<QComboBox>(PP_RECORD_LABEL_BOX);
    const int month = labels->findText(QStringLiteral("MONTH"));
    QVERIFY(month > 0);
    ChooseInPanel(PP_RECORD_LABEL_BOX, month);
    auto* bar = PanelControl<RecordScrollBar>(PP_RECORD_BAR);
    QCOMPARE(bar->maximum(), 11);
    for (int record = 0; record < 12; ++record) {
      bar->setValue(record);
      const QString label = QString::number(record + 1);
      QCOMPARE(PanelControl<QLabel>(PP_RECORD_LABEL)->text(), label);
      Choose(CM_RUN);
      const std::shared_ptr<ImageDocument> document = LatestImage();
      QVERIFY(document);
      QCOMPARE(document->settings.currentRecord, record);
      QVERIFY2(QString::fromStdString(document->annotation).contains(QStringLiteral("Observation: ") + label),
               document->annotation.c_str());
    }
    QCOMPARE(Frame().ImageWindows().size(), 12u);
    QVERIFY(prompt->Messages().empty());
    // January and July are different pictures.
    const auto windows = Frame().ImageWindows();
    QVERIFY(Differing(windows[0]->Document()->bitmap, windows[6]->Document()->bitmap) > 500);
    // Exit takes the panel with the frame.
    Choose(CM_EXIT);
    QVERIFY(Panel().isHidden());
    QVERIFY(Frame().isHidden());
  }

  void pageDownAndUpStepTheActiveImageThroughItsRecords() {
    Open(DataFile(QStringLiteral("coads.hvx")));
    Choose(VariableCommand(CM_PSEUDOCOLOR_NONE, "SST"));
    Choose(VariableCommand(CM_LATITUDE_NONE, "LAT"));
    Choose(VariableCommand(CM_LONGITUDE_NONE, "LON"));
    Choose(CM_STYLE_GLOBE_WARP);
    Choose(CM_COASTLINES);
    Choose(CM_PLAY_PANEL);
    auto* labels = PanelControl<QComboBox>(PP_RECORD_LABEL_BOX);
    ChooseInPanel(PP_RECORD_LABEL_BOX, labels->findText(QStringLiteral("MONTH")));
    PanelControl<RecordScrollBar>(PP_RECORD_BAR)->setValue(10);  // November
    Choose(CM_RUN);
    // The program's choices move on; the window keeps its own.
    Choose(CM_STYLE_AS_IS);
    Choose(VariableCommand(CM_PSEUDOCOLOR_NONE, "AIRT"));
    QCOMPARE(Frame().ImageWindows().size(), 1u);
    ImageChild* window = Frame().ImageWindows()[0];
    QMdiSubWindow* sub = Frame().SubWindowOf(window);
    const QPoint place = sub->pos();
    Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Frame()));
    const std::size_t logged = LogLines().size();

    auto expectRecord = [&](int record) {
      QCOMPARE(Frame().ImageWindows().size(), 1u);
      QCOMPARE(Frame().ImageWindows()[0], window);  // the same window, in its place
      QCOMPARE(sub->pos(), place);
      const std::shared_ptr<ImageDocument> document = window->Document();
      QCOMPARE(document->settings.currentRecord, record);
      QCOMPARE(document->settings.renderingStyle, std::int16_t(STYLE_GLOBE_WARP));
      QCOMPARE(document->title, std::string("SST-") + std::to_string(record + 1) + "-ORTH");
      QCOMPARE(sub->windowTitle(), QString::fromStdString(document->title));
      QCOMPARE(document->overlayFlags, std::uint16_t(OVERLAY_COASTLINES));
      QVERIFY(QString::fromStdString(document->annotation).contains(QStringLiteral("Observation: %1").arg(record + 1)));
      QCOMPARE(State().view.currentRecord, record);
      QCOMPARE(PanelControl<QLabel>(PP_RECORD_LABEL)->text(), QString::number(record + 1));
    };
    QTest::keyClick(Frame().Area(), Qt::Key_PageDown);
    expectRecord(11);
    // The last record is as far as it goes: a beep, and the image stays.
    const auto december = window->Document();
    QTest::keyClick(Frame().Area(), Qt::Key_PageDown);
    QCOMPARE(window->Document(), december);
    QCOMPARE(prompt->BeepCount(), 1);
    for (int record = 10; record >= 0; --record) {
      QTest::keyClick(Frame().Area(), Qt::Key_PageUp);
      expectRecord(record);
    }
    QTest::keyClick(Frame().Area(), Qt::Key_PageUp);
    QCOMPARE(prompt->BeepCount(), 2);
    // Each step is made as a Run makes it: no message and nothing logged but what Run logs.
    QVERIFY(prompt->Messages().empty());
    QCOMPARE(LogLines().size(), logged);

    // The image is the one Run makes at that record in that style.
    Choose(CM_STYLE_GLOBE_WARP);
    Choose(VariableCommand(CM_PSEUDOCOLOR_NONE, "SST"));
    Choose(CM_RUN);
    QCOMPARE(Frame().ImageWindows().size(), 2u);
    QCOMPARE(Differing(Frame().ImageWindows()[0]->Document()->bitmap, Frame().ImageWindows()[1]->Document()->bitmap),
             0);
  }
  // Files that are not HVX files are named as what they are, not as a missing HVX file.
  void openSaysWhatAFileThatIsNoHvxFileIs() {
    struct Case {
      const char* name;
      QByteArray bytes;
      std::string says;
    };
    const Case cases[] = {
        {"random.nc", QByteArray("\x13\x37 not a data file at all, just bytes", 38),
         " is neither an HVX file nor a netCDF file"},
        {"damaged.nc", QByteArray("CDF\x01\xff\xff\xff\xff garbage", 17), " is a damaged netCDF file: "},
    };
    for (const Case& c : cases) {
      const QString file = dir->filePath(QString::fromLatin1(c.name));
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(c.bytes);
      out.close();
      prompt->Clear();
      Open(file.toStdString());
      QVERIFY(!State().dataset.ready);
      QCOMPARE(prompt->Messages().size(), 1u);
      const std::string text = prompt->Messages()[0].text;
      QVERIFY2(text.rfind(file.toStdString() + c.says, 0) == 0, text.c_str());
      QVERIFY2(text.find("NO_SUCH_HVX") == std::string::npos, text.c_str());
    }
  }

  void pageDownKeepsTheViewAGlobeWindowWasTurnedTo() {
    Open(DataFile(QStringLiteral("coads.hvx")));
    Choose(VariableCommand(CM_PSEUDOCOLOR_NONE, "SST"));
    Choose(VariableCommand(CM_LATITUDE_NONE, "LAT"));
    Choose(VariableCommand(CM_LONGITUDE_NONE, "LON"));
    Choose(CM_STYLE_GLOBE_WARP);
    Choose(CM_RUN);
    QCOMPARE(Frame().ImageWindows().size(), 1u);
    auto* window = dynamic_cast<ImageWindow*>(Frame().ImageWindows()[0]);
    QVERIFY(window);
    QVERIFY(window->ChangeGlobeView([](MapView& view) { return view.Turn(-20.0, 90.0); }, true));
    QTRY_VERIFY_WITH_TIMEOUT(window->LiveViewSettled(), 10000);
    Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(Frame().Area(), Qt::Key_PageDown);
    // The next record, seen from where the window was turned; the program's view stays.
    const std::shared_ptr<ImageDocument> next = window->Document();
    QCOMPARE(next->settings.currentRecord, 1);
    QCOMPARE(next->settings.centerLatitude, 18.0);
    QCOMPARE(next->settings.centerLongitude, 12.0);
    QCOMPARE(State().view.centerLongitude, -78.0);
    QVERIFY(window->GlobeView());
    QCOMPARE(window->GlobeView()->Made().centerLongitude, -78.0);
    QVERIFY(window->GlobeView()->Differs());
    QVERIFY(!window->ViewStatusText().isEmpty());
  }

  void openConvertsANetcdfFileOnceAndShowsIt() {
    const QString source = QStringLiteral("/usr/share/ferret-vis/data/coads_climatology.cdf");
    if (!QFile::exists(source)) QSKIP("no netCDF sample installed (scripts/setup installs it)");
    // Known by its content, whatever its name says.
    const QString copy = dir->filePath(QStringLiteral("climatology.dat"));
    QVERIFY(QFile::copy(source, copy));
    const QString cache = dir->filePath(QStringLiteral("cache"));
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    const std::string chosen = copy.toStdString();

    Open(chosen);
    QVERIFY2(prompt->Messages().empty(), FirstMessage().c_str());
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH: ") + copy);
    QVERIFY(State().dataset.ready);
    std::vector<std::string> lines = LogLines();
    QVERIFY(lines.size() >= 2);
    const std::string converted = "netCDF file " + chosen + " converted to ";
    const std::string& said = lines[lines.size() - 2];
    QVERIFY2(said.rfind(converted, 0) == 0, said.c_str());
    const std::string hvx = said.substr(converted.size());
    QVERIFY2(QString::fromStdString(hvx).startsWith(cache + QStringLiteral("/zeph/netcdf/")), hvx.c_str());
    QCOMPARE(lines.back(), "Load HVX: " + hvx + " - successful");
    // The play panel names the user's file, not its conversion.
    const std::string summary = FileSummary(State().dataset);
    QCOMPARE(summary.substr(0, summary.find('\n')), "netCDF: " + chosen);

    // Its variables run as those of any file.
    const int sst = VariableCommand(CM_PSEUDOCOLOR_NONE, "SST");
    QVERIFY(sst > CM_PSEUDOCOLOR_NONE);
    Choose(sst);
    Choose(CM_RUN);
    QVERIFY2(prompt->Messages().empty(), FirstMessage().c_str());
    QCOMPARE(Frame().ImageWindows().size(), 1u);

    // Opened again, the conversion is reused.
    Open(chosen);
    lines = LogLines();
    QCOMPARE(lines[lines.size() - 2], "netCDF file " + chosen + ": using its conversion " + hvx);
    QCOMPARE(lines.back(), "Load HVX: " + hvx + " - successful");
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH: ") + copy);
    qunsetenv("XDG_CACHE_HOME");
  }
};

QTEST_MAIN(ProgramTest)
#include "program_test.moc"
