/*
 * Turns names given for the variables, rendering style and record into the view settings' indices,
 * checking each against the open file. All changes are made on a copy of the view, which is stored
 * only when every given choice is valid. A returned message therefore leaves the state unchanged.
 */
#include "app/named_choices.h"

#include "app/variable_lists.h"
#include "report/format_text.h"

std::optional<std::int16_t> StyleFromName(std::string_view name) {
  // Names are matched exactly, case included.
  if (name == "asis") return STYLE_AS_IS;
  if (name == "point") return STYLE_GLOBE_POINT;
  if (name == "warp") return STYLE_GLOBE_WARP;
  if (name == "smooth") return STYLE_GLOBE_SMOOTHED;
  if (name == "bilinear") return STYLE_GLOBE_BILINEAR;
  return std::nullopt;
}

std::optional<std::string> ApplyNamedChoices(ProgramState& state, const NamedChoices& choices,
                                             const std::string& fileName) {
  ViewSettings view = state.view;
  const VariableLists& lists = state.lists;
  // Each entry binds a name to the copy's index it sets and the list it is looked up in. An empty
  // name leaves that index as it was.
  const struct {
    const std::string& name;
    std::int32_t& choice;
    const std::vector<std::string>& list;
  } variables[] = {{choices.variable, view.pseudocolorVariable, lists.pseudocolor},
                   {choices.latitude, view.latitudeVariable, lists.latitude},
                   {choices.longitude, view.longitudeVariable, lists.longitude}};
  for (const auto& v : variables) {
    if (v.name.empty()) continue;
    v.choice = FindChoice(v.list, v.name);
    if (v.choice < 0) return FormatText("%s has no variable \"%s\"", fileName.c_str(), v.name.c_str());
  }
  if (!choices.style.empty()) {
    const std::optional<std::int16_t> style = StyleFromName(choices.style);
    if (!style)
      return FormatText("no rendering style \"%s\" (asis, point, warp, smooth or bilinear)", choices.style.c_str());
    view.renderingStyle = *style;
  }
  // Records are numbered from 1 here, and 0 means none was given. With lastRecord 9, records 1 to
  // 10 are accepted, and record 10 becomes index 9.
  if (choices.record != 0) {
    const long last = static_cast<long>(state.dataset.lastRecord) + 1;
    if (choices.record < 1 || choices.record > last)
      return FormatText("record %ld is beyond the records 1 to %ld of %s", choices.record, last, fileName.c_str());
    view.currentRecord = static_cast<std::int32_t>(choices.record - 1);
  }
  state.view = view;
  return std::nullopt;
}
