// The play panel over a program state, with a stand-in for the main frame: its numbered
// controls, the record scroll bar on real and very long files, the record label, the style
// box and the map controls, the framed areas' dialogs, the overlay check boxes, and changes
// made while the panel was hidden shown when it comes back.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/program_state.h"
#include "gui/dialog_controls.h"
#include "gui/play_panel.h"
#include "gui/play_panel_controls.h"
#include "report/recording_prompt.h"

namespace {

// Builds the path of a test file from the ZEPH_TEST_DATA directory macro and the file name.
std::string DataFile(const char* name) { return std::string(ZEPH_TEST_DATA) + "/" + name; }

// The main frame as the panel sees it: records what it is told.
class FrameSpy : public SettingsWindow {
 public:
  // Each call is appended in order, so tests compare the exact sequence of change reports.
  void OnChanged(ChangeKind kinds) override { changed.push_back(kinds); }
  // Box choices arrive here as (kind, value) pairs, kept apart from the change reports in changed.
  void OnChoice(ChangeKind kind, std::int32_t value) override { choices.push_back({kind, value}); }
  // Image-command notices are ignored; no test looks at them.
  void OnImageCommands(bool) override {}

  std::vector<ChangeKind> changed;
  std::vector<std::pair<ChangeKind, std::int32_t>> choices;
};

using Choices = std::vector<std::pair<ChangeKind, std::int32_t>>;

}  // namespace

// Each test builds a fresh program state, a window registry holding the spy frame, a parent widget
// and the panel. The panel's dialogs run through fillDialog instead of being shown to a user.
class PlayPanelTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ProgramState> state;
  SettingsWindows windows;
  FrameSpy frame;
  RecordingPrompt prompt;
  // Parent of the panel; cleanup destroys the panel before this widget.
  std::unique_ptr<QWidget> frameWindow;  // the panel's parent, as the main frame is
  std::unique_ptr<PlayPanel> panel;
  // While it is null the dialog runner returns Rejected at once, which stands for the user
  // pressing Cancel.
  std::function<void(QDialog&)> fillDialog;  // unset: Cancel

  template <class Control>
  Control* Find(int id) {
    // qFatal aborts the whole run, not just one test, when a numbered control is missing.
    Control* c = NumberedControl<Control>(panel.get(), id);
    if (!c) qFatal("no control %d", id);
    return c;
  }
  QComboBox* Box(int id) { return Find<QComboBox>(id); }
  RecordScrollBar* Bar() { return Find<RecordScrollBar>(PP_RECORD_BAR); }
  QString Label(int id) { return Find<QLabel>(id)->text(); }
  // What a user's choice from a box's list does.
  void Choose(int id, int entry) {
    QComboBox* box = Box(id);
    box->setCurrentIndex(entry);
    emit box->activated(entry);
  }
  void Open(const char* name) {
    // QVERIFY here returns only from this helper, so a failed open still lets the calling test go
    // on.
    QVERIFY(!HvxIsError(OpenProgramDataset(*state, DataFile(name).c_str())));
    windows.Changed(WINDOW_PLAY_PANEL, CHANGES_AFTER_OPEN);  // as the frame does
  }
  void ShowPanel() {
    panel->OnShowTool();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
  }
  // Counts the enabled map controls. A mix of enabled and disabled triggers a warning and counts
  // as not enabled, so the result is true only when all of them agree on enabled.
  bool MapControlsEnabled() {
    int on = 0;
    for (int id : PLAY_PANEL_MAP_CONTROLS) on += Find<QWidget>(id)->isEnabled() ? 1 : 0;
    if (on != 0 && on != static_cast<int>(PLAY_PANEL_MAP_CONTROLS.size())) qWarning("map controls disagree");
    return on == static_cast<int>(PLAY_PANEL_MAP_CONTROLS.size());
  }

 private slots:
  void init() {
    state = std::make_unique<ProgramState>();
    // The registry is reset before the spy is registered again; frame is a member, so its address
    // stays the same from test to test.
    windows = SettingsWindows();
    frame = FrameSpy();
    fillDialog = nullptr;
    windows.Register(WINDOW_MAIN_FRAME, &frame);
    frameWindow = std::make_unique<QWidget>();
    panel = std::make_unique<PlayPanel>(*state, windows, prompt, frameWindow.get());
    panel->SetDialogRunner([this](QDialog& d) {
      if (!fillDialog) return int(QDialog::Rejected);
      // The result is preset to Rejected, so a filler that never accepts the dialog counts as a
      // cancel; the runner returns whatever result the filler leaves.
      d.setResult(QDialog::Rejected);
      fillDialog(d);
      return d.result();
    });
  }
  void cleanup() {
    // The panel goes first, before its parent widget, and any open dataset is closed before the
    // state it belongs to is freed.
    panel.reset();
    frameWindow.reset();
    if (state->dataset.handleValid) CloseProgramDataset(*state);
    state.reset();
  }

  void everyControlIsThereWithItsNumberKindAndTextLimit() {
    QCOMPARE(panel->objectName(), QStringLiteral("PlayPanel"));
    QCOMPARE(panel->windowTitle(), QStringLiteral("Play Panel"));
    QVERIFY(!panel->isModal());
    QVERIFY(panel->isHidden());
    QCOMPARE(windows.Registered(WINDOW_PLAY_PANEL), panel.get());

    // Pairs of control number and the "textLimit" property the box must carry.
    const std::pair<int, int> boxes[] = {{100, 13}, {101, 13}, {102, 13}, {103, 13}, {104, 4},
                                         {105, 25}, {108, 13}, {115, 25}, {116, 25}};
    for (const auto& [id, limit] : boxes) {
      QVERIFY2(!Box(id)->isEditable(), qPrintable(QString::number(id)));
      QCOMPARE(Box(id)->property("textLimit").toInt(), limit);
    }
    // Each lookup only checks that the label exists; Find aborts otherwise.
    for (int id : {109, 114, 117, 120, 121, 122, 123, 124}) Find<QLabel>(id);
    QCOMPARE(Label(125), QStringLiteral("Longitude"));
    QCOMPARE(Label(126), QStringLiteral("Latitude"));
    QCOMPARE(Label(127), QStringLiteral("Projection"));
    QCOMPARE(Find<QCheckBox>(106)->text(), QStringLiteral("Coastlines"));
    QCOMPARE(Find<QCheckBox>(107)->text(), QStringLiteral("Fiducial lines"));
    QCOMPARE(Find<QGroupBox>(112)->title(), QStringLiteral("Playground"));
    Find<FramedArea>(110);
    Find<FramedArea>(111);
    QCOMPARE(Bar()->orientation(), Qt::Horizontal);

    // Set-up: the fixed lists, "none" in the file's boxes, the start values, an idle bar.
    QCOMPARE(Box(105)->count(), 5);
    // Index 4 is the last of the five style entries.
    QCOMPARE(Box(105)->itemText(4), QStringLiteral("Global Bilinear"));
    QCOMPARE(Box(104)->currentText(), QStringLiteral("1"));
    QCOMPARE(Box(103)->currentText(), QStringLiteral("Orthographic"));
    for (int id : {100, 101, 102, 108, 115, 116}) {
      QCOMPARE(Box(id)->count(), 1);
      QCOMPARE(Box(id)->currentText(), QStringLiteral("none"));
    }
    QCOMPARE(Label(109), QStringLiteral(" No HVX currently open\n  Select Open... from File Menu"));
    QCOMPARE(Label(114), QStringLiteral("1"));
    QCOMPARE(Label(120), QStringLiteral("340"));
    QCOMPARE(Label(122), QStringLiteral(" 38.00"));
    QCOMPARE(Label(123), QStringLiteral("-78.00"));
    QCOMPARE(Label(124), QStringLiteral("  1.00"));
    QVERIFY(!Bar()->isEnabled());
    QVERIFY(!MapControlsEnabled());
    // A new panel has no changes waiting.
    QCOMPARE(panel->Observer().Pending(), 0);

    // Gone with the panel: the program no longer reaches it.
    panel.reset();
    QCOMPARE(windows.Registered(WINDOW_PLAY_PANEL), nullptr);
  }

  void theBarSpansTheRecordsAndIsDisabledForOne_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("maximum");
    // The bar's maximum is the record count minus one: 12 records give 11.
    QTest::newRow("coads, 12 months") << "coads.hvx" << 11;
    QTest::newRow("winds, 132 months") << "winds.hvx" << 131;
    QTest::newRow("etopo60, one record") << "etopo60.hvx" << 0;
  }
  void theBarSpansTheRecordsAndIsDisabledForOne() {
    QFETCH(QString, file);
    QFETCH(int, maximum);
    ShowPanel();
    Open(file.toUtf8().constData());
    QCOMPARE(Bar()->maximum(), maximum);
    QCOMPARE(Bar()->value(), 0);
    // Page step is maximum / 4 + 1: coads gives 11 / 4 + 1 = 3, winds 131 / 4 + 1 = 33, and
    // etopo60 0 / 4 + 1 = 1.
    QCOMPARE(Bar()->pageStep(), maximum / 4 + 1);
    QCOMPARE(Bar()->isEnabled(), maximum > 0);
    QVERIFY(Label(109).startsWith(QStringLiteral("HVX: ")));
    // The label reports maximum + 1 records and names the encoding by file: network for the etopo
    // file, host for the others.
    QVERIFY(Label(109).endsWith(QStringLiteral("Records ..... %1 (row major, with %2 encoding)")
                                    .arg(maximum + 1)
                                    .arg(file.startsWith("etopo") ? "network" : "host")));
  }

  void oneHundredThousandRecordsAreScaledOntoTheBar() {
    ShowPanel();
    state->dataset.lastRecord = 99999;  // as a file of one hundred thousand records opened
    // OnChanged is called directly, skipping the registry, with the record count set by hand and
    // no real file.
    panel->OnChanged(CHANGE_DATASET);
    // The record count is too large for the bar, so the range is capped at RECORD_BAR_LAST and
    // each bar position stands for several records.
    QCOMPARE(Bar()->maximum(), RECORD_BAR_LAST);
    QCOMPARE(Bar()->pageStep(), 8192);
    QVERIFY(Bar()->isEnabled());

    Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // position 1
    QCOMPARE(state->view.currentRecord, 3);
    // The label counts from 1, so record 3 shows as "4".
    QCOMPARE(Label(114), QStringLiteral("4"));
    Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(state->view.currentRecord, 99999);
    QCOMPARE(Label(114), QStringLiteral("100000"));
    // Each bar move reports one record change to the frame.
    QCOMPARE(frame.changed, (std::vector<ChangeKind>{CHANGE_RECORD, CHANGE_RECORD}));

    // Dragging chooses a record only when the slider is let go.
    Bar()->setSliderDown(true);
    Bar()->setSliderPosition(2);
    // While the slider is held down, moving it leaves the current record unchanged.
    QCOMPARE(state->view.currentRecord, 99999);
    Bar()->setSliderDown(false);
    // Releasing the slider at position 2 picks record 6, following the same scaling that turned
    // position 1 into record 3.
    QCOMPARE(state->view.currentRecord, 6);
  }

  void recordLabelIsTheNumberOrTheLabelVariablesValue() {
    ShowPanel();
    Open("winds.hvx");
    Bar()->setValue(4);
    // After setValue(4) the label shows record 4 + 1.
    QCOMPARE(Label(114), QStringLiteral("5"));  // "none": the record counted from 1
    QCOMPARE(Box(108)->itemText(1), QStringLiteral("EPOCH"));
    Choose(108, 1);
    // Entry 0 of the box is "none", so entry 1 selects label variable 0: the variable index is the
    // entry minus one.
    QCOMPARE(state->view.recordLabelVariable, 0);
    QCOMPARE(Label(114), QStringLiteral("1982 05/18 14:00:00"));
    Bar()->setValue(131);
    QCOMPARE(Label(114), QStringLiteral("1992 12/17 03:30:00"));
    Choose(108, 0);
    QCOMPARE(Label(114), QStringLiteral("132"));
    // setValue(4), the choice, setValue(131) and the return to "none" each report one change, in
    // that order.
    QCOMPARE(frame.changed,
             (std::vector<ChangeKind>{CHANGE_RECORD, CHANGE_RECORD_LABEL, CHANGE_RECORD, CHANGE_RECORD_LABEL}));

    Open("coads.hvx");
    // The open above reset the panel's lists for the new file, so entry 1 now names MONTH.
    Choose(108, 1);  // MONTH
    Bar()->setValue(2);
    // With MONTH as the label variable, record 2 still shows as "3".
    QCOMPARE(Label(114), QStringLiteral("3"));
  }

  void globalWarpInTheStyleBoxSetsTheStyleAndEnablesTheMapControls() {
    ShowPanel();
    QComboBox* style = Box(105);
    style->setFocus();
    // Starting from As is in file at entry 0, the first Down reaches Globe Point and the second
    // reaches Globe Warp. The style constants double as entry indexes, as the Choose calls below
    // rely on.
    QTest::keyClick(style, Qt::Key_Down);
    QTest::keyClick(style, Qt::Key_Down);
    QCOMPARE(style->currentText(), QStringLiteral("Global Warp"));
    QCOMPARE(state->view.renderingStyle, STYLE_GLOBE_WARP);
    QVERIFY(MapControlsEnabled());
    // Each key chose the entry it reached.
    QCOMPARE(frame.choices,
             (Choices{{CHANGE_RENDERING_STYLE, STYLE_GLOBE_POINT}, {CHANGE_RENDERING_STYLE, STYLE_GLOBE_WARP}}));

    // The same entry again: nothing. "As is in file" disables the map controls again.
    Choose(105, STYLE_GLOBE_WARP);
    QCOMPARE(frame.choices.size(), 2u);
    Choose(105, STYLE_AS_IS);
    QVERIFY(!MapControlsEnabled());
    // Style choices go to the frame through OnChoice only, never as a change report.
    QVERIFY(frame.changed.empty());
  }

  void boxChoicesReachTheFrameAndItsChoicesShowInTheBoxes() {
    ShowPanel();
    Open("coads.hvx");
    Choose(100, 3);
    Choose(102, 4);
    Choose(104, 2);
    Choose(103, 0);
    // The boxes hold "none" at entry 0, so entry 3 gives variable 2 and entry 4 gives variable 3,
    // while the frame is told the entry numbers 3 and 4. Magnification stores the entry itself.
    QCOMPARE(state->view.pseudocolorVariable, 2);
    QCOMPARE(state->view.latitudeVariable, 3);
    QCOMPARE(state->view.magnification, 2);
    QCOMPARE(state->view.projectionType, PROJECTION_AZIMUTHAL);
    QCOMPARE(
        frame.choices,
        (Choices{
            {CHANGE_PSEUDOCOLOR, 3}, {CHANGE_LATITUDE, 4}, {CHANGE_MAGNIFICATION, 2}, {CHANGE_PROJECTION_TYPE, 0}}));

    // The Setup menu chose: the frame stores the choice and tells the panel.
    state->view.longitudeVariable = 4;
    state->view.renderingStyle = STYLE_GLOBE_BILINEAR;
    state->view.magnification = 0;
    // The panel is visible, so the registry's notice updates the boxes at once.
    windows.Changed(WINDOW_PLAY_PANEL, CHANGE_LONGITUDE | CHANGE_RENDERING_STYLE | CHANGE_MAGNIFICATION);
    QCOMPARE(Box(101)->currentText(), QStringLiteral("LON"));
    QCOMPARE(Box(105)->currentText(), QStringLiteral("Global Bilinear"));
    // Magnification 0 is the first entry, "0.5".
    QCOMPARE(Box(104)->currentText(), QStringLiteral("0.5"));
    // Globe Bilinear is a globe style, so the map controls are enabled.
    QVERIFY(MapControlsEnabled());
  }

  void attributeBrowserShowsTheChosenEntry() {
    ShowPanel();
    Open("coads.hvx");
    Choose(115, 1);  // SST
    // Box 116's entries differ from file to file, so the entry is found by its text.
    Choose(116, Box(116)->findText(QStringLiteral("FIELDNAM")));
    QCOMPARE(Label(117), QStringLiteral("Sea surface temperature"));
    Choose(115, 0);
    // With entry 0 chosen in box 115, the FIELDNAM attribute shows an empty label.
    QCOMPARE(Label(117), QString());
    Choose(116, Box(116)->findText(QStringLiteral("SOURCE")));
    QCOMPARE(Label(117), QStringLiteral("Comprehensive Ocean-Atmosphere Data Set; NOAA PMEL (public domain)"));
  }

  void checkBoxesSwitchTheOverlaysAndFollowTheMenu() {
    ShowPanel();
    // QAbstractButton::click does nothing on a disabled button, so the overlays stay at 0.
    Find<QCheckBox>(106)->click();  // disabled while the style is "As is in file"
    QCOMPARE(state->options.overlays, 0);
    Choose(105, STYLE_GLOBE_SMOOTHED);
    Find<QCheckBox>(106)->click();
    QCOMPARE(state->options.overlays, OVERLAY_COASTLINES);
    QVERIFY(Find<QCheckBox>(106)->isChecked());
    Find<QCheckBox>(107)->click();
    QCOMPARE(state->options.overlays, OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES);
    // Each check-box click reports one overlay change; the style choice went to choices instead.
    QCOMPARE(frame.changed, (std::vector<ChangeKind>{CHANGE_OVERLAYS, CHANGE_OVERLAYS}));
    // The menu switched the coastlines off.
    state->options.overlays = OVERLAY_FIDUCIAL_LINES;
    // The registry's notice makes both check boxes follow the state the menu set.
    windows.Changed(WINDOW_PLAY_PANEL, CHANGE_OVERLAYS);
    QVERIFY(!Find<QCheckBox>(106)->isChecked());
    QVERIFY(Find<QCheckBox>(107)->isChecked());
  }

  void theFramedAreasOpenTheMapDialogs() {
    ShowPanel();
    // A globe style enables the framed areas, so their clicks open dialogs.
    Choose(105, STYLE_GLOBE_POINT);
    QStringList opened;
    fillDialog = [&](QDialog& d) {
      opened << d.objectName();
      // Dialogs are told apart by object name. The map-size dialog gets width and height, the
      // other one a latitude.
      if (d.objectName() == QStringLiteral("Map_Dlg")) {
        NumberedControl<QLineEdit>(&d, 100)->setText(QStringLiteral("500"));
        NumberedControl<QLineEdit>(&d, 101)->setText(QStringLiteral("420"));
      } else {
        NumberedControl<QLineEdit>(&d, 100)->setText(QStringLiteral("-45.5"));
      }
      d.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    };
    // A click on the text inside the area reaches the area.
    QLabel* width = Find<QLabel>(120);
    // The click goes to the panel's window at the label's centre mapped into panel coordinates. It
    // opens Map_Dlg, so the area receives a click that lands on its label.
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, width->mapTo(panel.get(), width->rect().center()));
    QCOMPARE(opened, QStringList{QStringLiteral("Map_Dlg")});
    QCOMPARE(state->view.mapWidth, 500);
    QCOMPARE(Label(120), QStringLiteral("500"));
    QCOMPARE(Label(121), QStringLiteral("420"));

    Find<FramedArea>(110)->click();
    QCOMPARE(opened.back(), QStringLiteral("Scale_Dlg"));
    QCOMPARE(state->view.centerLatitude, -45.5);
    QCOMPARE(Label(122), QStringLiteral("-45.50"));
    // Each accepted dialog reports one change.
    QCOMPARE(frame.changed, (std::vector<ChangeKind>{CHANGE_MAP_SIZE, CHANGE_PROJECTION_VALUES}));

    // Cancel changes nothing.
    fillDialog = nullptr;
    // With no filler the runner returns Rejected without showing the dialog, so the width and the
    // change list stay as they were.
    Find<FramedArea>(111)->click();
    QCOMPARE(state->view.mapWidth, 500);
    QCOMPARE(frame.changed.size(), 2u);
  }

  void changesMadeWhileHiddenShowWhenThePanelComesBack() {
    // The panel is hidden, so the open only queues changes and the boxes keep their single "none"
    // entry.
    Open("coads.hvx");  // while hidden: nothing shown yet
    QCOMPARE(Box(100)->count(), 1);
    // A second observer sends the record change from elsewhere, so the panel sees it as a notice
    // and not as its own action.
    ChangeObserver elsewhere(windows, WINDOW_SENDER, 0);
    SetRecord(state->view, elsewhere, 5);
    QCOMPARE(Label(114), QStringLiteral("1"));
    // The change is held in the panel's pending mask and not yet applied.
    QVERIFY(panel->Observer().Pending() & CHANGE_RECORD);

    ShowPanel();
    // Showing the panel applies and clears everything pending: the file's list, record 5 shown
    // counted from 1, and the bar's position.
    QCOMPARE(panel->Observer().Pending(), 0);
    QCOMPARE(Box(100)->count(), 7);
    QCOMPARE(Label(114), QStringLiteral("6"));
    QCOMPARE(Bar()->value(), 5);

    // Closed again (Escape): hidden, and the frame gets the focus back.
    frameWindow->showMinimized();
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    QVERIFY(panel->isHidden());
    // Escape hides the panel and restores the minimized frame.
    QVERIFY(!frameWindow->isMinimized());
    SetRecord(state->view, elsewhere, 9);
    // While hidden the label keeps the old record; showing again applies record 9 as "10".
    QCOMPARE(Label(114), QStringLiteral("6"));
    ShowPanel();
    QCOMPARE(Label(114), QStringLiteral("10"));

    // Gaining the focus shows whatever is pending.
    state->options.overlays = OVERLAY_COASTLINES;
    // The state is changed and marked pending by hand, with no notice sent, so the check box stays
    // as it was.
    panel->Observer().AddPending(CHANGE_OVERLAYS);
    QVERIFY(!Find<QCheckBox>(106)->isChecked());
    QEvent activate(QEvent::WindowActivate);
    // A WindowActivate event makes the panel apply what is pending and clear the mask.
    QApplication::sendEvent(panel.get(), &activate);
    QVERIFY(Find<QCheckBox>(106)->isChecked());
    QCOMPARE(panel->Observer().Pending(), 0);
  }
};

QTEST_MAIN(PlayPanelTest)
#include "play_panel_test.moc"
