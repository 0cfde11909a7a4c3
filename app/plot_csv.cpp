/*
 * Writes a PlotData as comma-separated text, and reads such text back into rows of cells. Cell
 * quotes what the writer puts out, and ParseCsv undoes that quoting.
 */
#include "app/plot_csv.h"

#include "app/plot_model.h"

namespace {

std::string Cell(const std::string& text) {
  // Plain text goes out as it is; otherwise it is wrapped in quotes with each quote doubled, so
  // a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string PlotCsv(const PlotData& plot) {
  std::string out = Cell(plot.xName);
  for (const PlotLine& line : plot.lines) {
    std::string name = plot.variableName;
    // Line names are added only when there is more than one line; a single line is just the
    // variable.
    if (plot.lines.size() > 1) name += " at " + line.name;
    if (!plot.units.empty()) name += " (" + plot.units + ")";
    out += "," + Cell(name);
  }
  out += "\n";
  for (std::size_t i = 0; i < plot.x.size(); ++i) {
    // A point's xText is preferred; a point without one is written from x as a REAL8.
    out += Cell(i < plot.xText.size() ? plot.xText[i] : FormatPlotValue(plot.x[i], REAL8));
    for (const PlotLine& line : plot.lines)
      out += "," + Cell(i < line.y.size() ? FormatPlotValue(line.y[i], plot.valueType) : "");
    out += "\n";
  }
  return out;
}

bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& rows) {
  rows.clear();
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one quote character and any other quote closes the
      // quoting; commas and line ends are kept as text.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
      continue;
    }
    // any marks a row that has started, so a last line without a line end is still kept, while a
    // trailing line end adds no empty row.
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n' || c == '\r') {
      // \r\n counts as a single line end.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      cell += c;
    }
  }
  if (quoted) return false;
  if (any) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return true;
}
