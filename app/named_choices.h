// Choices named on a command line (zeph FILE --var NAME ..., zeph-render's options): the
// variables by name, the rendering style by name and the record counted from 1, applied to the
// program's view settings once the file is open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/program_state.h"

// The rendering style of a name: asis, point, warp, smooth or bilinear; nothing for any other.
std::optional<std::int16_t> StyleFromName(std::string_view name);

struct NamedChoices {
  std::string variable;  // pseudocolour variable
  std::string style;     // "" keeps the current style
  std::string latitude;  // "" keeps the current choice
  std::string longitude;
  long record = 0;  // counted from 1; 0 keeps the current record
};

// Sets state.view from the choices, which name the open file's variables. The first choice
// that cannot be made is said ("FILE has no variable "X"", "record 13 is beyond the last
// record (12) of FILE" ...) and nothing is changed.
std::optional<std::string> ApplyNamedChoices(ProgramState& state, const NamedChoices& choices,
                                             const std::string& fileName);
