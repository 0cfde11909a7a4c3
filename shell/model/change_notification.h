// Change notification: how a change of the display choices, made in one window, reaches the
// others (the main frame and the play panel).
//
// Each long-lived window that shows settings owns a ChangeObserver with its window id bit and
// the kinds of change it is interested in. Windows receive the former private messages
// (UM_CHANGED, UM_CHOICE, UM_SHOW_TOOL, UM_IMAGE_COMMANDS) as calls of SettingsWindow,
// addressed by window id bits through SendToWindows.
#pragma once

#include <cstdint>
#include <functional>

// Which settings changed.
using ChangeKind = std::uint16_t;
inline constexpr ChangeKind CHANGE_MAP_SIZE = 0x0001;
inline constexpr ChangeKind CHANGE_PROJECTION_VALUES = 0x0002;
inline constexpr ChangeKind CHANGE_PSEUDOCOLOR = 0x0004;
inline constexpr ChangeKind CHANGE_MAGNIFICATION = 0x0008;
inline constexpr ChangeKind CHANGE_RENDERING_STYLE = 0x0010;
inline constexpr ChangeKind CHANGE_LATITUDE = 0x0020;
inline constexpr ChangeKind CHANGE_LONGITUDE = 0x0040;
inline constexpr ChangeKind CHANGE_PROJECTION_TYPE = 0x0080;
inline constexpr ChangeKind CHANGE_DATASET = 0x0100;
inline constexpr ChangeKind CHANGE_INFO_ATTRIBUTE = 0x0200;
inline constexpr ChangeKind CHANGE_INFO_VARIABLE = 0x0400;
inline constexpr ChangeKind CHANGE_RECORD_LABEL = 0x0800;
inline constexpr ChangeKind CHANGE_RECORD = 0x1000;
inline constexpr ChangeKind CHANGE_OVERLAYS = 0x2000;

// What the play panel is told after a file was opened / closed.
inline constexpr ChangeKind CHANGES_AFTER_OPEN = 0x0F64;
inline constexpr ChangeKind CHANGES_AFTER_CLOSE = 0x0964;

// Window id bits, and the interest masks of the two windows.
using WindowId = std::uint16_t;
inline constexpr WindowId WINDOW_SENDER = 0;  // a short-lived sender such as a dialog
inline constexpr WindowId WINDOW_MAIN_FRAME = 0x1;
inline constexpr WindowId WINDOW_PLAY_PANEL = 0x2;
inline constexpr ChangeKind MAIN_FRAME_MASK = 0x28FC;
inline constexpr ChangeKind PLAY_PANEL_MASK = 0xFFFF;

// Flags of NotifyChange.
inline constexpr std::uint16_t NOTIFY_SELF = 0x0001;    // record in the observer and refresh
inline constexpr std::uint16_t NOTIFY_OTHERS = 0x0002;  // send UM_CHANGED to the other windows
inline constexpr std::uint16_t NOTIFY_NOW = 0x8000;     // refresh now

// The former private window messages (numbers relative to the old WM_USER, 0x400).
inline constexpr int UM_CHANGED = 0x400 + 1;         // wParam: ChangeKind
inline constexpr int UM_CHOICE = 0x400 + 2;          // wParam: ChangeKind, lParam: index
inline constexpr int UM_SHOW_TOOL = 0x400 + 3;
inline constexpr int UM_IMAGE_COMMANDS = 0x400 + 4;  // wParam: 0 enable, 1 gray

// A window that takes part in the notification: the main frame and the play panel.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  virtual void OnChanged(ChangeKind kinds) = 0;                      // UM_CHANGED
  virtual void OnChoice(ChangeKind kind, std::int32_t value) = 0;    // UM_CHOICE
  virtual void OnShowTool() = 0;                                     // UM_SHOW_TOOL
  virtual void OnImageCommands(bool gray) = 0;                       // UM_IMAGE_COMMANDS
};

// Registers the window with the given id bit (WINDOW_MAIN_FRAME or WINDOW_PLAY_PANEL) while it
// exists; null forgets it.
void RegisterSettingsWindow(WindowId id, SettingsWindow* window);
SettingsWindow* RegisteredSettingsWindow(WindowId id);

// Sends message to the main frame when targets has 0x1 and it exists, then to the play panel
// when targets has 0x2 and it exists. Unknown messages are ignored.
void SendToWindows(unsigned targets, int message, std::uint32_t wParam, std::int32_t lParam);

// When an observer refreshes its window.
enum class RefreshRule {
  WhenAskedNow,  // only when asked to refresh now (the main frame)
  WhenVisible,   // whenever the window is visible, else the bits stay pending (the play panel)
  Never,         // a sender without a window
};

class ChangeObserver {
 public:
  // Updates the window's controls or menu marks for the pending kinds it is given.
  using Apply = std::function<void(ChangeKind pending)>;

  // A new observer starts with every bit of its mask pending.
  ChangeObserver(WindowId id, ChangeKind mask, RefreshRule rule = RefreshRule::Never,
                 Apply apply = {});

  WindowId Id() const { return id_; }
  ChangeKind Mask() const { return mask_; }
  ChangeKind Pending() const { return pending_; }
  void AddPending(ChangeKind kinds) { pending_ |= kinds & mask_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // Applies the pending kinds and clears them, when the rule allows it now. A window that
  // gains the focus with changes pending calls Refresh(true).
  void Refresh(bool now);

 private:
  WindowId id_;
  ChangeKind mask_;
  ChangeKind pending_;
  RefreshRule rule_;
  Apply apply_;
  bool visible_ = true;
};

// NOTIFY_SELF: when kinds meets the observer's mask, records kinds & mask as pending and
// refreshes (now when NOTIFY_NOW is set). NOTIFY_OTHERS: sends UM_CHANGED(kinds) to every
// window whose id bit is not the observer's own.
void NotifyChange(ChangeObserver& observer, ChangeKind kinds, std::uint16_t flags);

// Stores value in the field kind names (pseudocolour, latitude, longitude as 32-bit;
// magnification, rendering style, projection type as 16-bit) and returns the previous value;
// another kind stores nothing and returns value. A changed value is announced with
// NotifyChange(observer, kind, NOTIFY_SELF).
std::int32_t SetChoice(ChangeObserver& observer, ChangeKind kind, std::int32_t value);

// Flips overlay bit 1 (coastlines) or 2 (fiducial lines), then notifies CHANGE_OVERLAYS to
// the observer now and to the other windows.
void ToggleOverlay(ChangeObserver& observer, std::uint16_t bit);
// Stores the map size and notifies CHANGE_MAP_SIZE to the observer and the other windows.
void SetMapSize(ChangeObserver& observer, std::int16_t width, std::int16_t height);
// Stores the record-label variable and notifies CHANGE_RECORD_LABEL likewise.
void SetRecordLabelVariable(ChangeObserver& observer, std::int32_t index);
// Stores the current record and notifies CHANGE_RECORD likewise.
void SetRecord(ChangeObserver& observer, std::int32_t record);
