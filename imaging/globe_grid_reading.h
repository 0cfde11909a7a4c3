// Reading the latitude, longitude and value grids of one Globe render, keeping of the
// latitudes and longitudes only what the renderer needs.
#pragma once

#include <cstddef>

#include "hvxlib/hvx.h"
#include "imaging/grid_reader.h"
#include "imaging/render_grids.h"

// The variables of one render and the record shown.
struct GlobeGridVariables {
  HvxLong latitude = -1;
  HvxLong longitude = -1;
  HvxLong values = -1;
  HvxLong record = 0;
};

// Bytes of latitudes or longitudes read at a time while finding out whether full grids of them
// are separable.
inline constexpr std::size_t GLOBE_STRIP_BYTES = std::size_t{1} << 20;

// Prepares the grids of a render of the reader's shape in grids, whose latitudeFill and
// longitudeFill are set. When declaredSeparable (the variables' variances say the latitudes
// vary along the rows only and the longitudes along the columns only), one latitude per row
// and one longitude per column are read and held. Otherwise the full latitude and longitude
// grids are read a strip of rows (about stripBytes) at a time; when every row's latitudes are
// the same and every row's longitudes are the first row's (bit for bit), only one latitude per
// row and one longitude per column are held, and the grids are separable as if declared so.
// The values, and the latitudes and longitudes of grids that are not separable, are not held:
// the renderer fetches their rows a strip at a time through grids.rowSource (valid while the
// file is open). The library's warnings go to the reader's reporter, once per grid. Returns
// HVX_OK, BAD_MALLOC when memory cannot be had, or the library's error.
HvxStatus ReadGlobeGrids(GridReader& reader, const GlobeGridVariables& variables, bool declaredSeparable,
                         RenderGrids& grids, std::size_t stripBytes = GLOBE_STRIP_BYTES);

// Reads every row of streamed grids into their latitude, longitude and value grids (full, or
// the separable tables as they are), so that they no longer need the file: for rendering them
// again and on another thread. Grids held already are left alone. HVX_OK, BAD_MALLOC, or the
// library's error.
HvxStatus HoldGlobeGrids(RenderGrids& grids);
