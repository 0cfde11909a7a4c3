#include "imaging/globe_grid_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "report/messages.h"

namespace {

// Tells the reader's reporter of a warning the library returned.
void ReportWarning(const GridReader& reader, HvxStatus status) {
  if (status != HVX_OK && !HvxIsError(status) && reader.reporter) ReportHvxStatus(*reader.reporter, status, false);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Reads a full grid of latitudes (alongRows) or longitudes a strip of rows at a time and keeps
// one value per row (every value of a row the same) or one per column (every row the same as
// the first) in kept. separable tells whether the grid is such; the read stops as soon as it is
// not. Returns the read's status (the last warning, or an error).
HvxStatus ReadSeparable(GridReader& reader, HvxLong variable, HvxLong record, bool alongRows, std::size_t rows,
                        std::size_t columns, std::size_t stripBytes, std::vector<float>& kept, bool& separable) {
  separable = false;
  const std::size_t stripRows = std::clamp<std::size_t>(stripBytes / (columns * sizeof(float)), 1, rows);
  std::vector<float> strip;
  try {
    strip.resize(stripRows * columns);
    kept.assign(alongRows ? rows : columns, 0.0f);
  } catch (const std::exception&) {
    return BAD_MALLOC;
  }
  GridReader stripReader = reader;
  HvxStatus warning = HVX_OK;
  for (std::size_t r0 = 0; r0 < rows; r0 += stripRows) {
    const std::size_t n = std::min(stripRows, rows - r0);
    const GridRead read = ReadGridRows(stripReader, variable, record, static_cast<std::int64_t>(r0),
                                       static_cast<std::int64_t>(n), strip.data());
    stripReader.reporter = nullptr;  // the data type's warning once per grid
    if (HvxIsError(read.status)) return read.status;
    if (read.status != HVX_OK) warning = read.status;
    if (!read.inRowOrder) return BAD_MALLOC;
    for (std::size_t r = 0; r < n; ++r) {
      const float* row = strip.data() + r * columns;
      if (alongRows) {
        if (!std::all_of(row, row + columns, [&](float x) { return SameBits(x, row[0]); })) return warning;
        kept[r0 + r] = row[0];
      } else if (r0 + r == 0) {
        std::copy(row, row + columns, kept.begin());
      } else if (std::memcmp(row, kept.data(), columns * sizeof(float)) != 0) {
        return warning;
      }
    }
  }
  separable = true;
  return warning;
}

// Reads rows firstRow ... firstRow + count - 1 of the latitude and longitude grids.
HvxStatus ReadRows(GridReader& reader, const GlobeGridVariables& variables, std::size_t firstRow, std::size_t count,
                   float* latitude, float* longitude) {
  HvxStatus warning = HVX_OK;
  for (const auto& [variable, out] :
       {std::pair{variables.latitude, latitude}, std::pair{variables.longitude, longitude}}) {
    const GridRead read = ReadGridRows(reader, variable, variables.record, static_cast<std::int64_t>(firstRow),
                                       static_cast<std::int64_t>(count), out);
    if (HvxIsError(read.status)) return read.status;
    if (!read.inRowOrder) return BAD_MALLOC;
    if (read.status != HVX_OK) warning = read.status;
  }
  return warning;
}

// Whether full latitude and longitude grids go once round, read a strip of rows at a time:
// GridWrapsAround of the whole grids.
HvxStatus FindWrapAround(GridReader reader, const GlobeGridVariables& variables, const RenderGrids& grids,
                         std::size_t stripBytes, bool& wraps) {
  const std::size_t rows = grids.rows, columns = grids.columns;
  wraps = false;
  if (columns < 3) return HVX_OK;
  const std::size_t stripRows = std::clamp<std::size_t>(stripBytes / (columns * sizeof(float)), 1, rows);
  std::vector<float> lat, lon;
  try {
    lat.resize(stripRows * columns);
    lon.resize(stripRows * columns);
  } catch (const std::exception&) {
    return BAD_MALLOC;
  }
  reader.reporter = nullptr;  // told once already
  bool any = false;
  for (std::size_t r0 = 0; r0 < rows; r0 += stripRows) {
    const std::size_t n = std::min(stripRows, rows - r0);
    const HvxStatus status = ReadRows(reader, variables, r0, n, lat.data(), lon.data());
    if (HvxIsError(status)) return status;
    for (std::size_t r = 0; r < n; ++r) {
      const float* rowLat = lat.data() + r * columns;
      const float* rowLon = lon.data() + r * columns;
      // A row whose first cell cannot be placed tells nothing.
      if (!Placeable(rowLat[0], 90.0, grids.latitudeFill) || !Placeable(rowLon[0], 180.0, grids.longitudeFill))
        continue;
      const int verdict = RowGoesRound(rowLon, columns);
      if (verdict == 0) return HVX_OK;
      if (verdict == 1) any = true;
    }
  }
  wraps = any;
  return HVX_OK;
}

}  // namespace

HvxStatus ReadGlobeGrids(GridReader& reader, const GlobeGridVariables& variables, bool declaredSeparable,
                         RenderGrids& grids, std::size_t stripBytes) {
  HvxLong counts[HVX_MAX_DIMS];
  FillGridCounts(reader.shape, counts);
  const auto rows = static_cast<std::size_t>(std::max<HvxLong>(counts[0], 0));
  const auto columns = static_cast<std::size_t>(std::max<HvxLong>(counts[1], 0));
  const HvxLong record = variables.record;

  // Full latitude and longitude grids: one latitude per row and one longitude per column
  // when that is all they hold.
  std::vector<float> rowLatitudes, columnLongitudes;
  bool detected = false;
  if (!declaredSeparable && rows > 0 && columns > 0) {
    HvxStatus status =
        ReadSeparable(reader, variables.latitude, record, true, rows, columns, stripBytes, rowLatitudes, detected);
    if (HvxIsError(status)) return status;
    ReportWarning(reader, status);
    if (detected) {
      status = ReadSeparable(reader, variables.longitude, record, false, rows, columns, stripBytes, columnLongitudes,
                             detected);
      if (HvxIsError(status)) return status;
      ReportWarning(reader, status);
    }
    if (!detected) {
      rowLatitudes = {};
      columnLongitudes = {};
    }
  }

  const std::optional<float> latitudeFill = grids.latitudeFill;
  const std::optional<float> longitudeFill = grids.longitudeFill;
  const bool separable = declaredSeparable || detected;
  grids = RenderGrids{};
  grids.latitudeFill = latitudeFill;
  grids.longitudeFill = longitudeFill;
  grids.rows = rows;
  grids.columns = columns;
  grids.separable = separable;
  if (rows == 0 || columns == 0) return HVX_OK;

  GridReader source = reader;
  source.reporter = nullptr;  // the warnings are told here, once per grid
  if (separable) {
    // One latitude per row and one longitude per column, held.
    if (detected) {
      grids.latitude = std::move(rowLatitudes);
      grids.longitude = std::move(columnLongitudes);
    } else {
      try {
        grids.latitude.assign(rows, 0.0f);
        grids.longitude.assign(columns, 0.0f);
      } catch (const std::exception&) {
        grids = RenderGrids{};
        return BAD_MALLOC;
      }
      const GridShape fullShape = reader.shape;
      for (const auto& [variable, grid, collapsed] :
           {std::tuple{variables.latitude, &grids.latitude, 1}, std::tuple{variables.longitude, &grids.longitude, 0}}) {
        reader.shape = fullShape;
        reader.shape.dimSizes[collapsed] = 1;
        const GridRead read = ReadGrid(reader, variable, record, grid->data());
        reader.shape = fullShape;
        if (HvxIsError(read.status)) return read.status;
        ReportWarning(reader, read.status);
        if (!read.inRowOrder) return BAD_MALLOC;
      }
    }
  } else {
    // Full grids that are not separable: the renderer fetches their rows too. Whether they go
    // round is found now.
    const HvxStatus status = FindWrapAround(reader, variables, grids, stripBytes, grids.wrapsAround);
    if (HvxIsError(status)) return status;
  }

  // The values are fetched a strip of rows at a time as the render goes; the first row is
  // read now, so that a value grid that cannot be read is refused before anything is drawn
  // and its warnings are told once.
  std::vector<float> firstRow;
  try {
    firstRow.resize(columns);
  } catch (const std::exception&) {
    return BAD_MALLOC;
  }
  const GridRead probe = ReadGridRows(reader, variables.values, record, 0, 1, firstRow.data());
  if (HvxIsError(probe.status)) return probe.status;
  ReportWarning(reader, probe.status);
  if (!probe.inRowOrder) return BAD_MALLOC;

  grids.rowSource = [source, variables](std::size_t first, std::size_t count, float* latitude, float* longitude,
                                        float* values) mutable {
    HvxStatus status = HVX_OK;
    if (latitude && longitude) status = ReadRows(source, variables, first, count, latitude, longitude);
    if (HvxIsError(status)) return status;
    const GridRead read = ReadGridRows(source, variables.values, variables.record, static_cast<std::int64_t>(first),
                                       static_cast<std::int64_t>(count), values);
    if (HvxIsError(read.status)) return read.status;
    if (!read.inRowOrder) return HvxStatus{BAD_MALLOC};
    return read.status != HVX_OK ? read.status : status;
  };
  return HVX_OK;
}

HvxStatus HoldGlobeGrids(RenderGrids& grids) {
  if (!grids.Streamed()) return HVX_OK;
  const std::size_t cells = grids.rows * grids.columns;
  const bool positions = grids.StreamsPositions();
  try {
    grids.values.resize(cells);
    if (positions) {
      grids.latitude.resize(cells);
      grids.longitude.resize(cells);
    }
  } catch (const std::exception&) {
    return BAD_MALLOC;
  }
  // A strip of rows at a time, as the renderer fetches them.
  const std::size_t strip =
      std::max<std::size_t>(1, GLOBE_STRIP_BYTES / (std::max<std::size_t>(grids.columns, 1) * sizeof(float)));
  for (std::size_t first = 0; first < grids.rows; first += strip) {
    const std::size_t count = std::min(strip, grids.rows - first);
    const std::size_t at = first * grids.columns;
    const HvxStatus status =
        grids.rowSource(first, count, positions ? grids.latitude.data() + at : nullptr,
                        positions ? grids.longitude.data() + at : nullptr, grids.values.data() + at);
    if (HvxIsError(status)) return status;
  }
  grids.rowSource = nullptr;
  return HVX_OK;
}
