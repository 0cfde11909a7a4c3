// The latitude, longitude and value grids of one Globe render, and what the renderer needs to
// know of them before it walks their cells.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "hvxlib/hvx.h"

// The three grids of one render, rows x columns 32-bit reals each, in row order. Cell i lies
// in row i / columns and column i % columns. Separable grids, whose latitudes vary along the
// rows only and longitudes along the columns only, hold one latitude per row and one
// longitude per column instead. Streamed grids hold no values, and unless separable no
// latitudes and longitudes either: the renderer fetches their rows a strip at a time as it
// goes.
struct RenderGrids {
  std::size_t rows = 0;
  std::size_t columns = 0;
  bool separable = false;
  std::vector<float> latitude;
  std::vector<float> longitude;
  std::vector<float> values;
  // The latitude and longitude variables' FILLVAL, where they have one.
  std::optional<float> latitudeFill;
  std::optional<float> longitudeFill;
  // Of streamed grids: fills count rows from firstRow of the value grid and, unless they are
  // null (separable grids), of the latitude and the longitude grid (count x columns values
  // each), and returns the read's status; and, unless separable, whether their longitudes go
  // once round (GridWrapsAround of the whole grids, found as they were read).
  std::function<HvxStatus(std::size_t firstRow, std::size_t count, float* latitude, float* longitude, float* values)>
      rowSource;
  bool wrapsAround = false;
  bool Streamed() const { return static_cast<bool>(rowSource); }
  bool StreamsPositions() const { return Streamed() && !separable; }
};

// Sizes the three grids for rows x columns cells (separable: rows latitudes and columns
// longitudes). When memory cannot be had, releases what was obtained and returns BAD_MALLOC;
// else HVX_OK.
HvxStatus AllocateRenderGrids(std::size_t rows, std::size_t columns, RenderGrids& grids, bool separable = false);

// A latitude or longitude the map can place: within -limit ... limit and not the variable's
// fill value. Fill values (and any other value off the globe) must not be averaged into cell
// corners: a cell that touches one is not drawn.
bool Placeable(float value, double limit, const std::optional<float>& fill);

// Marks every cell whose position cannot be placed by a NaN latitude; of separable grids,
// the rows whose latitude cannot be placed by a NaN latitude, and returns a mark per column
// whose longitude cannot be placed.
std::vector<char> MarkUnplaceableCells(RenderGrids& grids);

// Marks the cells of count full rows whose position cannot be placed by a NaN latitude.
void MarkUnplaceableRows(float* latitude, const float* longitude, std::size_t count,
                         const std::optional<float>& latitudeFill, const std::optional<float>& longitudeFill);

// Whether one row of longitudes goes once round: 1 when it does, 0 when it does not, -1 when
// it tells nothing (no first step, or a longitude off the globe).
int RowGoesRound(const float* lon, std::size_t columns);

// Whether the grid's longitudes go once round the globe: in every row whose longitudes can be
// placed, the step from the last column to the first (taken modulo 360) is about one ordinary
// column step, and the columns together span a full turn.
bool GridWrapsAround(const RenderGrids& grids);
