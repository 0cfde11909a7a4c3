/*
 * Turns the program state into the play panel's contents, and the panel's choices back into state
 * changes. The observer calls show_ with Update's result when the panel refreshes. Choose,
 * ToggleOverlay, SetProjectionValues and SetMapSize write ViewSettings or options through setters
 * that notify the observer. The record scroll bar's positions are mapped to records by
 * RecordAtPosition and back by PositionOfRecord. bar_ keeps the last position, so Update can tell
 * a record chosen on the bar from one chosen elsewhere. The attribute browser's two entries are
 * kept only in this model.
 */
#include "app/play_panel_model.h"

#include <algorithm>

#include "app/program_state.h"
#include "imaging/image_request.h"
#include "report/format_text.h"

namespace {

// Longest piece the summary takes from one formatted item (a path or a title).
constexpr std::size_t SUMMARY_PIECE_MAX = 80;
// Longest value text of the record label, and of an attribute entry.
constexpr std::size_t RECORD_LABEL_MAX = 31;
constexpr std::size_t ATTRIBUTE_TEXT_MAX = 255;

// Cuts a path or title to 80 characters, so that one long item cannot widen the summary.
std::string Piece(std::string text) {
  if (text.size() > SUMMARY_PIECE_MAX) text.resize(SUMMARY_PIECE_MAX);
  return text;
}

// A box's list as the file filled it; "none" alone before any file was opened.
std::vector<std::string> BoxList(const std::vector<std::string>& list) {
  return list.empty() ? std::vector<std::string>{"none"} : list;
}

// The name at entry of a list that starts with "none"; empty when there is none.
std::string EntryName(const std::vector<std::string>& list, int entry) {
  // Entry 0 is the "none" entry, so it is rejected along with negative indexes and those past the
  // end.
  if (entry < 1 || static_cast<std::size_t>(entry) >= list.size()) return {};
  return list[static_cast<std::size_t>(entry)];
}

// These three kinds are shown in boxes that list "none" first, so Choose shifts their entry index
// down by one.
bool IsVariableKind(ChangeKind kind) {
  return kind == CHANGE_PSEUDOCOLOR || kind == CHANGE_LATITUDE || kind == CHANGE_LONGITUDE;
}

}  // namespace

RecordBar RecordBarFor(HvxLong lastRecord) {
  RecordBar bar;
  bar.scaled = lastRecord > RECORD_BAR_LAST;
  // Up to 32767 records, positions are records one to one; above that, the bar keeps 32767
  // positions and is marked scaled. A negative lastRecord gives maximum 0.
  bar.maximum = bar.scaled ? RECORD_BAR_LAST : std::max<HvxLong>(lastRecord, 0);
  bar.position = 0;
  // A quarter of the range plus one: lastRecord 100 gives maximum 100 and a page step of 26.
  bar.pageStep = bar.maximum / 4 + 1;
  // A file with a single record (maximum 0) leaves the bar disabled.
  bar.enabled = bar.maximum > 0;
  return bar;
}

std::int32_t RecordAtPosition(const RecordBar& bar, HvxLong lastRecord, std::int32_t position) {
  // Unscaled positions are record numbers. With lastRecord 100000, position 32767 gives 32767 *
  // 100000 / 32767 = 100000, and position 1 gives 3.
  if (!bar.scaled) return position;
  // In 64 bits: the last position times a last record above 65538 overflows 32 bits.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(position) * lastRecord / RECORD_BAR_LAST);
}

std::int32_t PositionOfRecord(const RecordBar& bar, HvxLong lastRecord, std::int32_t record) {
  std::int64_t position = record;
  // With lastRecord 100000, record 4 gives (131068 + 99999) / 100000 = 2. Position 2 selects
  // record 6, which is above 4, so the result is position 1 (record 3).
  if (bar.scaled && lastRecord > 0) {
    // The smallest position whose record is not below record.
    position = (static_cast<std::int64_t>(record) * RECORD_BAR_LAST + lastRecord - 1) / lastRecord;
    if (RecordAtPosition(bar, lastRecord, static_cast<std::int32_t>(position)) > record) --position;
  }
  // The clamp keeps negative records, and records beyond the last one, within the bar's range.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, bar.maximum));
}

std::string FileSummary(const Dataset& d) {
  // Until a file is ready, the summary is a prompt instead of the file's facts.
  if (!d.ready) return " No HVX currently open\n  Select Open... from File Menu";
  // When sourceFile is set, the summary names it under a netCDF label; otherwise it names the HVX
  // path.
  std::string text = d.sourceFile.empty() ? Piece(FormatText("HVX: %s", d.path.c_str()))
                                          : Piece(FormatText("netCDF: %s", d.sourceFile.c_str()));
  text += "\nTitle: ";
  text += d.title.empty() ? std::string("none") : Piece(d.title);
  // The dimension count is followed by the sizes, as in "Dimensions ... 2:(180 360)".
  text += FormatText("\nDimensions ... %ld", static_cast<long>(d.numDims));
  if (d.numDims >= 1) {
    std::string sizes;
    // numDims >= 1 makes n at least 1, so sizes is never empty when its trailing space is popped.
    // At most HVX_MAX_DIMS sizes are read from dimSizes.
    const HvxLong n = std::min<HvxLong>(d.numDims, HVX_MAX_DIMS);
    for (HvxLong i = 0; i < n; ++i) sizes += FormatText("%ld ", static_cast<long>(d.dimSizes[i]));
    sizes.pop_back();
    text += ":(" + sizes + ")";
  }
  text += FormatText("\nVariables ... %ld", static_cast<long>(d.numVariables));
  text += FormatText("\nAttributes .... %ld", static_cast<long>(d.numAttributes));
  // lastRecord is the highest record index, so the count is one more: lastRecord 11 shows 12
  // records.
  text += FormatText("\nRecords ..... %ld (", static_cast<long>(d.lastRecord) + 1);
  text += d.majority == COLUMN_MAJOR ? "column" : "row";
  text += " major, with ";
  text += d.encoding == NETWORK_ENCODING ? "network" : "host";
  text += " encoding)";
  return text;
}

std::string RecordLabelText(const Dataset& d, const VariableLists& lists, const ViewSettings& v) {
  // A negative choice means no label variable, so the record is shown counted from 1: record 0
  // shows as "1".
  if (v.recordLabelVariable < 0) return std::to_string(static_cast<long long>(v.currentRecord) + 1);
  // The label list starts with "none", hence the + 1 from the variable choice to its entry.
  const std::string name = EntryName(lists.recordLabel, v.recordLabelVariable + 1);
  if (name.empty() || !d.handleValid) return {};
  std::string text;
  if (HvxIsError(ReadVariableValueText(d, name.c_str(), v.currentRecord, text, RECORD_LABEL_MAX))) return {};
  return text;
}

std::string AttributeEntryText(const Dataset& d, const VariableLists& lists, int variableEntry, int attributeEntry) {
  const std::string attribute = EntryName(lists.attributes, attributeEntry);
  if (attribute.empty() || !d.handleValid) return {};
  std::string text;
  // Entry 0 ("none") becomes -1 here, which the header describes as the file's own entry.
  if (HvxIsError(ReadAttributeText(d, variableEntry - 1, attribute.c_str(), text, ATTRIBUTE_TEXT_MAX))) return {};
  return text;
}

PlayPanelModel::PlayPanelModel(ProgramState& state, const SettingsWindows& windows, Show show)
    : state_(state),
      show_(std::move(show)),
      observer_(windows, WINDOW_PLAY_PANEL, PLAY_PANEL_MASK, RefreshRule::WhenVisible, [this](ChangeKind pending) {
        // An empty show_ skips the refresh altogether, Update included.
        if (show_) show_(Update(pending));
      }) {}

std::map<int, std::vector<std::string>> PlayPanelModel::FixedEntries() {
  std::vector<std::string> styles;
  // The styles go in by number, so a style's value is its entry index in the box, as Update's
  // selection of v.renderingStyle requires.
  for (int style = STYLE_AS_IS; style <= STYLE_GLOBE_BILINEAR; ++style) styles.emplace_back(RenderingStyleName(style));
  return {
      {PP_MAGNIFICATION, {"0.5", "1", "2", "3"}},
      {PP_RENDERING_STYLE, styles},
      {PP_PROJECTION_TYPE, {"Azimuthal", "Orthographic", "Mollweide"}},
  };
}

PlayPanelUpdate PlayPanelModel::Update(ChangeKind pending) {
  const Dataset& d = state_.dataset;
  const VariableLists& lists = state_.lists;
  const ViewSettings& v = state_.view;
  PlayPanelUpdate u;

  // A new file rebuilds every list and the bar. It then forces the selections and texts that
  // depend on the lists to refresh too, since they referred to the old lists.
  if (pending & CHANGE_DATASET) {
    bar_ = RecordBarFor(d.lastRecord);
    u.recordBar = bar_;
    u.texts[PP_FILE_SUMMARY] = FileSummary(d);
    u.entries[PP_PSEUDOCOLOR] = BoxList(lists.pseudocolor);
    u.entries[PP_LATITUDE] = BoxList(lists.latitude);
    u.entries[PP_LONGITUDE] = BoxList(lists.longitude);
    u.entries[PP_RECORD_LABEL_BOX] = BoxList(lists.recordLabel);
    u.entries[PP_INFO_VARIABLE] = BoxList(lists.infoVariable);
    u.entries[PP_INFO_ATTRIBUTE] = BoxList(lists.attributes);
    // The browser's entries are reset along with their boxes, so the attribute text built below is
    // empty.
    infoVariable_ = 0;
    infoAttribute_ = 0;
    u.selections[PP_INFO_VARIABLE] = 0;
    u.selections[PP_INFO_ATTRIBUTE] = 0;
    // The browser's boxes went back to "none": so does its text.
    pending |= CHANGE_INFO_ATTRIBUTE | CHANGE_PSEUDOCOLOR | CHANGE_LATITUDE | CHANGE_LONGITUDE | CHANGE_RECORD_LABEL;
  }
  // The variable boxes follow the choices, wherever they were made.
  if (pending & CHANGE_PSEUDOCOLOR) u.selections[PP_PSEUDOCOLOR] = v.pseudocolorVariable + 1;
  if (pending & CHANGE_LATITUDE) u.selections[PP_LATITUDE] = v.latitudeVariable + 1;
  if (pending & CHANGE_LONGITUDE) u.selections[PP_LONGITUDE] = v.longitudeVariable + 1;
  if (pending & CHANGE_RECORD_LABEL) u.selections[PP_RECORD_LABEL_BOX] = v.recordLabelVariable + 1;

  // The attribute text depends on both browser boxes, so a change to either one rebuilds it.
  if (pending & (CHANGE_INFO_ATTRIBUTE | CHANGE_INFO_VARIABLE))
    u.texts[PP_ATTRIBUTE_TEXT] = AttributeEntryText(d, lists, infoVariable_, infoAttribute_);
  if (pending & CHANGE_MAGNIFICATION) u.selections[PP_MAGNIFICATION] = v.magnification;
  if (pending & CHANGE_RENDERING_STYLE) {
    u.selections[PP_RENDERING_STYLE] = v.renderingStyle;
    // The map controls are enabled for any style numbered above STYLE_AS_IS.
    for (int id : PLAY_PANEL_MAP_CONTROLS) u.enabled[id] = v.renderingStyle > STYLE_AS_IS;
  }
  if (pending & CHANGE_PROJECTION_TYPE) u.selections[PP_PROJECTION_TYPE] = v.projectionType;
  if (pending & CHANGE_RECORD) {
    // A record chosen elsewhere moves the bar to it; the bar's own choice leaves it alone.
    if (RecordAtPosition(bar_, d.lastRecord, bar_.position) != v.currentRecord) {
      bar_.position = PositionOfRecord(bar_, d.lastRecord, v.currentRecord);
      u.recordBar = bar_;
    }
  }
  // The label depends on both the label variable and the record, so either kind rebuilds it.
  if (pending & (CHANGE_RECORD_LABEL | CHANGE_RECORD)) u.texts[PP_RECORD_LABEL] = RecordLabelText(d, lists, v);
  if (pending & CHANGE_PROJECTION_VALUES) {
    // Each value has two decimals in a field of six characters: 5.5 becomes "  5.50".
    u.texts[PP_CENTER_LATITUDE] = FormatText("%6.2lf", v.centerLatitude);
    u.texts[PP_CENTER_LONGITUDE] = FormatText("%6.2lf", v.centerLongitude);
    u.texts[PP_SCALE] = FormatText("%6.2lf", v.scale);
  }
  if (pending & CHANGE_OVERLAYS) {
    u.checks[PP_COASTLINES] = (state_.options.overlays & OVERLAY_COASTLINES) != 0;
    u.checks[PP_FIDUCIAL_LINES] = (state_.options.overlays & OVERLAY_FIDUCIAL_LINES) != 0;
  }
  if (pending & CHANGE_MAP_SIZE) {
    u.texts[PP_MAP_WIDTH] = std::to_string(v.mapWidth);
    u.texts[PP_MAP_HEIGHT] = std::to_string(v.mapHeight);
  }
  return u;
}

void PlayPanelModel::Changed(ChangeKind kinds) { NotifyChange(observer_, kinds, NOTIFY_SELF); }

void PlayPanelModel::Choose(ChangeKind kind, std::int32_t value) {
  switch (kind) {
    case CHANGE_PSEUDOCOLOR:
    case CHANGE_LATITUDE:
    case CHANGE_LONGITUDE:
    case CHANGE_MAGNIFICATION:
    case CHANGE_RENDERING_STYLE:
    case CHANGE_PROJECTION_TYPE: {
      // A variable box lists "none" first: its entry is the choice + 1.
      const std::int32_t choice = IsVariableKind(kind) ? value - 1 : value;
      // Unless SetChoice returns the choice itself, the main frame is passed value, which is the
      // box's entry index, not the shifted choice.
      if (SetChoice(state_.view, observer_, kind, choice) == choice) return;
      // The main frame moves its check marks; it stores the same value and tells nobody.
      observer_.Windows().Choice(WINDOW_MAIN_FRAME, kind, value);
      return;
    }
    // The two browser entries exist only in this model, and Update reads them back for the
    // attribute text.
    case CHANGE_INFO_ATTRIBUTE:
    case CHANGE_INFO_VARIABLE:
      (kind == CHANGE_INFO_ATTRIBUTE ? infoAttribute_ : infoVariable_) = value;
      NotifyChange(observer_, kind, NOTIFY_SELF | NOTIFY_OTHERS);
      return;
    // The label box also lists "none" first, so entry 0 becomes -1, meaning no label variable.
    case CHANGE_RECORD_LABEL: SetRecordLabelVariable(state_.view, observer_, value - 1); return;
    case CHANGE_RECORD: {
      // The position is stored before the record is set, so the refresh that follows finds the bar
      // and the record in agreement and leaves the bar where the user put it.
      bar_.position = std::clamp(value, 0, bar_.maximum);
      const std::int32_t record = RecordAtPosition(bar_, state_.dataset.lastRecord, bar_.position);
      if (record != state_.view.currentRecord) SetRecord(state_.view, observer_, record);
      return;
    }
    default: return;
  }
}

// The global ToggleOverlay is named with :: because this member hides it.
void PlayPanelModel::ToggleOverlay(std::uint16_t bit) { ::ToggleOverlay(state_.options, observer_, bit); }

// The three values are written directly and announced as one CHANGE_PROJECTION_VALUES change,
// which Update shows as three texts.
void PlayPanelModel::SetProjectionValues(double centerLatitude, double centerLongitude, double scale) {
  ViewSettings& v = state_.view;
  v.centerLatitude = centerLatitude;
  v.centerLongitude = centerLongitude;
  v.scale = scale;
  NotifyChange(observer_, CHANGE_PROJECTION_VALUES, NOTIFY_SELF | NOTIFY_OTHERS);
}

// Width and height go to the global ::SetMapSize as 16-bit values; the :: is needed because this
// member hides it.
void PlayPanelModel::SetMapSize(int width, int height) {
  ::SetMapSize(state_.view, observer_, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
}
