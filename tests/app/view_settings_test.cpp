// View settings and the change notification between the main frame and the play panel.
#include "imaging/view_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/change_notification.h"

namespace {

// A window as the main frame and the play panel take part: it records what its observer
// applies and the calls it gets, and records a change told to it in its observer.
struct FakeWindow : SettingsWindow {
  // The observer is given the shared registry, this window's id, its mask and refresh rule, and a
  // callback that records each applied set of kinds.
  FakeWindow(const SettingsWindows& windows, WindowId id, ChangeKind mask, RefreshRule rule)
      : observer(windows, id, mask, rule, [this](ChangeKind k) { applied.push_back(k); }) {}
  // A window told of a change hands it to its own observer with NOTIFY_SELF. That is how a change
  // sent from elsewhere becomes pending or applied here, according to this window's mask and rule.
  void OnChanged(ChangeKind kinds) override {
    changed.push_back(kinds);
    NotifyChange(observer, kinds, NOTIFY_SELF);
  }
  // The remaining hooks only record their calls, so tests can see which registered window the
  // registry addressed.
  void OnChoice(ChangeKind kind, std::int32_t value) override { choices.push_back({kind, value}); }
  void OnShowTool() override { ++shown; }
  void OnImageCommands(bool gray) override { imageCommands.push_back(gray); }

  ChangeObserver observer;
  std::vector<ChangeKind> applied;
  std::vector<ChangeKind> changed;
  std::vector<std::pair<ChangeKind, std::int32_t>> choices;
  std::vector<bool> imageCommands;
  int shown = 0;
};

// Both windows are registered before any test runs. Their initial pending bits are drained and the
// records cleared, so each test starts with nothing pending.
class Notification : public ::testing::Test {
 protected:
  Notification() {
    windows.Register(WINDOW_MAIN_FRAME, &frame);
    windows.Register(WINDOW_PLAY_PANEL, &panel);
    // Both start with every bit of their mask pending: take them, as set-up does.
    frame.observer.Refresh(true);
    panel.observer.Refresh(true);
    frame.applied.clear();
    panel.applied.clear();
  }

  ViewSettings view;
  ProgramOptions options;
  // windows must stay declared before frame, panel and dialog: their constructors take it by
  // reference, and members are built in declaration order.
  SettingsWindows windows;
  FakeWindow frame{windows, WINDOW_MAIN_FRAME, MAIN_FRAME_MASK, RefreshRule::WhenAskedNow};
  FakeWindow panel{windows, WINDOW_PLAY_PANEL, PLAY_PANEL_MASK, RefreshRule::WhenVisible};
  // With mask 0 this observer never keeps pending bits; it stands for a dialog that only sends
  // changes.
  ChangeObserver dialog{windows, WINDOW_SENDER, 0};
};

TEST(ViewSettings, StartValues) {
  const ViewSettings v;
  EXPECT_EQ(v.pseudocolorVariable, -1);
  EXPECT_EQ(v.latitudeVariable, -1);
  EXPECT_EQ(v.longitudeVariable, -1);
  EXPECT_EQ(v.recordLabelVariable, -1);
  EXPECT_EQ(v.magnification, 1);
  EXPECT_EQ(v.scaleMax, 0.0f);
  EXPECT_EQ(v.scaleMin, 0.0f);
  EXPECT_EQ(v.currentRecord, 0);
  EXPECT_TRUE(v.useDefaultRange);
  EXPECT_EQ(v.centerLatitude, 38.0);
  EXPECT_EQ(v.centerLongitude, -78.0);
  EXPECT_EQ(v.scale, 1.0);
  EXPECT_EQ(v.projectionType, PROJECTION_ORTHOGRAPHIC);
  EXPECT_EQ(v.mapWidth, 340);
  EXPECT_EQ(v.mapHeight, 340);
  EXPECT_EQ(v.renderingStyle, STYLE_AS_IS);
  const ProgramOptions o;
  EXPECT_TRUE(o.drawDimensions);
  EXPECT_TRUE(o.autoResize);
  EXPECT_FALSE(o.fitToWindow);
  EXPECT_EQ(o.overlays, 0);
}

// Pending starts equal to the whole mask. AddPending drops bits outside the mask, so the value
// does not change.
TEST(ChangeObserver, StartsWithItsWholeMaskPending) {
  const SettingsWindows windows;
  ChangeObserver frame(windows, WINDOW_MAIN_FRAME, MAIN_FRAME_MASK, RefreshRule::WhenAskedNow);
  EXPECT_EQ(frame.Pending(), 0x28FC);
  frame.AddPending(CHANGE_MAP_SIZE | CHANGE_RECORD);  // outside the mask
  EXPECT_EQ(frame.Pending(), 0x28FC);
}

// The expected previous values are the start values checked above. CHANGE_MAP_SIZE is not a choice
// kind: nothing is stored, mapWidth keeps 340, and the given value comes back.
TEST_F(Notification, SetChoiceStoresEachKindInItsField) {
  struct Case {
    ChangeKind kind;
    std::int32_t value;
    std::int32_t expectedPrevious;
  };
  const Case cases[] = {
      {CHANGE_PSEUDOCOLOR, 4, -1},  {CHANGE_LATITUDE, 2, -1},       {CHANGE_LONGITUDE, 3, -1},
      {CHANGE_MAGNIFICATION, 3, 1}, {CHANGE_RENDERING_STYLE, 2, 0}, {CHANGE_PROJECTION_TYPE, 0, 1},
      {CHANGE_MAP_SIZE, 77, 77},  // stores nothing, reports the value as previous
  };
  for (const Case& c : cases) EXPECT_EQ(SetChoice(view, frame.observer, c.kind, c.value), c.expectedPrevious) << c.kind;
  const ViewSettings& v = view;
  EXPECT_EQ(v.pseudocolorVariable, 4);
  EXPECT_EQ(v.latitudeVariable, 2);
  EXPECT_EQ(v.longitudeVariable, 3);
  EXPECT_EQ(v.magnification, 3);
  EXPECT_EQ(v.renderingStyle, 2);
  EXPECT_EQ(v.projectionType, 0);
  EXPECT_EQ(v.mapWidth, 340);
}

TEST_F(Notification, AChoiceIsRecordedInTheSenderOnly) {
  // The frame records the change without refreshing (it refreshes when asked now) and tells
  // nobody else: it moves its own menu marks and selects the panel's entries itself.
  EXPECT_EQ(SetChoice(view, frame.observer, CHANGE_RENDERING_STYLE, STYLE_GLOBE_WARP), STYLE_AS_IS);
  EXPECT_EQ(frame.observer.Pending(), CHANGE_RENDERING_STYLE);
  EXPECT_TRUE(frame.applied.empty());
  EXPECT_TRUE(panel.changed.empty());
  // Refresh(true) delivers all pending bits in one callback and then clears them.
  frame.observer.Refresh(true);
  EXPECT_EQ(frame.applied, std::vector<ChangeKind>{CHANGE_RENDERING_STYLE});
  EXPECT_EQ(frame.observer.Pending(), 0);
}

// Setting a value equal to the current one returns it and leaves both observers and windows
// untouched. current[] matches the start values kind by kind.
TEST_F(Notification, AnUnchangedValueNotifiesNobody) {
  const ChangeKind kinds[] = {CHANGE_PSEUDOCOLOR,   CHANGE_LATITUDE,        CHANGE_LONGITUDE,
                              CHANGE_MAGNIFICATION, CHANGE_RENDERING_STYLE, CHANGE_PROJECTION_TYPE};
  const std::int32_t current[] = {-1, -1, -1, 1, 0, 1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(SetChoice(view, frame.observer, kinds[i], current[i]), current[i]);
    EXPECT_EQ(SetChoice(view, panel.observer, kinds[i], current[i]), current[i]);
  }
  EXPECT_EQ(frame.observer.Pending(), 0);
  EXPECT_EQ(panel.observer.Pending(), 0);
  EXPECT_TRUE(frame.applied.empty() && panel.applied.empty());
  EXPECT_TRUE(frame.changed.empty() && panel.changed.empty());
}

// Each pass refreshes the frame first so that a bit left from the previous kind does not count.
// The panel applies every kind at once because it is visible. The frame keeps a bit pending only
// when the kind lies in its mask.
TEST_F(Notification, AChangeReachesExactlyTheWindowsWhoseMasksItMeets) {
  struct Case {
    ChangeKind kind;
    bool frameRecords;
  };
  // From a dialog (id 0): both windows are told; the frame records only its kinds.
  const Case cases[] = {
      {CHANGE_MAP_SIZE, false},     {CHANGE_PROJECTION_VALUES, false}, {CHANGE_DATASET, false},
      {CHANGE_RECORD, false},       {CHANGE_INFO_VARIABLE, false},     {CHANGE_OVERLAYS, true},
      {CHANGE_RECORD_LABEL, true},  {CHANGE_PROJECTION_TYPE, true},    {CHANGE_PSEUDOCOLOR, true},
      {CHANGE_MAGNIFICATION, true}, {CHANGE_RENDERING_STYLE, true},
  };
  for (const Case& c : cases) {
    frame.observer.Refresh(true);
    frame.applied.clear();
    panel.applied.clear();
    NotifyChange(dialog, c.kind, NOTIFY_SELF | NOTIFY_OTHERS);
    EXPECT_EQ(frame.observer.Pending(), c.frameRecords ? c.kind : 0) << c.kind;
    EXPECT_TRUE(frame.applied.empty()) << c.kind;                         // the frame waits to be asked
    EXPECT_EQ(panel.applied, std::vector<ChangeKind>{c.kind}) << c.kind;  // visible: at once
  }
}

// The panel applies its own change through its observer and is not called back through OnChanged.
// The frame is told, but CHANGE_RECORD is outside its mask, so nothing stays pending there.
TEST_F(Notification, TheSenderIsNotToldItsOwnChange) {
  SetRecord(view, panel.observer, 41);
  EXPECT_EQ(view.currentRecord, 41);
  EXPECT_TRUE(panel.changed.empty());
  EXPECT_EQ(panel.applied, std::vector<ChangeKind>{CHANGE_RECORD});
  EXPECT_EQ(frame.changed, std::vector<ChangeKind>{CHANGE_RECORD});
  EXPECT_EQ(frame.observer.Pending(), 0);  // not of the frame's interest

  SetRecordLabelVariable(view, panel.observer, 2);
  EXPECT_EQ(view.recordLabelVariable, 2);
  EXPECT_EQ(frame.observer.Pending(), CHANGE_RECORD_LABEL);
}

// While hidden, the panel collects bits from two different senders. Once visible and refreshed, it
// receives them ORed together in a single callback.
TEST_F(Notification, AHiddenWindowKeepsItsPendingBitsUntilItIsFocused) {
  panel.observer.SetVisible(false);
  SetMapSize(view, dialog, 500, 420);
  SetRecord(view, frame.observer, 3);
  EXPECT_EQ(view.mapWidth, 500);
  EXPECT_EQ(view.mapHeight, 420);
  EXPECT_TRUE(panel.applied.empty());
  EXPECT_EQ(panel.observer.Pending(), CHANGE_MAP_SIZE | CHANGE_RECORD);
  panel.observer.SetVisible(true);
  panel.observer.Refresh(true);  // focus gained
  EXPECT_EQ(panel.applied, std::vector<ChangeKind>{CHANGE_MAP_SIZE | CHANGE_RECORD});
  EXPECT_EQ(panel.observer.Pending(), 0);
}

// ToggleOverlay flips one bit, so toggling coastlines twice clears it and leaves only fiducial
// lines. The sender always applies at once; the other window is told, and the frame, waiting to be
// asked, keeps the bit pending.
TEST_F(Notification, ToggleOverlayRefreshesTheSenderNowAndTellsTheOther) {
  ToggleOverlay(options, frame.observer, OVERLAY_COASTLINES);
  EXPECT_EQ(options.overlays, OVERLAY_COASTLINES);
  EXPECT_EQ(frame.applied, std::vector<ChangeKind>{CHANGE_OVERLAYS});  // now, even the frame
  EXPECT_EQ(panel.applied, std::vector<ChangeKind>{CHANGE_OVERLAYS});
  ToggleOverlay(options, panel.observer, OVERLAY_FIDUCIAL_LINES);
  ToggleOverlay(options, panel.observer, OVERLAY_COASTLINES);
  EXPECT_EQ(options.overlays, OVERLAY_FIDUCIAL_LINES);
  EXPECT_EQ(frame.observer.Pending(), CHANGE_OVERLAYS);  // told, not asked to refresh now
}

// Each call reaches only the window whose id is given. Changed goes through OnChanged, so the
// panel applies CHANGES_AFTER_OPEN.
TEST_F(Notification, WindowsAreAddressedByIdBitAndMissingOnesAreSkipped) {
  windows.ShowTool(WINDOW_PLAY_PANEL);
  windows.ImageCommands(WINDOW_MAIN_FRAME, true);
  windows.Choice(WINDOW_MAIN_FRAME, CHANGE_MAGNIFICATION, 2);
  windows.Changed(WINDOW_PLAY_PANEL, CHANGES_AFTER_OPEN);
  EXPECT_EQ(panel.shown, 1);
  EXPECT_EQ(frame.shown, 0);
  EXPECT_EQ(frame.imageCommands, std::vector<bool>{true});
  EXPECT_TRUE(panel.imageCommands.empty());
  ASSERT_EQ(frame.choices.size(), 1u);
  EXPECT_EQ(frame.choices[0].first, CHANGE_MAGNIFICATION);
  EXPECT_EQ(frame.choices[0].second, 2);
  EXPECT_TRUE(panel.choices.empty());
  EXPECT_EQ(panel.applied, std::vector<ChangeKind>{CHANGES_AFTER_OPEN});
  EXPECT_TRUE(frame.changed.empty());
  EXPECT_EQ(windows.Registered(WINDOW_PLAY_PANEL), &panel);
  EXPECT_EQ(windows.Registered(WINDOW_SENDER), nullptr);

  // Registering null removes the panel. An all-bits id then reaches only the frame, and the
  // panel's single entry is the one from the earlier call.
  windows.Register(WINDOW_PLAY_PANEL, nullptr);
  windows.Changed(0xFFFF, CHANGE_DATASET);
  EXPECT_EQ(frame.changed, std::vector<ChangeKind>{CHANGE_DATASET});
  EXPECT_EQ(panel.changed.size(), 1u);
}

}  // namespace
