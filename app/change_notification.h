// Change notification: how a change of the display choices, made in one window, reaches the
// others (the main frame and the play panel).
//
// The program owns one SettingsWindows; the main frame and the play panel register with it
// under their window id bits and are told of changes, choices, tool requests and the image
// commands' state through the SettingsWindow interface. Each long-lived window that shows
// settings owns a ChangeObserver with its id bit and the kinds of change it is interested in;
// a short-lived sender such as a dialog uses one with id 0.
#pragma once

#include <cstdint>
#include <functional>

struct ViewSettings;
struct ProgramOptions;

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

// What the play panel is told after a file was opened / closed: the palette, the centre and
// the record label follow the new file; an opened one also brings its own lists.
inline constexpr ChangeKind CHANGES_AFTER_CLOSE =
    CHANGE_PSEUDOCOLOR | CHANGE_LATITUDE | CHANGE_LONGITUDE | CHANGE_DATASET | CHANGE_RECORD_LABEL;
inline constexpr ChangeKind CHANGES_AFTER_OPEN = CHANGES_AFTER_CLOSE | CHANGE_INFO_ATTRIBUTE | CHANGE_INFO_VARIABLE;
static_assert(CHANGES_AFTER_OPEN == 0x0F64 && CHANGES_AFTER_CLOSE == 0x0964);

// Window id bits, and the interest masks of the two windows.
using WindowId = std::uint16_t;
inline constexpr WindowId WINDOW_SENDER = 0;  // a short-lived sender such as a dialog
inline constexpr WindowId WINDOW_MAIN_FRAME = 0x1;
inline constexpr WindowId WINDOW_PLAY_PANEL = 0x2;
// The kinds the main frame is told of (those that change its image); the play panel is told
// of every kind.
inline constexpr ChangeKind MAIN_FRAME_MASK = CHANGE_PSEUDOCOLOR | CHANGE_MAGNIFICATION | CHANGE_RENDERING_STYLE |
                                              CHANGE_LATITUDE | CHANGE_LONGITUDE | CHANGE_PROJECTION_TYPE |
                                              CHANGE_RECORD_LABEL | CHANGE_OVERLAYS;
inline constexpr ChangeKind PLAY_PANEL_MASK = 0xFFFF;
static_assert(MAIN_FRAME_MASK == 0x28FC);

// Flags of NotifyChange.
inline constexpr std::uint16_t NOTIFY_SELF = 0x0001;    // record in the observer and refresh
inline constexpr std::uint16_t NOTIFY_OTHERS = 0x0002;  // tell the other windows
inline constexpr std::uint16_t NOTIFY_NOW = 0x8000;     // refresh now

// A window that takes part in the notification: the main frame and the play panel.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  // Settings of these kinds were changed elsewhere.
  virtual void OnChanged(ChangeKind kinds) = 0;
  // A control of the play panel chose a new value (an index or a scroll position).
  virtual void OnChoice(ChangeKind kind, std::int32_t value) = 0;
  // Show, restore and focus the window when it is a tool window; the main frame has nothing
  // to show.
  virtual void OnShowTool() {}
  // Enable (gray false) or gray the commands that need an image.
  virtual void OnImageCommands(bool gray) = 0;
};

// The windows that take part, by id bit. Each call reaches the main frame when targets has
// its bit and it is registered, then the play panel likewise.
class SettingsWindows {
 public:
  // Registers the window under its id bit (WINDOW_MAIN_FRAME or WINDOW_PLAY_PANEL) while it
  // exists; null forgets it.
  void Register(WindowId id, SettingsWindow* window);
  SettingsWindow* Registered(WindowId id) const;

  void Changed(unsigned targets, ChangeKind kinds) const;
  void Choice(unsigned targets, ChangeKind kind, std::int32_t value) const;
  void ShowTool(unsigned targets) const;
  void ImageCommands(unsigned targets, bool gray) const;

 private:
  template <class Call>
  void ForEach(unsigned targets, Call call) const;

  SettingsWindow* mainFrame_ = nullptr;
  SettingsWindow* playPanel_ = nullptr;
};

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

  // A new observer starts with every bit of its mask pending. windows are the ones it tells
  // of its changes; they must outlive the observer.
  ChangeObserver(const SettingsWindows& windows, WindowId id, ChangeKind mask, RefreshRule rule = RefreshRule::Never,
                 Apply apply = {});

  const SettingsWindows& Windows() const { return windows_; }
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
  const SettingsWindows& windows_;
  WindowId id_;
  ChangeKind mask_;
  ChangeKind pending_;
  RefreshRule rule_;
  Apply apply_;
  bool visible_ = true;
};

// NOTIFY_SELF: when kinds meets the observer's mask, records kinds & mask as pending and
// refreshes (now when NOTIFY_NOW is set). NOTIFY_OTHERS: tells every window whose id bit is
// not the observer's own that kinds changed.
void NotifyChange(ChangeObserver& observer, ChangeKind kinds, std::uint16_t flags);

// Stores value in the field of view that kind names (pseudocolour, latitude, longitude as
// 32-bit; magnification, rendering style, projection type as 16-bit) and returns the previous
// value; another kind stores nothing and returns value. A changed value is announced with
// NotifyChange(observer, kind, NOTIFY_SELF); the same value notifies nobody.
std::int32_t SetChoice(ViewSettings& view, ChangeObserver& observer, ChangeKind kind, std::int32_t value);

// Flips overlay bit 1 (coastlines) or 2 (fiducial lines) of options, then notifies
// CHANGE_OVERLAYS to the observer now and to the other windows.
void ToggleOverlay(ProgramOptions& options, ChangeObserver& observer, std::uint16_t bit);
// Stores the map size and notifies CHANGE_MAP_SIZE to the observer and the other windows.
void SetMapSize(ViewSettings& view, ChangeObserver& observer, std::int16_t width, std::int16_t height);
// Stores the record-label variable and notifies CHANGE_RECORD_LABEL likewise.
void SetRecordLabelVariable(ViewSettings& view, ChangeObserver& observer, std::int32_t index);
// Stores the current record and notifies CHANGE_RECORD likewise.
void SetRecord(ViewSettings& view, ChangeObserver& observer, std::int32_t record);
