/*
 * Writes one grid cell's values through every record. It first checks that the pseudocolour
 * variable has two or more dimensions and that the cell lies within its first two sizes. It then
 * reads the series as plot data and writes it as CSV text or, in builds with the window code, as a
 * picture. Every failure prints a message on stderr and returns 1; success reports the record and
 * value counts.
 */
#include "series_output.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "app/plot_csv.h"
#include "app/plot_model.h"
#include "app/program_state.h"
#ifdef ZEPH_WITH_WINDOW
#include "gui/offscreen_pictures.h"
#endif

namespace {

// Lower-cases a copy of the last four characters, so "DATA.CSV" counts; names shorter than four
// characters do not.
bool EndsWithCsv(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".csv";
}

}  // namespace

int WriteSeries(const ProgramState& state, long row, long column, const std::string& output) {
  const Dataset& d = state.dataset;
  const ViewSettings& v = state.view;
  HvxLong numDims = 0;
  HvxLong sizes[HVX_MAX_DIMS] = {};
  // One call selects the dataset and variable, then reads the dimension count and sizes; a failed
  // call and a one-dimensional variable are refused alike.
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v.pseudocolorVariable, OP_GET, ITEM_ZVAR_NUMDIMS,
                         &numDims, ITEM_ZVAR_DIMSIZES, sizes, OP_END)) ||
      numDims < 2) {
    std::fprintf(stderr, "zeph-render: --series needs a variable of two or more dimensions\n");
    return 1;
  }
  // Row is bounded by the first stored size and column by the second: in a 10 x 20 grid, 9,19 is
  // the last cell and 10,0 fails.
  if (row < 0 || column < 0 || row >= sizes[0] || column >= sizes[1]) {
    std::fprintf(stderr, "zeph-render: cell %ld,%ld is outside the %ld x %ld grid\n", row, column,
                 static_cast<long>(sizes[0]), static_cast<long>(sizes[1]));
    return 1;
  }
  std::string why;
  const std::optional<PlotData> plot =
      ReadCellSeriesPlot(d, state.lists, v.pseudocolorVariable, static_cast<int>(row), static_cast<int>(column),
                         v.recordLabelVariable, v.latitudeVariable, v.longitudeVariable, -1, why);
  if (!plot) {
    std::fprintf(stderr, "zeph-render: %s\n", why.c_str());
    return 1;
  }
  bool written = false;
  if (EndsWithCsv(output)) {
    // Truncating replaces an existing file. The stream state after close reflects a failed open,
    // write or flush, so any of these gives false.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << PlotCsv(*plot);
    out.close();
    written = static_cast<bool>(out);
  } else {
#ifdef ZEPH_WITH_WINDOW
    // Any name not ending in .csv comes here; the command-line check allowed only .png besides
    // .csv.
    written = WriteSeriesPicture(*plot, output);
#else
    std::fprintf(stderr, "zeph-render: plot pictures need the desktop program's build\n");
    return 1;
#endif
  }
  if (!written) {
    std::fprintf(stderr, "zeph-render: cannot write %s\n", output.c_str());
    return 1;
  }
  std::fprintf(stderr, "zeph-render: wrote %s (%zu records, %zu values)\n", output.c_str(), plot->x.size(),
               plot->ValueCount());
  return 0;
}
