/*
 * Routes setting changes between the registered main frame and play panel, and applies them to
 * each window's own observer. A setter stores a value in ViewSettings or ProgramOptions, then
 * calls NotifyChange. NotifyChange marks the observer's pending kinds, may refresh it, and tells
 * the other registered windows through SettingsWindows. Pending bits persist until Refresh finds
 * its rule satisfied, so a hidden play panel or an unasked main frame catches up later.
 */
#include "app/change_notification.h"

#include "imaging/view_settings.h"

// Two separate ifs keyed on the exact id; any other id, including WINDOW_SENDER, registers
// nothing.
void SettingsWindows::Register(WindowId id, SettingsWindow* window) {
  if (id == WINDOW_MAIN_FRAME) mainFrame_ = window;
  if (id == WINDOW_PLAY_PANEL) playPanel_ = window;
}

SettingsWindow* SettingsWindows::Registered(WindowId id) const {
  if (id == WINDOW_MAIN_FRAME) return mainFrame_;
  if (id == WINDOW_PLAY_PANEL) return playPanel_;
  return nullptr;
}

// targets is a bit set, so one call may reach both windows; the main frame is always called before
// the play panel.
template <class Call>
void SettingsWindows::ForEach(unsigned targets, Call call) const {
  if ((targets & WINDOW_MAIN_FRAME) && mainFrame_) call(*mainFrame_);
  if ((targets & WINDOW_PLAY_PANEL) && playPanel_) call(*playPanel_);
}

void SettingsWindows::Changed(unsigned targets, ChangeKind kinds) const {
  ForEach(targets, [kinds](SettingsWindow& w) { w.OnChanged(kinds); });
}

void SettingsWindows::Choice(unsigned targets, ChangeKind kind, std::int32_t value) const {
  ForEach(targets, [kind, value](SettingsWindow& w) { w.OnChoice(kind, value); });
}

void SettingsWindows::ShowTool(unsigned targets) const {
  ForEach(targets, [](SettingsWindow& w) { w.OnShowTool(); });
}

void SettingsWindows::ImageCommands(unsigned targets, bool gray) const {
  ForEach(targets, [gray](SettingsWindow& w) { w.OnImageCommands(gray); });
}

ChangeObserver::ChangeObserver(const SettingsWindows& windows, WindowId id, ChangeKind mask, RefreshRule rule,
                               Apply apply)
    : windows_(windows), id_(id), mask_(mask), pending_(mask), rule_(rule), apply_(std::move(apply)) {}

void ChangeObserver::Refresh(bool now) {
  switch (rule_) {
    case RefreshRule::Never: return;
    case RefreshRule::WhenAskedNow:
      if (!now) return;
      break;
    case RefreshRule::WhenVisible:
      if (!visible_) return;
      break;
  }
  // Pending is cleared before apply runs, so kinds added to the observer during apply stay pending
  // for the next refresh instead of being wiped.
  const ChangeKind pending = pending_;
  pending_ = 0;
  if (apply_ && pending) apply_(pending);
}

void NotifyChange(ChangeObserver& observer, ChangeKind kinds, std::uint16_t flags) {
  if ((flags & NOTIFY_SELF) && (kinds & observer.Mask())) {
    observer.AddPending(kinds);
    observer.Refresh((flags & NOTIFY_NOW) != 0);
  }
  // Complementing the id leaves every other bit set: a sender with id 0 reaches both windows, the
  // main frame (0x1) reaches only the play panel, and the play panel (0x2) only the main frame.
  if (flags & NOTIFY_OTHERS) observer.Windows().Changed(~static_cast<unsigned>(observer.Id()), kinds);
}

std::int32_t SetChoice(ViewSettings& v, ChangeObserver& observer, ChangeKind kind, std::int32_t value) {
  // Starting at value makes an unlisted kind compare equal below, so it stores nothing and
  // notifies nobody.
  std::int32_t previous = value;
  switch (kind) {
    case CHANGE_PSEUDOCOLOR:
      previous = v.pseudocolorVariable;
      v.pseudocolorVariable = value;
      break;
    case CHANGE_LATITUDE:
      previous = v.latitudeVariable;
      v.latitudeVariable = value;
      break;
    case CHANGE_LONGITUDE:
      previous = v.longitudeVariable;
      v.longitudeVariable = value;
      break;
    case CHANGE_MAGNIFICATION:
      previous = v.magnification;
      v.magnification = static_cast<std::int16_t>(value);
      break;
    case CHANGE_RENDERING_STYLE:
      previous = v.renderingStyle;
      v.renderingStyle = static_cast<std::int16_t>(value);
      break;
    case CHANGE_PROJECTION_TYPE:
      previous = v.projectionType;
      v.projectionType = static_cast<std::int16_t>(value);
      break;
    default: break;
  }
  // Only the observer is marked and NOTIFY_NOW is not passed, so a WhenAskedNow observer keeps the
  // kind pending until asked, and the other windows are not told.
  if (previous != value) NotifyChange(observer, kind, NOTIFY_SELF);
  return previous;
}

void ToggleOverlay(ProgramOptions& options, ChangeObserver& observer, std::uint16_t bit) {
  // Masking the bit keeps any other overlay bits of options from flipping.
  options.overlays ^= bit & (OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES);
  NotifyChange(observer, CHANGE_OVERLAYS, NOTIFY_NOW | NOTIFY_OTHERS | NOTIFY_SELF);
}

void SetMapSize(ViewSettings& view, ChangeObserver& observer, std::int16_t width, std::int16_t height) {
  view.mapWidth = width;
  view.mapHeight = height;
  NotifyChange(observer, CHANGE_MAP_SIZE, NOTIFY_SELF | NOTIFY_OTHERS);
}

void SetRecordLabelVariable(ViewSettings& view, ChangeObserver& observer, std::int32_t index) {
  view.recordLabelVariable = index;
  NotifyChange(observer, CHANGE_RECORD_LABEL, NOTIFY_SELF | NOTIFY_OTHERS);
}

void SetRecord(ViewSettings& view, ChangeObserver& observer, std::int32_t record) {
  view.currentRecord = record;
  NotifyChange(observer, CHANGE_RECORD, NOTIFY_SELF | NOTIFY_OTHERS);
}
