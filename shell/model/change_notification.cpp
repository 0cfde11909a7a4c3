/*
 * Keeps the two registered windows in globals and routes messages to them by id bit. Observers
 * collect pending change kinds and refresh their window by their rule. The setters write the
 * shared g_viewSettings or g_programOptions first and notify afterwards, so a window refreshed
 * then reads the new values.
 */
#include "shell/model/change_notification.h"

#include "shell/model/view_settings.h"

namespace {
SettingsWindow* g_mainFrame = nullptr;
SettingsWindow* g_playPanel = nullptr;

void Deliver(SettingsWindow* window, int message, std::uint32_t wParam, std::int32_t lParam) {
  if (!window) return;
  switch (message) {
    // wParam is narrowed to the 16-bit ChangeKind, so only its low 16 bits reach the window.
    case UM_CHANGED: window->OnChanged(static_cast<ChangeKind>(wParam)); break;
    case UM_CHOICE: window->OnChoice(static_cast<ChangeKind>(wParam), lParam); break;
    case UM_SHOW_TOOL: window->OnShowTool(); break;
    case UM_IMAGE_COMMANDS: window->OnImageCommands(wParam != 0); break;
    default: break;
  }
}
}  // namespace

void RegisterSettingsWindow(WindowId id, SettingsWindow* window) {
  // Any id other than these two bits is ignored, so WINDOW_SENDER (0) is never registered.
  if (id == WINDOW_MAIN_FRAME) g_mainFrame = window;
  if (id == WINDOW_PLAY_PANEL) g_playPanel = window;
}

SettingsWindow* RegisteredSettingsWindow(WindowId id) {
  if (id == WINDOW_MAIN_FRAME) return g_mainFrame;
  if (id == WINDOW_PLAY_PANEL) return g_playPanel;
  return nullptr;
}

void SendToWindows(unsigned targets, int message, std::uint32_t wParam, std::int32_t lParam) {
  if (targets & WINDOW_MAIN_FRAME) Deliver(g_mainFrame, message, wParam, lParam);
  if (targets & WINDOW_PLAY_PANEL) Deliver(g_playPanel, message, wParam, lParam);
}

ChangeObserver::ChangeObserver(WindowId id, ChangeKind mask, RefreshRule rule, Apply apply)
    : id_(id), mask_(mask), pending_(mask), rule_(rule), apply_(std::move(apply)) {}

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
  // Pending is cleared before apply_ runs, so kinds added while it runs stay pending for the next
  // refresh instead of being wiped.
  const ChangeKind pending = pending_;
  pending_ = 0;
  if (apply_ && pending) apply_(pending);
}

void NotifyChange(ChangeObserver& observer, ChangeKind kinds, std::uint16_t flags) {
  // Kinds outside the mask neither become pending nor refresh: with a mask of CHANGE_RECORD alone,
  // a CHANGE_DATASET notice leaves the observer untouched.
  if ((flags & NOTIFY_SELF) && (kinds & observer.Mask())) {
    observer.AddPending(kinds);
    observer.Refresh((flags & NOTIFY_NOW) != 0);
  }
  if (flags & NOTIFY_OTHERS)
    SendToWindows(~static_cast<unsigned>(observer.Id()), UM_CHANGED, kinds, 0);
}

std::int32_t SetChoice(ChangeObserver& observer, ChangeKind kind, std::int32_t value) {
  ViewSettings& v = g_viewSettings;
  // previous starts as value, so an unknown kind compares equal and notifies nothing.
  std::int32_t previous = value;
  switch (kind) {
    case CHANGE_PSEUDOCOLOR: previous = v.pseudocolorVariable; v.pseudocolorVariable = value; break;
    case CHANGE_LATITUDE: previous = v.latitudeVariable; v.latitudeVariable = value; break;
    case CHANGE_LONGITUDE: previous = v.longitudeVariable; v.longitudeVariable = value; break;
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
  // Only this observer is told of the change; other windows are not sent UM_CHANGED.
  if (previous != value) NotifyChange(observer, kind, NOTIFY_SELF);
  return previous;
}

void ToggleOverlay(ChangeObserver& observer, std::uint16_t bit) {
  // Masking keeps other overlay bits from flipping: bit 3 flips both overlays, and bit 4 flips
  // nothing yet still notifies.
  g_programOptions.overlays ^= bit & (OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES);
  NotifyChange(observer, CHANGE_OVERLAYS, NOTIFY_NOW | NOTIFY_OTHERS | NOTIFY_SELF);
}

void SetMapSize(ChangeObserver& observer, std::int16_t width, std::int16_t height) {
  g_viewSettings.mapWidth = width;
  g_viewSettings.mapHeight = height;
  NotifyChange(observer, CHANGE_MAP_SIZE, NOTIFY_SELF | NOTIFY_OTHERS);
}

void SetRecordLabelVariable(ChangeObserver& observer, std::int32_t index) {
  g_viewSettings.recordLabelVariable = index;
  NotifyChange(observer, CHANGE_RECORD_LABEL, NOTIFY_SELF | NOTIFY_OTHERS);
}

void SetRecord(ChangeObserver& observer, std::int32_t record) {
  g_viewSettings.currentRecord = record;
  NotifyChange(observer, CHANGE_RECORD, NOTIFY_SELF | NOTIFY_OTHERS);
}
