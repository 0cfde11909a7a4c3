// The latitude, longitude and value grids of one Globe render, and what the renderer needs to
// know of them before it walks their cells.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "hvxlib/hvx.h"

// The three grids of one render, rows x columns 32-bit reals each, in row order. Cell i lies
// in row i / columns and column i % columns. Separable grids, whose latitudes vary along the
// rows only and longitudes along the columns only, hold one latitude per row and one
// longitude per column instead.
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
};

// Sizes the three grids for rows x columns cells (separable: rows latitudes and columns
// longitudes). When memory cannot be had, releases what was obtained and returns BAD_MALLOC;
// else HVX_OK.
HvxStatus AllocateRenderGrids(std::size_t rows, std::size_t columns, RenderGrids& grids,
                              bool separable = false);

// A latitude or longitude the map can place: within -limit ... limit and not the variable's
// fill value. Fill values (and any other value off the globe) must not be averaged into cell
// corners: a cell that touches one is not drawn.
bool Placeable(float value, double limit, const std::optional<float>& fill);

// Marks every cell whose position cannot be placed by a NaN latitude; of separable grids,
// the rows whose latitude cannot be placed by a NaN latitude, and returns a mark per column
// whose longitude cannot be placed.
std::vector<char> MarkUnplaceableCells(RenderGrids& grids);

// Whether the grid's longitudes go once round the globe: in every row whose longitudes can be
// placed, the step from the last column to the first (taken modulo 360) is about one ordinary
// column step, and the columns together span a full turn.
bool GridWrapsAround(const RenderGrids& grids);
