// The play panel's model: the record scroll bar and its scale, the file summary, the record
// label and the attribute browser on the real-data files, and the choices made in the panel
// reaching the main frame without being told back to the panel.
#include "app/play_panel_model.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/program_state.h"
#include "support/hvx_calls.h"

namespace {

// Joins the shared data directory and the file name with a slash.
std::string DataFile(const char* name) { return SharedDataDir() + "/" + name; }

// A window as the frame or the panel takes part: records what it is told, and hands the
// changes on where it stands in for the panel.
struct RecordingWindow : SettingsWindow {
  // Records every change set; only the panel side has a model, so only it forwards the change for
  // the model to refresh as the real panel would.
  void OnChanged(ChangeKind kinds) override {
    changed.push_back(kinds);
    if (model) model->Changed(kinds);
  }
  // Kind and value pairs are kept so tests can compare exactly which choices reached the frame.
  void OnChoice(ChangeKind kind, std::int32_t value) override { choices.push_back({kind, value}); }
  void OnImageCommands(bool) override {}

  std::vector<ChangeKind> changed;
  std::vector<std::pair<ChangeKind, std::int32_t>> choices;
  // Null for the frame, which only records.
  PlayPanelModel* model = nullptr;
};

class PlayPanelModelTest : public ::testing::Test {
 protected:
  // The panel side is linked to the model before it is registered, so any change it receives
  // already reaches the model.
  PlayPanelModelTest() {
    windows.Register(WINDOW_MAIN_FRAME, &frame);
    // What the panel is told: from elsewhere, never of its own changes.
    panelSide.model = &model;
    windows.Register(WINDOW_PLAY_PANEL, &panelSide);
    model.Observer().Refresh(true);  // set-up shows every kind once
    // Dropping the set-up update means each test sees only the updates its own calls cause.
    shown.clear();
  }
  // Closes only when a handle is open; tests that never open a file leave handleValid false.
  ~PlayPanelModelTest() override {
    if (state.dataset.handleValid) CloseProgramDataset(state);
  }

  // The model is told CHANGES_AFTER_OPEN directly after a successful open, so its next update
  // shows the new file.
  void Open(const char* name) {
    ASSERT_FALSE(HvxIsError(OpenProgramDataset(state, DataFile(name).c_str()))) << name;
    model.Changed(CHANGES_AFTER_OPEN);
  }
  // The entry of a name in a box that lists "none" first.
  static int Entry(const std::vector<std::string>& list, const char* name) { return FindChoice(list, name) + 1; }
  // back() needs at least one update, and at() throws when the last update carries no text for
  // that id.
  const PlayPanelUpdate& Last() const { return shown.back(); }
  std::string LastText(int id) const { return Last().texts.at(id); }

  ProgramState state;
  SettingsWindows windows;
  RecordingWindow frame;
  RecordingWindow panelSide;
  std::vector<PlayPanelUpdate> shown;
  // Declared last, so it is built after state and windows, which it uses; its callback appends
  // each update to shown.
  PlayPanelModel model{state, windows, [this](const PlayPanelUpdate& u) { shown.push_back(u); }};
};

// The page step is a quarter of the record count, with 1 as the minimum: twelve records give 3 and
// 32768 give 8192. Beyond record 32767 the maximum stays at 32767 and the bar is marked scaled.
TEST(RecordBar, RangeFollowsTheRecordsUpToTheBarsLastPositionThenScales) {
  struct Case {
    HvxLong lastRecord;
    std::int32_t maximum, pageStep;
    bool enabled, scaled;
  };
  const Case cases[] = {
      {-1, 0, 1, false, false},                                             // no records
      {0, 0, 1, false, false},                                              // one record: nothing to scroll
      {11, 11, 3, true, false},                                             // twelve months
      {32767, 32767, 8192, true, false},                                    // the last record the bar addresses itself
      {32768, 32767, 8192, true, true},  {99999, 32767, 8192, true, true},  // one hundred thousand records
  };
  for (const Case& c : cases) {
    const RecordBar bar = RecordBarFor(c.lastRecord);
    // The second field, the position, always starts at 0.
    EXPECT_EQ(bar, (RecordBar{c.maximum, 0, c.pageStep, c.enabled, c.scaled})) << c.lastRecord;
  }
}

// Scaled positions fit position × 99999 / 32767 rounded down: 1 gives 3.05, so 3, and 16384 gives
// 50001.02, so 50001. The last position reaches record 99999 exactly.
TEST(RecordBar, AScaledBarReachesEveryPartOfOneHundredThousandRecords) {
  const HvxLong last = 99999;
  const RecordBar bar = RecordBarFor(last);
  EXPECT_EQ(RecordAtPosition(bar, last, 0), 0);
  EXPECT_EQ(RecordAtPosition(bar, last, 1), 3);
  EXPECT_EQ(RecordAtPosition(bar, last, 16384), 50001);
  EXPECT_EQ(RecordAtPosition(bar, last, RECORD_BAR_LAST), last);  // no 32-bit overflow
  // The position of a record selects it, or the nearest record below it that a position
  // selects.
  for (std::int32_t record : {0, 1, 3, 4, 50000, 99996, 99999}) {
    const std::int32_t p = PositionOfRecord(bar, last, record);
    EXPECT_LE(RecordAtPosition(bar, last, p), record) << record;
    // The last position has no following position to compare with.
    if (p < RECORD_BAR_LAST) {
      EXPECT_GT(RecordAtPosition(bar, last, p + 1), record) << record;
    }
  }
  // An unscaled bar maps a position to the record of the same number and back.
  const RecordBar plain = RecordBarFor(11);
  EXPECT_EQ(RecordAtPosition(plain, 11, 7), 7);
  EXPECT_EQ(PositionOfRecord(plain, 11, 7), 7);
}

// The summary drops the .hvx extension from the path; a hand-built dataset tests the formatting
// without a file.
TEST_F(PlayPanelModelTest, SummaryDescribesTheOpenFileAndAsksForOneWithoutIt) {
  EXPECT_EQ(FileSummary(state.dataset), " No HVX currently open\n  Select Open... from File Menu");
  Open("coads.hvx");
  EXPECT_EQ(LastText(PP_FILE_SUMMARY), "HVX: " + SharedDataDir() +
                                           "/coads\n"
                                           "Title: COADS monthly climatology 1946-1989, 2 degree grid\n"
                                           "Dimensions ... 0\n"
                                           "Variables ... 6\n"
                                           "Attributes .... 9\n"
                                           "Records ..... 12 (row major, with host encoding)");
  Dataset d;
  d.ready = true;
  d.path = std::string(100, 'p');
  d.numDims = 2;
  d.dimSizes[0] = 180;
  d.dimSizes[1] = 360;
  d.majority = COLUMN_MAJOR;
  d.encoding = NETWORK_ENCODING;
  d.lastRecord = -1;
  // The 100-character path is cut to 75 characters. A missing title shows as none, the dimension
  // sizes appear in brackets, and lastRecord -1 counts as 0 records.
  EXPECT_EQ(FileSummary(d), "HVX: " + std::string(75, 'p') +
                                "\nTitle: none\nDimensions ... 2:(180 360)\nVariables ... 0\n"
                                "Attributes .... 0\nRecords ..... 0 (column major, with network "
                                "encoding)");
}

// Each variable box lists "none" before the six variables; the attribute box holds 10 entries,
// "none" plus the file's 9 attributes. Every selection starts at 0, and the label shows record 0
// as "1".
TEST_F(PlayPanelModelTest, OpeningAFileFillsTheBoxesAndResetsTheBarAndTheBrowser) {
  Open("coads.hvx");
  const PlayPanelUpdate& u = Last();
  const std::vector<std::string> variables{"none", "SST", "AIRT", "SLP", "LAT", "LON", "MONTH"};
  for (int id : {PP_PSEUDOCOLOR, PP_LATITUDE, PP_LONGITUDE, PP_INFO_VARIABLE})
    EXPECT_EQ(u.entries.at(id), variables) << id;
  EXPECT_EQ(u.entries.at(PP_RECORD_LABEL_BOX), (std::vector<std::string>{"none", "MONTH"}));
  EXPECT_EQ(u.entries.at(PP_INFO_ATTRIBUTE).size(), 10u);
  for (int id : {PP_PSEUDOCOLOR, PP_LATITUDE, PP_LONGITUDE, PP_RECORD_LABEL_BOX, PP_INFO_VARIABLE, PP_INFO_ATTRIBUTE})
    EXPECT_EQ(u.selections.at(id), 0) << id;
  EXPECT_EQ(u.recordBar, (RecordBar{11, 0, 3, true, false}));
  EXPECT_EQ(u.texts.at(PP_RECORD_LABEL), "1");
  EXPECT_EQ(u.texts.at(PP_ATTRIBUTE_TEXT), "");

  // Closing leaves "none" in every box and a disabled bar.
  CloseProgramDataset(state);
  // After closing, every box is left with "none" alone and the bar is disabled.
  model.Changed(CHANGES_AFTER_CLOSE);
  EXPECT_EQ(Last().entries.at(PP_PSEUDOCOLOR), std::vector<std::string>{"none"});
  EXPECT_EQ(Last().entries.at(PP_INFO_ATTRIBUTE), std::vector<std::string>{"none"});
  EXPECT_FALSE(Last().recordBar->enabled);
}

// A single record leaves nothing to scroll, so the bar is disabled with a page step of 1.
TEST_F(PlayPanelModelTest, OneRecordFileDisablesTheBar) {
  Open("etopo60.hvx");
  EXPECT_EQ(Last().recordBar, (RecordBar{0, 0, 1, false, false}));
  EXPECT_EQ(LastText(PP_RECORD_LABEL), "1");
}

// Without a label variable the label is the record number plus one; with one, it is that
// variable's value at the record, written as a date for EPOCH.
TEST_F(PlayPanelModelTest, RecordLabelShowsTheNumberOrTheLabelVariablesValue) {
  struct Case {
    const char* file;
    const char* variable;  // nullptr: "none"
    std::int32_t position;
    const char* label;
  };
  const Case cases[] = {
      {"coads.hvx", nullptr, 0, "1"},
      {"coads.hvx", nullptr, 11, "12"},
      {"coads.hvx", "MONTH", 2, "3"},
      {"coads.hvx", "MONTH", 11, "12"},
      {"levitus.hvx", nullptr, 2, "3"},
      {"levitus.hvx", "DEPTH", 2, "20"},
      {"winds.hvx", "EPOCH", 0, "1982 01/16 20:00:00"},
      {"winds.hvx", "EPOCH", 131, "1992 12/17 03:30:00"},
      {"windsv1.hvx", "MONTH", 1, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.variable ? c.variable : "none"));
    if (state.dataset.handleValid) CloseProgramDataset(state);
    Open(c.file);
    if (c.variable) {
      // ASSERT_GT stops the case when the name resolves to entry 0, the "none" slot; the view
      // stores entry minus one.
      const int entry = Entry(state.lists.recordLabel, c.variable);
      ASSERT_GT(entry, 0);
      model.Choose(CHANGE_RECORD_LABEL, entry);
      EXPECT_EQ(state.view.recordLabelVariable, entry - 1);
    }
    model.Choose(CHANGE_RECORD, c.position);
    EXPECT_EQ(state.view.currentRecord, c.position);
    EXPECT_EQ(LastText(PP_RECORD_LABEL), c.label);
  }
}

TEST_F(PlayPanelModelTest, ScaledBarPositionsSelectRecordsAndTellTheFrame) {
  // Setting lastRecord directly and announcing CHANGE_DATASET builds a scaled bar without opening
  // a file.
  state.dataset.lastRecord = 99999;  // as a file of one hundred thousand records opened
  model.Changed(CHANGE_DATASET);
  EXPECT_TRUE(Last().recordBar->scaled);
  frame.changed.clear();

  model.Choose(CHANGE_RECORD, 1);
  EXPECT_EQ(state.view.currentRecord, 3);
  EXPECT_EQ(LastText(PP_RECORD_LABEL), "4");
  // An empty recordBar means the update leaves the bar alone, because the user already moved it.
  EXPECT_FALSE(Last().recordBar);  // the bar stays where the user put it
  model.Choose(CHANGE_RECORD, RECORD_BAR_LAST);
  EXPECT_EQ(state.view.currentRecord, 99999);
  EXPECT_EQ(LastText(PP_RECORD_LABEL), "100000");
  // The frame hears CHANGE_RECORD once per choice that actually changed the record.
  EXPECT_EQ(frame.changed, (std::vector<ChangeKind>{CHANGE_RECORD, CHANGE_RECORD}));

  // A position that selects the current record again changes nothing.
  const std::size_t before = shown.size();
  // RECORD_BAR_LAST maps to 99999 again, so no update is shown and the frame is not told.
  model.Choose(CHANGE_RECORD, RECORD_BAR_LAST);
  EXPECT_EQ(shown.size(), before);
  EXPECT_EQ(frame.changed.size(), 2u);

  // A record chosen elsewhere moves the bar to it.
  ChangeObserver elsewhere(windows, WINDOW_SENDER, 0);
  SetRecord(state.view, elsewhere, 50001);
  // Record 50001 maps back to position 16384, the position that selects it.
  EXPECT_EQ(Last().recordBar->position, 16384);
  EXPECT_EQ(LastText(PP_RECORD_LABEL), "50002");
  EXPECT_EQ(panelSide.changed, std::vector<ChangeKind>{CHANGE_RECORD});  // only from elsewhere
}

// A globe style enables the map controls; the frame receives the choice with the value 2 for
// STYLE_GLOBE_WARP.
TEST_F(PlayPanelModelTest, StyleChoiceSetsTheStyleEnablesTheMapControlsAndReachesTheFrame) {
  model.Choose(CHANGE_RENDERING_STYLE, STYLE_GLOBE_WARP);
  EXPECT_EQ(state.view.renderingStyle, STYLE_GLOBE_WARP);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Last().selections.at(PP_RENDERING_STYLE), STYLE_GLOBE_WARP);
  for (int id : PLAY_PANEL_MAP_CONTROLS) EXPECT_TRUE(Last().enabled.at(id)) << id;
  EXPECT_EQ(frame.choices, (std::vector<std::pair<ChangeKind, std::int32_t>>{{CHANGE_RENDERING_STYLE, 2}}));

  // The same entry again changes nothing and tells nobody.
  model.Choose(CHANGE_RENDERING_STYLE, STYLE_GLOBE_WARP);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(frame.choices.size(), 1u);

  model.Choose(CHANGE_RENDERING_STYLE, STYLE_AS_IS);
  for (int id : PLAY_PANEL_MAP_CONTROLS) EXPECT_FALSE(Last().enabled.at(id)) << id;
  // The panel side hears nothing, because these choices came from the panel itself.
  EXPECT_TRUE(panelSide.changed.empty() && panelSide.choices.empty());
}

// Variable boxes store the entry minus one because of the "none" slot (entry 3 stores 2), while
// magnification and projection store the entry as it is. The frame gets each as a choice by entry,
// never as a change.
TEST_F(PlayPanelModelTest, BoxChoicesStoreTheirValueAndReachTheFrameByEntry) {
  Open("coads.hvx");
  frame.changed.clear();
  struct Case {
    ChangeKind kind;
    std::int32_t entry;
    // Exactly one of variable and code is set per case, because the view fields differ in width.
    std::int32_t ViewSettings::*variable;
    std::int16_t ViewSettings::*code;
    std::int32_t stored;
  };
  const Case cases[] = {
      {CHANGE_PSEUDOCOLOR, 3, &ViewSettings::pseudocolorVariable, nullptr, 2},
      {CHANGE_LATITUDE, 4, &ViewSettings::latitudeVariable, nullptr, 3},
      {CHANGE_LONGITUDE, 5, &ViewSettings::longitudeVariable, nullptr, 4},
      {CHANGE_MAGNIFICATION, 0, nullptr, &ViewSettings::magnification, 0},
      {CHANGE_PROJECTION_TYPE, 2, nullptr, &ViewSettings::projectionType, 2},
  };
  const int ids[] = {PP_PSEUDOCOLOR, PP_LATITUDE, PP_LONGITUDE, PP_MAGNIFICATION, PP_PROJECTION_TYPE};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    frame.choices.clear();
    model.Choose(c.kind, c.entry);
    EXPECT_EQ(c.variable ? state.view.*c.variable : state.view.*c.code, c.stored);
    EXPECT_EQ(Last().selections.at(ids[i]), c.entry);
    EXPECT_EQ(frame.choices, (std::vector<std::pair<ChangeKind, std::int32_t>>{{c.kind, c.entry}}));
  }
  EXPECT_TRUE(frame.changed.empty());
  EXPECT_TRUE(panelSide.changed.empty() && panelSide.choices.empty());
}

// An attribute's text comes from the chosen variable, or from the file when "none" is chosen.
// SCALEMAX is printed with six decimals, and entry 0 or a missing attribute shows an empty string.
TEST_F(PlayPanelModelTest, AttributeBrowserShowsTheChosenEntry) {
  Open("coads.hvx");
  const std::vector<std::string>& attributes = state.lists.attributes;
  frame.changed.clear();
  model.Choose(CHANGE_INFO_ATTRIBUTE, Entry(attributes, "TITLE"));
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "COADS monthly climatology 1946-1989, 2 degree grid");
  EXPECT_EQ(frame.changed, std::vector<ChangeKind>{CHANGE_INFO_ATTRIBUTE});
  model.Choose(CHANGE_INFO_ATTRIBUTE, Entry(attributes, "UNITS"));
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "");  // a variable's attribute, for the file itself
  model.Choose(CHANGE_INFO_VARIABLE, Entry(state.lists.infoVariable, "SLP"));
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "mb");
  model.Choose(CHANGE_INFO_ATTRIBUTE, Entry(attributes, "SCALEMAX"));
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "1040.000000");
  model.Choose(CHANGE_INFO_VARIABLE, Entry(state.lists.infoVariable, "MONTH"));
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "");  // MONTH has no entry
  model.Choose(CHANGE_INFO_ATTRIBUTE, 0);
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "");

  // Another file puts both boxes back to "none".
  model.Choose(CHANGE_INFO_ATTRIBUTE, Entry(attributes, "TITLE"));
  // The file is closed before reopening, because Open asserts a successful open.
  CloseProgramDataset(state);
  Open("winds.hvx");
  EXPECT_EQ(LastText(PP_ATTRIBUTE_TEXT), "");
  EXPECT_EQ(Last().selections.at(PP_INFO_ATTRIBUTE), 0);
}

// Each setter updates the state, the panel's texts and the frame. Projection values are printed
// six characters wide with two decimals, so -5.5 becomes " -5.50" and 2.0 becomes "  2.00".
TEST_F(PlayPanelModelTest, OverlaysMapSizeAndProjectionValuesShowAndReachTheFrame) {
  model.ToggleOverlay(OVERLAY_FIDUCIAL_LINES);
  EXPECT_EQ(state.options.overlays, OVERLAY_FIDUCIAL_LINES);
  EXPECT_FALSE(Last().checks.at(PP_COASTLINES));
  EXPECT_TRUE(Last().checks.at(PP_FIDUCIAL_LINES));
  model.SetMapSize(500, 420);
  EXPECT_EQ(state.view.mapWidth, 500);
  EXPECT_EQ(LastText(PP_MAP_WIDTH), "500");
  EXPECT_EQ(LastText(PP_MAP_HEIGHT), "420");
  model.SetProjectionValues(-5.5, 120.125, 2.0);
  EXPECT_EQ(state.view.centerLongitude, 120.125);
  EXPECT_EQ(LastText(PP_CENTER_LATITUDE), " -5.50");
  EXPECT_EQ(LastText(PP_CENTER_LONGITUDE), "120.12");
  EXPECT_EQ(LastText(PP_SCALE), "  2.00");
  EXPECT_EQ(frame.changed, (std::vector<ChangeKind>{CHANGE_OVERLAYS, CHANGE_MAP_SIZE, CHANGE_PROJECTION_VALUES}));
  EXPECT_TRUE(panelSide.changed.empty());
}

// While the panel is hidden, changes from elsewhere gather in Pending as OR-ed bits. The refresh
// that shows the panel sends one update covering them all and clears Pending.
TEST_F(PlayPanelModelTest, ChangesWhileHiddenWaitUntilTheRefreshThatShowsThem) {
  Open("coads.hvx");
  model.Observer().SetVisible(false);
  shown.clear();
  ChangeObserver elsewhere(windows, WINDOW_SENDER, 0);
  SetRecord(state.view, elsewhere, 7);
  state.options.overlays = OVERLAY_COASTLINES;
  NotifyChange(elsewhere, CHANGE_OVERLAYS, NOTIFY_OTHERS);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(model.Observer().Pending(), CHANGE_RECORD | CHANGE_OVERLAYS);

  model.Observer().SetVisible(true);
  model.Observer().Refresh(true);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(LastText(PP_RECORD_LABEL), "8");
  // Twelve records give an unscaled bar, so record 7 sits at position 7 and is labelled 8.
  EXPECT_EQ(Last().recordBar->position, 7);
  EXPECT_TRUE(Last().checks.at(PP_COASTLINES));
  EXPECT_EQ(model.Observer().Pending(), 0);
}

// These entries are fixed, independent of any file; the style list's order matches the index
// values the style choices use.
TEST_F(PlayPanelModelTest, FixedListsNameTheMagnificationsStylesAndProjections) {
  const auto fixed = PlayPanelModel::FixedEntries();
  EXPECT_EQ(fixed.at(PP_MAGNIFICATION), (std::vector<std::string>{"0.5", "1", "2", "3"}));
  EXPECT_EQ(fixed.at(PP_RENDERING_STYLE), (std::vector<std::string>{"As is in file", "Global Point", "Global Warp",
                                                                    "Global Smooth", "Global Bilinear"}));
  EXPECT_EQ(fixed.at(PP_PROJECTION_TYPE), (std::vector<std::string>{"Azimuthal", "Orthographic", "Mollweide"}));
}

}  // namespace
