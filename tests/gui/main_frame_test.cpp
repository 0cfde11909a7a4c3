// The main frame over a program with a recording prompt: start-up states, each command's
// effect on the program's state, the menu's check marks and gray states, Open of the real
// data files, failed opens, Run and its image windows, the remembered folders of ZEPH.INI,
// ZEPH.LOG and the status log window.
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/folder_settings.h"
#include "app/menu_states.h"
#include "app/program_path.h"
#include "app/shipped_palettes.h"
#include "gui/dialog_controls.h"
#include "gui/image_window.h"
#include "gui/indexed_image.h"
#include "gui/main_frame.h"
#include "gui/menu_bar.h"
#include "gui/palette_editor.h"
#include "gui/program.h"
#include "gui/status_log_window.h"
#include "gui/variable_list_dialog.h"
#include "palette/device_palette.h"
#include "palette/image_palette.h"
#include "program_harness.h"
#include "report/recording_prompt.h"
#include "report/string_table.h"

namespace {

// Joins the ZEPH_TEST_DATA folder and a file name with "/"; for example DataFile("coads.hvx")
// gives the data folder followed by "/coads.hvx".
std::string DataFile(const char* name) { return std::string(ZEPH_TEST_DATA) + "/" + name; }

// Reads the whole file into a string in binary mode, so "\r\n" pairs stay as they are for the
// byte-for-byte ZEPH.LOG comparison.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with exactly these bytes (binary, truncating), so an empty string leaves an
// empty file; the damaged-file rows rely on this.
void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Returns the menu's item texts in menu order, so a pop-up can be compared as a whole list,
// including "none" and "More...".
QStringList Texts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << a->text();
  return texts;
}

// The play panel as the frame sees it: records what it is told.
class PlayPanelSpy : public SettingsWindow {
 public:
  // Each notification is pushed as one entry, in order, so tests can compare the whole sequence,
  // for example {CHANGE_PSEUDOCOLOR, CHANGE_LATITUDE, CHANGE_LONGITUDE}.
  void OnChanged(ChangeKind kinds) override { changed.push_back(kinds); }
  void OnChoice(ChangeKind, std::int32_t) override {}
  // Counts the times the frame asks the panel to show itself; the play-panel command test expects
  // exactly one.
  void OnShowTool() override { ++shown; }
  void OnImageCommands(bool) override {}

  std::vector<ChangeKind> changed;
  int shown = 0;
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  // Watches the widget from construction on, so only paints after the counter is made are counted.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  // Returns false so the paint still reaches the widget; the filter only counts, it never blocks.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The map commands that must be grayed and enabled together with the pop-ups in MAP_POPUPS;
// MapItemsEnabled checks both lists as one group.
constexpr int MAP_ITEMS[] = {CM_MAP_SIZE, CM_PROJECTION_VALUES};
constexpr MenuKey MAP_POPUPS[] = {MenuKey::Latitude, MenuKey::Longitude, MenuKey::ProjectionType,
                                  MenuKey::ViewParameters};

}  // namespace

// Begin, End, MakeProgram, Frame, State, Cmd, File, LogLines, prompt and program come from the
// privately inherited ProgramHarness; QObject is needed for the private slots QtTest runs.
class MainFrameTest : public QObject, private ProgramHarness {
  Q_OBJECT

 private:
  // Kept as a member so the same spy is registered again each time MakeSpiedProgram builds a new
  // program within one test.
  PlayPanelSpy panel;
  // What the dialogs the frame runs are answered with; unset: Cancel.
  std::function<void(QDialog&)> fillDialog;
  // Object names of the dialogs the frame ran, in order; only init clears it, so it keeps growing
  // across program rebuilds and cancelled dialogs within a test.
  std::vector<QString> dialogsRun;

  // Treats an unknown id as not enabled: Cmd is tested before it is dereferenced.
  bool Enabled(int id) { return Cmd(id) && Cmd(id)->isEnabled(); }
  bool Checked(int id) { return Cmd(id) && Cmd(id)->isChecked(); }
  // A missing action fails the test with its id as the message; QVERIFY2 returns from this helper
  // only, so nothing is triggered.
  void Choose(int id) {
    QAction* action = Cmd(id);
    QVERIFY2(action, qPrintable(QString::number(id)));
    // trigger runs the command's handler at once, so the checks after Choose see its effects.
    action->trigger();
  }
  // True only when every map command and every map pop-up is enabled; a mix warns and counts as
  // not enabled.
  bool MapItemsEnabled() {
    bool all = true;
    bool any = false;
    for (int id : MAP_ITEMS) {
      all = all && Enabled(id);
      any = any || Enabled(id);
    }
    for (MenuKey key : MAP_POPUPS) {
      // A pop-up's gray state lives on its menuAction, the item that opens it in the parent menu.
      const bool on = MenuOf(&Frame(), key)->menuAction()->isEnabled();
      all = all && on;
      any = any || on;
    }
    if (all != any) qWarning("map items disagree");
    return all;
  }
  // Counts the enabled ids: all on gives true, none on gives false, a mix warns and gives false;
  // for three ids with two on, on is 2, the warning fires and the result is false.
  bool GroupEnabled(std::span<const int> ids) {
    int on = 0;
    for (int id : ids) on += Enabled(id) ? 1 : 0;
    if (on != 0 && on != static_cast<int>(ids.size())) qWarning("group disagrees");
    return on == static_cast<int>(ids.size());
  }
  // The program with the spy as its play panel, and the dialogs the frame runs answered by
  // fillDialog.
  void MakeSpiedProgram() {
    // Cleared before the new program is made, so the new program's start-up notifications are all
    // the spy holds.
    panel.changed.clear();
    // A new program reads ZEPH.INI again, which the start-up and remembered-folder tests rely on.
    MakeProgram();
    // Registered under WINDOW_PLAY_PANEL, so the frame's change notifications and show requests
    // reach the spy.
    program->Windows().Register(WINDOW_PLAY_PANEL, &panel);
    // Each dialog's name is recorded first. Without fillDialog the dialog is rejected without
    // being shown. Otherwise it is preset to Rejected, so a fill that neither accepts nor rejects
    // counts as Cancel, and the result fillDialog leaves is returned.
    Frame().SetDialogRunner([this](QDialog& d) {
      dialogsRun.push_back(d.objectName());
      if (!fillDialog) return int(QDialog::Rejected);
      d.setResult(QDialog::Rejected);
      fillDialog(d);
      return d.result();
    });
  }
  // The image window's client area as it is shown now, through the device palette.
  QImage Shown(ImageWindow* window) {
    // Maps the client area's palette indices through the device palette current at call time, so a
    // palette change shows on the next call.
    return DeviceIndexedImage(window->ClientPixels(false), State().palette.Device());
  }
  // Opens a file through File > Open, answering the file dialog with path.
  void OpenThroughMenu(const std::string& path) {
    // The answer must be queued before Choose, because the Open command asks the prompt for its
    // file name while it runs.
    prompt->QueueFileName(path);
    Choose(CM_OPEN);
  }
  // The latest file dialog's request.
  FileNameRequest LastFileRequest() const {
    // Walks the records from newest to oldest, so the latest file-name request wins; with none, a
    // default-constructed request is returned.
    for (auto it = prompt->Records().rbegin(); it != prompt->Records().rend(); ++it)
      if (it->kind == PromptRecord::Kind::FileName) return it->file;
    return {};
  }

 private slots:
  // Runs before each test: a fresh harness, dialogs cancelled by default, an empty dialog record,
  // and a program with the spy panel.
  void init() {
    Begin();
    fillDialog = nullptr;
    dialogsRun.clear();
    MakeSpiedProgram();
  }
  // Runs after each test so the next init starts from a new harness.
  void cleanup() { End(); }

  void startsWithTheStatesOfItsSetUp() {
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH"));
    QVERIFY(!GroupEnabled(ImageCommandIds()));
    QVERIFY(!GroupEnabled(FileCommandIds()));
    QVERIFY(!MapItemsEnabled());
    // The radio and check items that are marked at start-up; each failure names its command id.
    for (int id : {CM_PSEUDOCOLOR_NONE, CM_LATITUDE_NONE, CM_LONGITUDE_NONE, CM_MAGNIFICATION_1, CM_STYLE_AS_IS,
                   CM_PROJECTION_ORTHOGRAPHIC, CM_DRAW_DIMENSIONS, CM_AUTO_RESIZE, CM_USE_DEFAULT_RANGE})
      QVERIFY2(Checked(id), qPrintable(QString::number(id)));
    for (int id : {CM_FIT_TO_WINDOW, CM_COASTLINES, CM_FIDUCIAL_LINES, CM_STYLE_GLOBE_WARP, CM_PROJECTION_AZIMUTHAL,
                   CM_MAGNIFICATION_2})
      QVERIFY2(!Checked(id), qPrintable(QString::number(id)));
    // These three commands work with no file and no image, so they are enabled from the start.
    QVERIFY(Enabled(CM_OPEN) && Enabled(CM_RUN) && Enabled(CM_PLAY_PANEL));
    QVERIFY(Frame().LogWindow()->isHidden());
    QCOMPARE(Frame().LogWindow()->windowTitle(), QStringLiteral("ZEPH Status Log"));
  }

  void startUpTakesDrawDimensionsAndTheDefaultPaletteFromZephIni() {
    // A palette whose first colour is not the grey ramp's black.
    ImagePalette inverted;
    RecordingPrompt quiet;
    inverted.InvertColors(quiet);
    QVERIFY(inverted.SavePaletteFile(quiet, File("inverted.pal")));
    // Written before the program is rebuilt, so the next start reads DrawDims and the default
    // palette from it.
    ProfileFile ini(File("ZEPH.INI"));
    ini.WriteString("View", "DrawDims", "0");
    ini.WriteString("Palette", "Default", File("inverted.pal"));
    MakeSpiedProgram();
    QVERIFY(!Checked(CM_DRAW_DIMENSIONS));
    QCOMPARE(State().options.drawDimensions, false);
    QCOMPARE(State().palette.Entries()[0].red, inverted.Entries()[0].red);
    QVERIFY(State().palette.Entries()[0].red != 0);
    // Loading the default palette at start-up adds no status log line.
    QVERIFY(LogLines().empty());  // the default palette loads silently

    // A palette that cannot be read leaves the grey ramp, silently.
    ini.WriteString("Palette", "Default", File("missing.pal"));
    MakeSpiedProgram();
    QCOMPARE(State().palette.Entries()[0].red, 0);
    QVERIFY(prompt->Messages().empty());
  }

  void withoutADefaultTheShippedPaletteIsLoadedAndPalettesListsThemAll() {
    // The shipped palettes beside the program.
    QDir().mkpath(File("palettes").c_str());
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/palettes"));
    const QStringList files = shipped.entryList({QStringLiteral("*.pal")}, QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("viridis.pal")));
    for (const QString& f : files)
      QVERIFY(QFile::copy(shipped.filePath(f), QString::fromStdString(File("palettes") + "/" + f.toStdString())));
    // With no default in ZEPH.INI, the start-up loads viridis; its entry 0 is compared channel by
    // channel.
    MakeSpiedProgram();
    ImagePalette viridis;
    QVERIFY(viridis.LoadPaletteFile(nullptr, File("palettes/viridis.pal")));
    QCOMPARE(State().palette.Entries()[0].red, viridis.Entries()[0].red);
    QCOMPARE(State().palette.Entries()[0].blue, viridis.Entries()[0].blue);
    QVERIFY(LogLines().empty());

    QMenu* menu = MenuOf(&Frame(), MenuKey::Palettes);
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
      QCOMPARE(menu->actions()[i]->text() + QStringLiteral(".pal"), files[i]);
    const qsizetype magma = files.indexOf(QStringLiteral("magma.pal"));
    QVERIFY(magma >= 0);
    // The shipped-palette commands are numbered by list position: if magma sorts third, its
    // command is CM_SHIPPED_PALETTE + 2.
    Choose(CM_SHIPPED_PALETTE + static_cast<int>(magma));
    ImagePalette expected;
    QVERIFY(expected.LoadPaletteFile(nullptr, File("palettes/magma.pal")));
    QCOMPARE(State().palette.Entries()[100].green, expected.Entries()[100].green);
    // A palette loaded by command is logged, unlike the start-up default.
    QCOMPARE(LogLines().back(), "Load palette: " + File("palettes/magma.pal") + " - successful");
    Choose(CM_GREY_SCALE);  // the grey ramp is still one command away
    QCOMPARE(State().palette.Entries()[0].red, 0);
  }

  void maskFillIsOnByDefaultKeptInZephIniAndTakenByTheNextRun() {
    // Missing values show as missing from the first start on.
    QVERIFY(Checked(CM_MASK_FILL));
    // With SST chosen, the first Run draws with the fill mask on and makes the first image window.
    OpenThroughMenu(DataFile("coads.hvx"));
    Choose(CM_PSEUDOCOLOR_NONE + 1);  // SST: land is its fill value
    Choose(CM_RUN);
    // Switching the option off writes 0 to ZEPH.INI at once, before any restart.
    Choose(CM_MASK_FILL);
    QVERIFY(!Checked(CM_MASK_FILL));
    QCOMPARE(ProfileFile(File("ZEPH.INI")).GetInt("View", "MaskFill", -1), 0);
    // The second Run draws the same data without the mask, making a second window to compare
    // against.
    Choose(CM_RUN);
    const auto images = Frame().ImageWindows();
    QCOMPARE(images.size(), 2u);
    // The land changes colour; the sea stays.
    const Raster8& masked = images[0]->Document()->bitmap;
    const Raster8& plain = images[1]->Document()->bitmap;
    int differ = 0;
    // Every pixel that differs between the two runs must be the missing-value index in the masked
    // image.
    for (int y = 0; y < plain.Height(); ++y)
      for (int x = 0; x < plain.Width(); ++x) {
        differ += plain.At(x, y) != masked.At(x, y);
        if (plain.At(x, y) != masked.At(x, y)) QCOMPARE(masked.At(x, y), DEVICE_INDEX_MISSING);
      }
    // Between 1000 pixels and half the image differ, so the mask covers part of the map, not all
    // of it.
    QVERIFY(differ > 1000 && differ < plain.Width() * plain.Height() / 2);

    // The next start takes it from ZEPH.INI; switched on again, it is kept on.
    MakeSpiedProgram();
    QVERIFY(!Checked(CM_MASK_FILL));
    QCOMPARE(State().options.maskFill, false);
    Choose(CM_MASK_FILL);
    QCOMPARE(ProfileFile(File("ZEPH.INI")).GetInt("View", "MaskFill", -1), 1);
    MakeSpiedProgram();
    QVERIFY(Checked(CM_MASK_FILL));
  }

  void aGlobeStyleEnablesTheMapItemsAndAsIsGraysThem() {
    Choose(CM_STYLE_GLOBE_WARP);
    QCOMPARE(State().view.renderingStyle, STYLE_GLOBE_WARP);
    QVERIFY(MapItemsEnabled());
    QVERIFY(Checked(CM_STYLE_GLOBE_WARP));
    QVERIFY(!Checked(CM_STYLE_AS_IS));
    // The frame tells the panel exactly once, and keeps nothing pending for its own later
    // activation.
    QCOMPARE(panel.changed, std::vector<ChangeKind>{CHANGE_RENDERING_STYLE});
    QCOMPARE(Frame().Observer().Pending(), 0);

    // The same style again changes nothing and notifies nobody.
    Choose(CM_STYLE_GLOBE_WARP);
    QCOMPARE(panel.changed.size(), 1u);
    QCOMPARE(Frame().Observer().Pending(), 0);

    Choose(CM_STYLE_GLOBE_BILINEAR);
    QVERIFY(MapItemsEnabled());
    Choose(CM_STYLE_AS_IS);
    QVERIFY(!MapItemsEnabled());
    QVERIFY(Checked(CM_STYLE_AS_IS));
    // Three notifications: globe warp, globe bilinear and as-is.
    QCOMPARE(panel.changed.size(), 3u);

    // From the play panel: the frame does not tell it back.
    Frame().OnChoice(CHANGE_RENDERING_STYLE, STYLE_GLOBE_POINT);
    QVERIFY(MapItemsEnabled());
    QVERIFY(Checked(CM_STYLE_GLOBE_POINT));
    QCOMPARE(panel.changed.size(), 3u);
  }

  void eachChoiceAndOptionSetsTheStateAndTheMarks() {
    // One row per command: the state value it must leave, the ids that must then be marked and
    // unmarked, and what the panel must hear.
    struct Row {
      int command;
      std::function<int(const ProgramState&)> field;
      int value;
      std::vector<int> checked, unchecked;
      std::vector<ChangeKind> told;  // what the play panel hears
    };
    const auto mag = [](const ProgramState& s) { return int(s.view.magnification); };
    const auto proj = [](const ProgramState& s) { return int(s.view.projectionType); };
    const auto overlays = [](const ProgramState& s) { return int(s.options.overlays); };
    // The rows run in order, each starting from the state the last left: coastlines sets overlays
    // to 1, fiducial lines then makes 3, and coastlines again leaves 2. The repeated magnification
    // 3 row expects no notification, and the option toggles tell the panel nothing.
    const Row rows[] = {
        {CM_MAGNIFICATION_HALF, mag, 0, {1001}, {1002, 1003, 1004}, {CHANGE_MAGNIFICATION}},
        {CM_MAGNIFICATION_3, mag, 3, {1004}, {1001, 1002, 1003}, {CHANGE_MAGNIFICATION}},
        {CM_MAGNIFICATION_3, mag, 3, {1004}, {1001}, {}},
        {CM_PROJECTION_AZIMUTHAL, proj, 0, {155}, {156, 157}, {CHANGE_PROJECTION_TYPE}},
        {CM_PROJECTION_MOLLWEIDE, proj, 2, {157}, {155, 156}, {CHANGE_PROJECTION_TYPE}},
        {CM_COASTLINES, overlays, 1, {160}, {161}, {CHANGE_OVERLAYS}},
        {CM_FIDUCIAL_LINES, overlays, 3, {160, 161}, {}, {CHANGE_OVERLAYS}},
        {CM_COASTLINES, overlays, 2, {161}, {160}, {CHANGE_OVERLAYS}},
        {CM_DRAW_DIMENSIONS, [](const ProgramState& s) { return int(s.options.drawDimensions); }, 0, {}, {123}, {}},
        {CM_AUTO_RESIZE, [](const ProgramState& s) { return int(s.options.autoResize); }, 0, {}, {125}, {}},
        {CM_FIT_TO_WINDOW, [](const ProgramState& s) { return int(s.options.fitToWindow); }, 1, {127}, {}, {}},
        {CM_FIT_TO_WINDOW, [](const ProgramState& s) { return int(s.options.fitToWindow); }, 0, {}, {127}, {}},
        {CM_MASK_FILL, [](const ProgramState& s) { return int(s.options.maskFill); }, 0, {}, {CM_MASK_FILL}, {}},
        {CM_MASK_FILL, [](const ProgramState& s) { return int(s.options.maskFill); }, 1, {CM_MASK_FILL}, {}, {}},
    };
    // Clearing before each row limits the told check to that row's command.
    for (const Row& row : rows) {
      panel.changed.clear();
      Choose(row.command);
      // The command id labels every failure in the row.
      const QByteArray where = QByteArray::number(row.command);
      QVERIFY2(row.field(State()) == row.value, where);
      for (int id : row.checked) QVERIFY2(Checked(id), where + " " + QByteArray::number(id));
      for (int id : row.unchecked) QVERIFY2(!Checked(id), where + " " + QByteArray::number(id));
      QVERIFY2(panel.changed == row.told, where);
    }
  }

  void changesFromThePlayPanelShowWhenTheFrameGainsTheFocus() {
    // The play panel switched the coastlines on: the frame only records it ...
    State().options.overlays = OVERLAY_COASTLINES;
    // Only the overlays part stays pending; the map-size part leaves nothing for the frame to
    // redraw in its menu.
    Frame().OnChanged(CHANGE_OVERLAYS | CHANGE_MAP_SIZE);
    QVERIFY(!Checked(CM_COASTLINES));
    QCOMPARE(Frame().Observer().Pending(), CHANGE_OVERLAYS);
    // ... and shows it when it is activated.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&Frame(), &activate);
    QVERIFY(Checked(CM_COASTLINES));
    QCOMPARE(Frame().Observer().Pending(), 0);
  }

  // Each row lists a data file and its variables in file order; windsv1 is a version 1 file.
  void openingEachDataFileFillsTheSetupPopups_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("variables");
    QTest::newRow("coads") << "coads.hvx" << QStringList{"SST", "AIRT", "SLP", "LAT", "LON", "MONTH"};
    QTest::newRow("etopo60") << "etopo60.hvx" << QStringList{"ROSE", "LAT", "LON"};
    QTest::newRow("levitus") << "levitus.hvx" << QStringList{"TEMP", "LAT", "LON", "DEPTH"};
    QTest::newRow("winds") << "winds.hvx" << QStringList{"UWND", "VWND", "LAT", "LON", "EPOCH"};
    QTest::newRow("windsv1 (version 1)") << "windsv1.hvx" << QStringList{"UWND", "LAT", "LON", "MONTH"};
  }
  void openingEachDataFileFillsTheSetupPopups() {
    QFETCH(QString, file);
    QFETCH(QStringList, variables);
    const std::string path = DataFile(file.toUtf8().constData());
    OpenThroughMenu(path);

    // The title names the opened file's full path.
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH: ") + QString::fromStdString(path));
    QCOMPARE(LogLines().back(), "Load HVX: " + path + " - successful");
    QVERIFY(prompt->Messages().empty());
    QVERIFY(GroupEnabled(FileCommandIds()));
    QVERIFY(Checked(CM_USE_DEFAULT_RANGE));
    // An open sends the panel a single CHANGES_AFTER_OPEN notification.
    QCOMPARE(panel.changed, std::vector<ChangeKind>{CHANGES_AFTER_OPEN});
    // Each of the three pop-ups starts with "none", followed by every variable.
    const QStringList all = QStringList{"none"} + variables;
    for (MenuKey key : {MenuKey::Pseudocolor, MenuKey::Latitude, MenuKey::Longitude})
      QCOMPARE(Texts(MenuOf(&Frame(), key)), all);
    QVERIFY(Checked(CM_PSEUDOCOLOR_NONE));
    // Item ids are the "none" id plus one plus the variable's index, so CM_LONGITUDE_NONE + 1 is
    // the first variable.
    QCOMPARE(CommandAction(&Frame(), CM_LONGITUDE_NONE + 1)->text(), variables[0]);

    // The folder and pattern are remembered for the next Open.
    const FolderSettings data = ReadFolderSettings(program->Profile(), "*.x", SECTION_DATA);
    QCOMPARE(data.folder, std::string(ZEPH_TEST_DATA));
    QCOMPARE(data.pattern, std::string("*.hvx"));

    // "More..." ends each pop-up once the variables reach the menu limit.
    const int n = static_cast<int>(variables.size());
    State().lists.screenLineCount = n + 5;  // limit n + 1
    // Opening again rebuilds the pop-ups with the new limit.
    QVERIFY(Frame().OpenFile(path));
    QCOMPARE(Texts(MenuOf(&Frame(), MenuKey::Latitude)), all);
    State().lists.screenLineCount = n + 4;  // limit n
    QVERIFY(Frame().OpenFile(path));
    for (MenuKey key : {MenuKey::Pseudocolor, MenuKey::Latitude, MenuKey::Longitude})
      QCOMPARE(Texts(MenuOf(&Frame(), key)), all + QStringList{"More..."});
    State().lists.screenLineCount = n + 3;  // limit n - 1: the last variable has no item
    QVERIFY(Frame().OpenFile(path));
    QCOMPARE(Texts(MenuOf(&Frame(), MenuKey::Pseudocolor)), all.mid(0, n) + QStringList{"More..."});
    QVERIFY(Enabled(CM_PSEUDOCOLOR_MORE));
    // "More..." opens a list; it is a plain command, so it takes no check mark.
    QVERIFY(!Cmd(CM_PSEUDOCOLOR_MORE)->isCheckable());
  }

  void choosingAVariableChecksItsItemAndTellsThePlayPanel() {
    OpenThroughMenu(DataFile("coads.hvx"));
    panel.changed.clear();
    // Item 3 is variable index 2, the third variable (SLP).
    Choose(CM_PSEUDOCOLOR_NONE + 3);  // SLP
    QCOMPARE(State().view.pseudocolorVariable, 2);
    QVERIFY(Checked(CM_PSEUDOCOLOR_NONE + 3));
    QVERIFY(!Checked(CM_PSEUDOCOLOR_NONE));
    // Repeating the current choice sends nothing, which the three-entry notification list
    // confirms.
    Choose(CM_PSEUDOCOLOR_NONE + 3);  // again: nothing
    Choose(CM_LATITUDE_NONE + 4);     // LAT
    Choose(CM_LONGITUDE_NONE + 5);    // LON
    QCOMPARE(State().view.latitudeVariable, 3);
    QCOMPARE(State().view.longitudeVariable, 4);
    QCOMPARE(panel.changed, (std::vector<ChangeKind>{CHANGE_PSEUDOCOLOR, CHANGE_LATITUDE, CHANGE_LONGITUDE}));
    // "none" sets the variable back to -1.
    Choose(CM_PSEUDOCOLOR_NONE);
    QCOMPARE(State().view.pseudocolorVariable, -1);
    QVERIFY(Checked(CM_PSEUDOCOLOR_NONE));

    // A second file empties the pop-ups, fills them again and resets the choices.
    OpenThroughMenu(DataFile("etopo60.hvx"));
    QCOMPARE(Texts(MenuOf(&Frame(), MenuKey::Latitude)), (QStringList{"none", "ROSE", "LAT", "LON"}));
    QCOMPARE(State().view.latitudeVariable, -1);
    QVERIFY(Checked(CM_LATITUDE_NONE));

    // Close grays the file commands and leaves only "none".
    panel.changed.clear();
    // Closing sends CHANGES_AFTER_CLOSE, restores the plain title, grays the file commands and
    // invalidates the dataset handle.
    Choose(CM_CLOSE_FILE);
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH"));
    QVERIFY(!GroupEnabled(FileCommandIds()));
    QVERIFY(Checked(CM_USE_DEFAULT_RANGE));
    QCOMPARE(Texts(MenuOf(&Frame(), MenuKey::Pseudocolor)), QStringList{"none"});
    QCOMPARE(panel.changed, std::vector<ChangeKind>{CHANGES_AFTER_CLOSE});
    QVERIFY(!State().dataset.handleValid);
  }

  void moreChoosesFromTheWholeList() {
    // screenLineCount 6 leaves a limit of 2: two variables and then "More...".
    State().lists.screenLineCount = 6;  // limit 2
    OpenThroughMenu(DataFile("coads.hvx"));
    QCOMPARE(Texts(MenuOf(&Frame(), MenuKey::Longitude)), (QStringList{"none", "SST", "AIRT", "More..."}));
    QString caption;
    // Row 5 of list control 100 yields variable 4 (LON), so the list's rows sit one past the
    // variable indices.
    fillDialog = [&caption](QDialog& d) {
      caption = d.windowTitle();
      NumberedControl<QListWidget>(&d, 100)->setCurrentRow(5);  // LON
      d.accept();
    };
    panel.changed.clear();
    Choose(CM_LONGITUDE_MORE);
    // Only the variable dialog ran, and its caption names the pop-up.
    QCOMPARE(dialogsRun, std::vector<QString>{"Var_Dialog"});
    QCOMPARE(caption, QStringLiteral("Select HVX Longitude variable"));
    QCOMPARE(State().view.longitudeVariable, 4);
    QVERIFY(!Checked(CM_LONGITUDE_NONE));
    QCOMPARE(panel.changed, std::vector<ChangeKind>{CHANGE_LONGITUDE});
    // The same entry again changes nothing.
    Choose(CM_LONGITUDE_MORE);
    QCOMPARE(panel.changed.size(), 1u);
  }

  void aDamagedFileReportsTheLibraryStatus_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Three damaged inputs: text that is no HVX file, coads.hvx cut to its first 600 bytes, and an
    // empty file.
    QTest::newRow("not an HVX file") << QByteArray("this is no HVX file at all\n");
    const std::string coads = ReadFile(DataFile("coads.hvx"));
    QTest::newRow("cut after its first records") << QByteArray(coads.data(), 600);
    QTest::newRow("empty") << QByteArray();
  }
  void aDamagedFileReportsTheLibraryStatus() {
    QFETCH(QByteArray, bytes);
    // A good file is opened first, so the failed open must also clear the previous file's state.
    OpenThroughMenu(DataFile("coads.hvx"));
    const std::string bad = File("damaged.hvx");
    WriteFile(bad, bytes.toStdString());
    OpenThroughMenu(bad);

    // Exactly one error box appears, with the library's status as its text.
    QCOMPARE(prompt->Messages().size(), 1u);
    const PromptRecord box = prompt->Messages()[0];
    QCOMPARE(box.caption, std::string("ZEPH Error"));
    QCOMPARE(box.icon, PromptIcon::Stop);
    QVERIFY(!box.text.empty());
    const std::vector<std::string> lines = LogLines();
    // The log carries the box text under "HVX Error: ", followed by the failed load line.
    QCOMPARE(lines[lines.size() - 2], "HVX Error: " + box.text);
    QCOMPARE(lines.back(), "Load HVX: " + bad + " - failed");
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH"));
    QVERIFY(!GroupEnabled(FileCommandIds()));
    QCOMPARE(Texts(MenuOf(&Frame(), MenuKey::Pseudocolor)), QStringList{"none"});
    QVERIFY(!State().dataset.handleValid);
    // Nothing is left to run on.
    Choose(CM_RUN);
    QCOMPARE(prompt->Messages().back().text, std::string("You need to open a HVX first"));
  }

  void runWithoutAFileOrVariableSaysWhy() {
    // Run with no file shows the error box and logs the same text.
    Choose(CM_RUN);
    QCOMPARE(prompt->Messages().size(), 1u);
    QCOMPARE(prompt->Messages()[0].caption, std::string("ZEPH Error"));
    QCOMPARE(prompt->Messages()[0].text, std::string("You need to open a HVX first"));
    QCOMPARE(LogLines().back(), std::string("You need to open a HVX first"));

    OpenThroughMenu(DataFile("coads.hvx"));
    // With a file but the pseudocolor variable still "none", Run refuses with
    // TEXT_INVALID_PSEUDOCOLOR and makes no window, so the image commands stay gray.
    Choose(CM_RUN);
    QCOMPARE(prompt->Messages().size(), 2u);
    QCOMPARE(prompt->Messages()[1].text, std::string(LoadText(TEXT_INVALID_PSEUDOCOLOR)));
    QVERIFY(Frame().ImageWindows().empty());
    QVERIFY(!GroupEnabled(ImageCommandIds()));
  }

  void runShowsTheImageInAChildWindowThroughThePalette() {
    // The frame is shown and exposed so that the child windows get a layout and paint.
    Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
    OpenThroughMenu(DataFile("coads.hvx"));
    Choose(CM_PSEUDOCOLOR_NONE + 1);  // SST
    // Magnification 2 makes each bitmap pixel cover 2 by 2 screen pixels.
    Choose(CM_MAGNIFICATION_2);
    Choose(CM_RUN);
    QVERIFY(prompt->Messages().empty());
    QCOMPARE(Frame().ImageWindows().size(), 1u);
    QVERIFY(GroupEnabled(ImageCommandIds()));
    auto* window = dynamic_cast<ImageWindow*>(Frame().ImageWindows()[0]);
    QVERIFY(window);
    const ImageDocument& document = *window->Document();
    // The document title, the sub-window title and the Window menu item ("&1 " plus the title)
    // must agree.
    QCOMPARE(document.title, std::string("SST-1-asis"));
    QCOMPARE(Frame().SubWindowOf(window)->windowTitle(), QStringLiteral("SST-1-asis"));
    QAction* listed = Frame().findChild<QAction*>(QStringLiteral("window-1"));
    QVERIFY(listed);
    QCOMPARE(listed->text(), QStringLiteral("&1 SST-1-asis"));

    // Shown pixel for pixel through the device palette, at twice the bitmap's size.
    QImage shown = Shown(window);
    const AreaRect image = window->View().CurrentLayout().imageRect;
    // The image rectangle is twice the bitmap in each direction.
    QCOMPARE(image.right - image.left, 2 * document.bitmap.Width());
    QCOMPARE(image.bottom - image.top, 2 * document.bitmap.Height());
    QCOMPARE(shown.format(), QImage::Format_Indexed8);
    const DevicePalette device = State().palette.Device();
    for (const QPoint p : {QPoint(0, 0), QPoint(91, 47), QPoint(121, 63), QPoint(60, 30)}) {
      const QPoint at(image.left + p.x(), image.top + p.y());
      QVERIFY(shown.rect().contains(at));
      // Screen offsets are halved into bitmap coordinates: offset (91, 47) reads bitmap pixel (45,
      // 23).
      const int index = document.bitmap.At(p.x() / 2, p.y() / 2);
      QCOMPARE(shown.pixelIndex(at), index);
      const RgbColor c = device[static_cast<std::size_t>(index)];
      // The shown colour is the device palette's colour at that index.
      QCOMPARE(shown.pixel(at), qRgb(c.red, c.green, c.blue));
    }
    // A palette change shows at the next paint.
    const QPoint sea(image.left + 60, image.top + 30);
    const QRgb before = shown.pixel(sea);
    Choose(CM_NEGATIVE_COLORS);
    // Negative colours replace each channel c with 255 - c, so a channel of 30 shows as 225 after
    // the change.
    QCOMPARE(Shown(window).pixel(sea), qRgb(255 - qRed(before), 255 - qGreen(before), 255 - qBlue(before)));
    QCOMPARE(LogLines().back(), std::string("Negative Palette"));

    // A Globe image: the map size, rendered at once.
    Choose(CM_STYLE_GLOBE_WARP);
    // Latitude item 4 and longitude item 5 choose LAT (index 3) and LON (index 4).
    Choose(CM_LATITUDE_NONE + 4);
    Choose(CM_LONGITUDE_NONE + 5);
    Choose(CM_MAGNIFICATION_1);
    Choose(CM_RUN);
    QVERIFY(prompt->Messages().empty());
    QCOMPARE(Frame().ImageWindows().size(), 2u);
    auto* globe = dynamic_cast<ImageWindow*>(Frame().ImageWindows()[1]);
    QVERIFY(globe);
    const AreaRect map = globe->View().CurrentLayout().imageRect;
    // At magnification 1, a Globe image's rectangle follows the map size, 340 by 340 here, not the
    // data grid.
    QCOMPARE(QSize(map.right - map.left, map.bottom - map.top), QSize(340, 340));
    // Waits until the client area reaches below the map's top edge, so the corner pixel read next
    // lies inside it.
    QTRY_VERIFY(globe->ClientSize().height > map.top);
    // The map's top-left corner is off the globe and shows as the white device index.
    QCOMPARE(Shown(globe).pixelIndex(map.left, map.top), int(DEVICE_INDEX_WHITE));  // off the globe
    // The Window menu lists both; choosing one activates it.
    QCOMPARE(Frame().Area()->currentSubWindow(), Frame().SubWindowOf(globe));
    QVERIFY(Frame().findChild<QAction*>(QStringLiteral("window-2"))->isChecked());
    Frame().findChild<QAction*>(QStringLiteral("window-1"))->trigger();
    // Activation may arrive through the event loop, so the check retries.
    QTRY_COMPARE(Frame().Area()->currentSubWindow(), Frame().SubWindowOf(window));

    // The image windows' own keys take none of the menu's (Ctrl+W is this image's
    // coastlines); the frame's Ctrl+F4 closes them.
    QStringList menuKeys, windowKeys;
    // Actions named "cmd-" are the menu's commands; every other action's shortcuts count as the
    // image windows' keys.
    for (const QAction* a : Frame().findChildren<QAction*>()) {
      QStringList& keys = a->objectName().startsWith(QLatin1String("cmd-")) ? menuKeys : windowKeys;
      for (const QKeySequence& key : a->shortcuts()) keys << key.toString();
    }
    // No image-window key may repeat a menu key, and exactly one action holds Ctrl+F4.
    for (const QString& key : windowKeys) QVERIFY2(!menuKeys.contains(key), qPrintable(key));
    QCOMPARE(windowKeys.count(QStringLiteral("Ctrl+F4")), 1);

    // Closes the active window, which is the first one after the Window menu activated it, leaving
    // the globe window.
    Frame().findChild<QAction*>(QStringLiteral("closeImageWindow"))->trigger();
    QTRY_COMPARE(Frame().ImageWindows().size(), 1u);
    QCOMPARE(Frame().ImageWindows()[0], globe);
    Choose(CM_RUN);

    Choose(CM_TILE);
    // After Tile, AutoResizeAllowed still reports true.
    QVERIFY(Frame().AutoResizeAllowed());
    Choose(CM_CASCADE);
    Choose(CM_CLOSE_ALL);
    // Closing may finish through the event loop, so the count and the gray state are polled.
    QTRY_VERIFY(Frame().ImageWindows().empty());
    QTRY_VERIFY(!GroupEnabled(ImageCommandIds()));
    QVERIFY(!Frame().findChild<QAction*>(QStringLiteral("window-1")));
  }

  void thePaletteEditorHistogramAndReadoutReachTheImageWindows() {
    Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
    OpenThroughMenu(DataFile("coads.hvx"));
    Choose(CM_PSEUDOCOLOR_NONE + 1);  // SST
    Choose(CM_RUN);
    // Two runs give two image windows, so the editor's repaint can be checked on both.
    Choose(CM_RUN);
    QCOMPARE(Frame().ImageWindows().size(), 2u);
    auto* first = dynamic_cast<ImageWindow*>(Frame().ImageWindows()[0]);
    auto* second = dynamic_cast<ImageWindow*>(Frame().ImageWindows()[1]);
    QVERIFY(first && second);
    // Both windows must be visible before their viewports can receive paints.
    QTRY_VERIFY(first->isVisible() && second->isVisible());

    // Every change the editor applies repaints every image window; OK keeps it.
    PaintCounter firstPaints(first->viewport()), secondPaints(second->viewport());
    // Runs while the editor is open. It sets scroll bar 110 to 255 and bars 111 and 112 to 0, then
    // clicks button 202, which must repaint both viewports at least once more than before.
    fillDialog = [&](QDialog& d) {
      QVERIFY(dynamic_cast<PaletteEditorDialog*>(&d));
      const int before = firstPaints.paints + secondPaints.paints;
      for (int bar : {110, 111, 112}) NumberedControl<QScrollBar>(&d, bar)->setValue(bar == 110 ? 255 : 0);
      NumberedControl<QPushButton>(&d, 202)->click();
      QVERIFY(firstPaints.paints > 0 && secondPaints.paints > 0);
      QVERIFY(firstPaints.paints + secondPaints.paints >= before + 2);
      d.accept();
    };
    Choose(CM_EDIT_PALETTE);
    QCOMPARE(dialogsRun.back(), QStringLiteral("ChooseColor"));
    // After OK, entry 0 holds the edited colour, (255, 0, 0).
    const PaletteEntry& entry = State().palette.Entries()[0];
    QCOMPARE(entry.Color(), (RgbColor{255, 0, 0}));

    // The histogram of the active image.
    fillDialog = nullptr;
    Choose(CM_HISTOGRAM);
    QCOMPARE(dialogsRun.back(), QStringLiteral("HISTOGRAM"));

    // The value under the mouse shows on the status bar, and goes with the mouse.
    const AreaRect r = second->View().CurrentLayout().imageRect;
    // At magnification 1, a point 11 right and 45 down from the image's corner reads row 45,
    // column 11: rows follow y and columns follow x.
    const QPoint cell(r.left + 11, r.top + 45);
    QMouseEvent move(QEvent::MouseMove, QPointF(cell), second->viewport()->mapToGlobal(QPointF(cell)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(second->viewport(), &move);
    const QString shown = Frame().statusBar()->currentMessage();
    QVERIFY2(shown.startsWith(QStringLiteral("Row 45, column 11: ")), qPrintable(shown));
    // A move to (2, 2) of the viewport leaves the image, and the status bar is emptied.
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), second->viewport()->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(second->viewport(), &away);
    QVERIFY(Frame().statusBar()->currentMessage().isEmpty());
  }

  void aGlobeRunShowsItsProgressAndTheSpaceBarStopsIt() {
    Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
    OpenThroughMenu(DataFile("coads.hvx"));
    Choose(CM_PSEUDOCOLOR_NONE + 1);  // SST
    Choose(CM_STYLE_GLOBE_BILINEAR);
    Choose(CM_LATITUDE_NONE + 4);
    Choose(CM_LONGITUDE_NONE + 5);
    // The window shows the map while it is drawn: paints of an image window during the Run.
    struct ImagePaints : QObject {
      int count = 0;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->parent() &&
            watched->parent()->objectName() == QLatin1String("ImageWindow"))
          ++count;
        return false;
      }
    } paints;
    qApp->installEventFilter(&paints);
    // The space bar released while the map is drawn (it waits in the queue for the first
    // check) stops the drawing; the map drawn so far stays.
    QCoreApplication::postEvent(&Frame(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
    QCoreApplication::postEvent(&Frame(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, {}));
    // Run returns only after the drawing ends, here when it is stopped.
    Choose(CM_RUN);
    // Removed before the local filter object goes out of scope.
    qApp->removeEventFilter(&paints);
    QVERIFY(paints.count > 0);
    QCOMPARE(LogLines().back(), std::string("Drawing canceled by user"));
    // The stop beeps once and shows no message box; the window with the map drawn so far stays
    // open.
    QCOMPARE(prompt->BeepCount(), 1);
    QVERIFY(prompt->Messages().empty());
    QCOMPARE(Frame().ImageWindows().size(), 1u);
    // The bitmap is copied, so the second Run cannot change what it is compared against.
    const Raster8 stopped = Frame().ImageWindows()[0]->Document()->bitmap;

    // The program goes on as before: the next Run draws the whole map.
    Choose(CM_RUN);
    QCOMPARE(Frame().ImageWindows().size(), 2u);
    // The full Run is not stopped, so the beep count stays 1.
    QCOMPARE(prompt->BeepCount(), 1);
    const Raster8& whole = Frame().ImageWindows()[1]->Document()->bitmap;
    QCOMPARE(whole.Width(), stopped.Width());
    int differ = 0;
    for (int y = 0; y < whole.Height(); ++y)
      for (int x = 0; x < whole.Width(); ++x) differ += whole.At(x, y) != stopped.At(x, y);
    // More than 1000 pixels differ, so the stopped map was left unfinished.
    QVERIFY(differ > 1000);
    QVERIFY(GroupEnabled(ImageCommandIds()));
  }

  void theDialogsOfTheSetupAndColorsMenus() {
    // The map-size and projection-values commands are enabled only in a Globe style.
    Choose(CM_STYLE_GLOBE_WARP);  // the map items need a Globe style
    fillDialog = [](QDialog& d) {
      // Controls 100 and 101 take the map width and height.
      NumberedControl<QLineEdit>(&d, 100)->setText(QStringLiteral("500"));
      NumberedControl<QLineEdit>(&d, 101)->setText(QStringLiteral("420"));
      d.accept();
    };
    panel.changed.clear();
    Choose(CM_MAP_SIZE);
    QCOMPARE(State().view.mapWidth, 500);
    QCOMPARE(State().view.mapHeight, 420);
    QCOMPARE(panel.changed, std::vector<ChangeKind>{CHANGE_MAP_SIZE});

    fillDialog = [](QDialog& d) {
      // Controls 100, 101 and 102 take the centre latitude, centre longitude and scale.
      NumberedControl<QLineEdit>(&d, 100)->setText(QStringLiteral("-12.5"));
      NumberedControl<QLineEdit>(&d, 101)->setText(QStringLiteral("140"));
      NumberedControl<QLineEdit>(&d, 102)->setText(QStringLiteral("2"));
      d.accept();
    };
    panel.changed.clear();
    Choose(CM_PROJECTION_VALUES);
    QCOMPARE(State().view.centerLatitude, -12.5);
    QCOMPARE(State().view.centerLongitude, 140.0);
    QCOMPARE(State().view.scale, 2.0);
    QCOMPARE(panel.changed, std::vector<ChangeKind>{CHANGE_PROJECTION_VALUES});

    // Cancel changes nothing.
    fillDialog = nullptr;
    Choose(CM_MAP_SIZE);
    QCOMPARE(State().view.mapWidth, 500);

    // Range and Use default range need a file.
    OpenThroughMenu(DataFile("coads.hvx"));
    fillDialog = [](QDialog& d) {
      // The results show control 101 holds the minimum and control 100 the maximum.
      NumberedControl<QLineEdit>(&d, 101)->setText(QStringLiteral("-2"));
      NumberedControl<QLineEdit>(&d, 100)->setText(QStringLiteral("30"));
      d.accept();
    };
    Choose(CM_SCALE_RANGE);
    QCOMPARE(State().view.scaleMin, -2.0f);
    QCOMPARE(State().view.scaleMax, 30.0f);
    // Turns the default range off, clearing both the state and its check mark.
    Choose(CM_USE_DEFAULT_RANGE);
    QCOMPARE(State().view.useDefaultRange, false);
    QVERIFY(!Checked(CM_USE_DEFAULT_RANGE));

    // Adjust RGB: +100 % red saturates every red.
    fillDialog = [](QDialog& d) {
      // Control 100 takes the red percentage; entry 0 ends with red 255 and green 0.
      NumberedControl<QLineEdit>(&d, 100)->setText(QStringLiteral("100"));
      d.accept();
    };
    Choose(CM_ADJUST_RGB);
    QCOMPARE(State().palette.Entries()[0].red, 255);
    QCOMPARE(State().palette.Entries()[0].green, 0);

    // The About box only needs to be accepted.
    fillDialog = [](QDialog& d) { d.accept(); };
    Choose(CM_ABOUT);
    // The cancelled second Map_Dlg is still listed, because the runner records each dialog before
    // it looks at fillDialog.
    QCOMPARE(dialogsRun,
             (std::vector<QString>{"Map_Dlg", "Scale_Dlg", "Map_Dlg", "Range_Dlg", "AdjustRGB", "AboutBox"}));
  }

  void foldersAreRememberedInZephIni() {
    OpenThroughMenu(DataFile("winds.hvx"));
    FileNameRequest request = LastFileRequest();
    QCOMPARE(request.caption, std::string("Open HVX File"));
    // No folder is stored yet, so the first Open starts in "."; the pattern lists four data
    // extensions.
    QCOMPARE(request.folder, std::string("."));
    QCOMPARE(request.pattern, std::string("*.hvx *.nc *.cdf *.nc4"));
    QCOMPARE(request.defaultExtension, std::string(".hvx"));

    // Palettes: loading starts in the shipped palettes' folder, then remembers its folder;
    // writing starts there and stores nothing.
    QDir(dir->path()).mkdir(QStringLiteral("palettes"));
    const std::string palette = File("palettes/grey.PAL");
    // A palette file saved under the upper-case extension .PAL, loaded next through the menu.
    QVERIFY(State().palette.SavePaletteFile(program->Reporter(), palette));
    prompt->QueueFileName(palette);
    Choose(CM_LOAD_PALETTE);
    request = LastFileRequest();
    // Loading starts in the shipped palettes' folder derived from the program file.
    QCOMPARE(request.folder, ShippedPaletteFolder(State().programFile));
    QCOMPARE(request.caption, std::string("Load Color Map"));
    QCOMPARE(request.pattern, std::string("*.pal"));
    QCOMPARE(LogLines().back(), "Load palette: " + palette + " - successful");
    // The save is not checked; only its file request is.
    prompt->QueueFileName(File("other/saved.pal"));
    Choose(CM_WRITE_PALETTE);
    request = LastFileRequest();
    QCOMPARE(request.caption, std::string("Save Color Map"));
    QVERIFY(request.forSaving);
    // Saving starts in the folder the load remembered.
    QCOMPARE(request.folder, File("palettes"));
    QCOMPARE(request.pattern, std::string("*.PAL"));

    // A new run of the program reads them back.
    MakeSpiedProgram();
    // A nullopt answer cancels the file dialog, so only the request is recorded.
    prompt->QueueFileName(std::nullopt);
    Choose(CM_OPEN);
    request = LastFileRequest();
    // The new program starts Open in the data folder stored by the earlier Open of winds.hvx.
    QCOMPARE(request.folder, std::string(ZEPH_TEST_DATA));
    QCOMPARE(request.pattern, std::string("*.hvx *.nc *.cdf *.nc4"));
    prompt->QueueFileName(std::nullopt);
    Choose(CM_LOAD_PALETTE);
    // The load's folder was stored; the file ZEPH.INI must hold both sections and no trace of the
    // "other" folder the save used.
    QCOMPARE(LastFileRequest().folder, File("palettes"));
    const std::string ini = ReadFile(File("ZEPH.INI"));
    QVERIFY(ini.find("[Data]") != std::string::npos);
    QVERIFY(ini.find("[Palette]") != std::string::npos);
    QVERIFY(ini.find("other") == std::string::npos);
  }

  void writeLogPutsTheLogIntoZephLogByteForByte() {
    OpenThroughMenu(DataFile("levitus.hvx"));
    // Invert, then grey scale, then grey scale again, which adds no third line because the ramp is
    // already current.
    Choose(CM_INVERT_COLORS);
    Choose(CM_GREY_SCALE);
    Choose(CM_GREY_SCALE);  // the ramp is current: nothing
    // Log lines end in "\r\n"; the grey-scale line names 236 colours.
    const std::string text = State().log.Text();
    const std::string expected = "Load HVX: " + DataFile("levitus.hvx") +
                                 " - successful\r\nInvert Palette\r\nSet default grey-scale "
                                 "palette with 236 colors\r\n";
    QCOMPARE(text, expected);
    Choose(CM_WRITE_LOG);
    // ZEPH.LOG goes beside the program file, in place of its name: File("zeph") becomes
    // File("ZEPH.LOG").
    const std::string logFile = ProgramFilePath(File("zeph"), "ZEPH.LOG");
    QCOMPARE(logFile, File("ZEPH.LOG"));
    // The file holds the log text byte for byte, "\r\n" included.
    QCOMPARE(ReadFile(logFile), expected);
    QCOMPARE(LogLines().back(), "Write status log to '" + logFile + "'");

    // Clear log empties it, even while its window was never shown; an empty log is not written.
    Choose(CM_CLEAR_LOG);
    QVERIFY(State().log.Empty());
    QVERIFY(Frame().LogWindow()->Edit()->toPlainText().isEmpty());
    // Writing an empty log fails with a message box.
    Choose(CM_WRITE_LOG);
    QCOMPARE(prompt->Messages().back().text, std::string("Unable to write status log to file"));
  }

  void theStatusLogWindowShowsAndPurgesWhenFull() {
    // The command shows the window again after it was closed.
    Choose(CM_STATUS_LOG);
    QVERIFY(Frame().LogWindow()->isVisible());
    Frame().LogWindow()->close();
    QVERIFY(Frame().LogWindow()->isHidden());
    Choose(CM_STATUS_LOG);
    QVERIFY(Frame().LogWindow()->isVisible());

    // Each "Invert Palette\r\n" line is 16 characters, so 7 lines take 112 of 120 and the eighth
    // would reach 128, which triggers the question.
    State().log.SetCapacity(120);
    // The queued Yes answers the purge question.
    prompt->QueueAnswer(ANSWER_YES);
    for (int i = 0; i < 8; ++i) Choose(CM_INVERT_COLORS);  // 16 characters a line: 7 fit
    const std::vector<PromptRecord> asked = prompt->Messages();
    // The question is asked once, with one beep.
    QCOMPARE(asked.size(), 1u);
    QCOMPARE(asked[0].text, std::string("The status log buffer is full\nDo you want to purge the contents now?"));
    QCOMPARE(prompt->BeepCount(), 1);
    // Purged at the line that did not fit; the next line starts the empty log.
    Choose(CM_NEGATIVE_COLORS);
    // The purge also drops the line that did not fit: only the next line remains.
    QCOMPARE(State().log.Text(), std::string("Negative Palette\r\n"));
  }

  void thePlayPanelCommandReachesThePanel() {
    // The command asks the registered panel to show itself, once.
    Choose(CM_PLAY_PANEL);
    QCOMPARE(panel.shown, 1);
  }

  void closingTheFrameCallsItsClosedHandler() {
    ShowFrame();
    int closed = 0;
    // The handler counts calls; closing the frame must call it exactly once.
    Frame().SetClosedHandler([&closed] { ++closed; });
    Frame().close();
    QCOMPARE(closed, 1);
  }

  void theHelpWindowOpensClearOfTheMenuBar() {
    ShowFrame();
    // A small frame at the screen's top left: the help window has no room beside it.
    Frame().setGeometry(QRect(QPoint(0, 0), QSize(400, 300)));
    const QWidget* menus = Frame().menuWidget();
    // The menu bar's rectangle in screen coordinates, for comparing with the help window's frame.
    const QRect menuBar(menus->mapToGlobal(QPoint(0, 0)), menus->size());
    Choose(CM_HELP_CONTENTS);
    auto* help = Frame().findChild<QWidget*>(QStringLiteral("HelpWindow"));
    QVERIFY(help && help->isVisible());
    // The help window's frame, title bar included, must not overlap the menu bar.
    QVERIFY2(!help->frameGeometry().intersects(menuBar), "the help window covers the menu bar");
    help->close();
  }

  void aFileDroppedOnTheFrameOpensIt() {
    // The mime data lives on the heap for both events and is deleted only after the drop.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(DataFile("winds.hvx")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    // The frame must accept the drag, or no drop would follow.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // The drop opens the file at once: the title and the dataset are checked right after.
    QApplication::sendEvent(&Frame(), &drop);
    QCOMPARE(Frame().windowTitle(), QStringLiteral("ZEPH: ") + QString::fromStdString(DataFile("winds.hvx")));
    QVERIFY(State().dataset.ready);
    delete data;
  }
};

// Generates main, which runs each private slot as a test with init before it and cleanup after it.
QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
