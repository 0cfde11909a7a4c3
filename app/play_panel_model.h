// The play panel's model: everything the panel shows and decides, without drawing it. The
// panel's controls are addressed by their numbers; a refresh hands the panel an update that
// names, for each control that changes, its new list, selection, text, check or enabling.
// Choices made in the panel go through the change notification, so the main frame hears of
// them and nothing is told back to the panel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/change_notification.h"
#include "hvxlib/hvx.h"

struct Dataset;
struct ProgramState;
struct VariableLists;
struct ViewSettings;

// The numbered controls of the panel.
enum PlayPanelControl : int {
  PP_PSEUDOCOLOR = 100,       // box: "none" and every variable
  PP_LONGITUDE = 101,         // box, map control
  PP_LATITUDE = 102,          // box, map control
  PP_PROJECTION_TYPE = 103,   // box, map control
  PP_MAGNIFICATION = 104,     // box
  PP_RENDERING_STYLE = 105,   // box
  PP_COASTLINES = 106,        // check box, map control
  PP_FIDUCIAL_LINES = 107,    // check box, map control
  PP_RECORD_LABEL_BOX = 108,  // box: "none" and the record-label variables
  PP_FILE_SUMMARY = 109,      // text
  PP_PROJECTION_AREA = 110,   // framed area holding 122-124, map control
  PP_MAP_SIZE_AREA = 111,     // framed area holding 120-121, map control
  PP_PLAYGROUND = 112,        // group box of the attribute browser
  PP_RECORD_BAR = 113,        // scroll bar
  PP_RECORD_LABEL = 114,      // text
  PP_INFO_VARIABLE = 115,     // box: "none" (the file's own entries) and every variable
  PP_INFO_ATTRIBUTE = 116,    // box: "none" and every attribute
  PP_ATTRIBUTE_TEXT = 117,    // text
  PP_MAP_WIDTH = 120,         // text
  PP_MAP_HEIGHT = 121,        // text
  PP_CENTER_LATITUDE = 122,   // text
  PP_CENTER_LONGITUDE = 123,  // text
  PP_SCALE = 124,             // text
  PP_LONGITUDE_LABEL = 125,   // "Longitude", map control
  PP_LATITUDE_LABEL = 126,    // "Latitude", map control
  PP_PROJECTION_LABEL = 127,  // "Projection", map control
};

// The controls enabled only for the Globe styles.
inline constexpr std::array<int, 10> PLAY_PANEL_MAP_CONTROLS = {
    PP_LONGITUDE,        PP_LATITUDE,        PP_PROJECTION_TYPE, PP_LONGITUDE_LABEL, PP_LATITUDE_LABEL,
    PP_PROJECTION_LABEL, PP_PROJECTION_AREA, PP_MAP_SIZE_AREA,   PP_COASTLINES,      PP_FIDUCIAL_LINES};

// The last position of the record scroll bar. A file with more records than positions is
// scaled onto them.
inline constexpr std::int32_t RECORD_BAR_LAST = 32767;

struct RecordBar {
  std::int32_t maximum = 0;  // the range is 0..maximum
  std::int32_t position = 0;
  std::int32_t pageStep = 1;  // the line step is 1
  bool enabled = false;
  bool scaled = false;  // a position stands for lastRecord / RECORD_BAR_LAST records
  bool operator==(const RecordBar&) const = default;
};

// The bar, at position 0, for a file whose highest record index is lastRecord.
RecordBar RecordBarFor(HvxLong lastRecord);
// The record a position of the bar selects.
std::int32_t RecordAtPosition(const RecordBar& bar, HvxLong lastRecord, std::int32_t position);
// A position of the bar that selects record, or the nearest one below it.
std::int32_t PositionOfRecord(const RecordBar& bar, HvxLong lastRecord, std::int32_t record);

// The file summary: name, title, dimensions, counts, majority and encoding, one per line.
std::string FileSummary(const Dataset& d);
// The label of the current record: its number counted from 1, or the value of the chosen
// record-label variable at that record (empty when it cannot be read).
std::string RecordLabelText(const Dataset& d, const VariableLists& lists, const ViewSettings& v);
// The entry of the attribute (an index into the attribute list, 0 = "none") for the variable
// (an index into the variable list, 0 = "none": the file's own entry) as text; empty for
// "none" or when it cannot be read.
std::string AttributeEntryText(const Dataset& d, const VariableLists& lists, int variableEntry, int attributeEntry);

// What a refresh changes in the panel. Lists are put in before selections.
struct PlayPanelUpdate {
  std::map<int, std::vector<std::string>> entries;  // a box's new list
  std::map<int, int> selections;                    // a box's selected entry (-1: none)
  std::map<int, std::string> texts;                 // a text's new contents
  std::map<int, bool> checks;                       // a check box's state
  std::map<int, bool> enabled;                      // a control enabled or disabled
  std::optional<RecordBar> recordBar;               // the scroll bar's range and position
};

class PlayPanelModel {
 public:
  using Show = std::function<void(const PlayPanelUpdate&)>;

  // state and windows must outlive the model. show puts an update into the panel's controls;
  // the panel's observer calls it whenever it refreshes.
  PlayPanelModel(ProgramState& state, const SettingsWindows& windows, Show show);
  PlayPanelModel(const PlayPanelModel&) = delete;
  PlayPanelModel& operator=(const PlayPanelModel&) = delete;

  // The fixed lists of the magnification, rendering style and projection type boxes.
  static std::map<int, std::vector<std::string>> FixedEntries();

  ChangeObserver& Observer() { return observer_; }
  const RecordBar& Bar() const { return bar_; }

  // What the panel shows for the pending kinds. A file change also resets the record bar and
  // the attribute browser's two boxes to "none".
  PlayPanelUpdate Update(ChangeKind pending);

  // Settings of these kinds were changed elsewhere: recorded, and shown while visible.
  void Changed(ChangeKind kinds);
  // A control of the panel chose a value: the entry index of a box, or the bar's position.
  void Choose(ChangeKind kind, std::int32_t value);
  // A check box was clicked: OVERLAY_COASTLINES or OVERLAY_FIDUCIAL_LINES.
  void ToggleOverlay(std::uint16_t bit);
  // The projection values dialog ended with OK.
  void SetProjectionValues(double centerLatitude, double centerLongitude, double scale);
  // The map size dialog ended with OK.
  void SetMapSize(int width, int height);

 private:
  ProgramState& state_;
  Show show_;
  ChangeObserver observer_;
  RecordBar bar_;
  int infoVariable_ = 0;   // entry of box 115
  int infoAttribute_ = 0;  // entry of box 116
};
