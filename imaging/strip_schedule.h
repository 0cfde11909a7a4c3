// Planning and painting the cells of a render strip by strip: a wide grid's strips are planned
// by the painting thread and a helper side by side, and painted in grid order.
#pragma once

#include <cstddef>

#include "imaging/cell_planner.h"
#include "imaging/drawing_cancel.h"
#include "imaging/map_painter.h"
#include "imaging/row_window.h"

// Rows of cells planned at a time before they are painted.
inline constexpr std::size_t STRIP_ROWS = 12;

// Plans and paints the cells of rows 0 ... rows - 1, columns firstColumn ... endColumn - 1, in
// grid order, running the cancel check once every 51 drawn cells; a cancel keeps what was
// drawn. With window (streamed grids), the strips' latitude and longitude rows are fetched
// into it by this thread as the painting goes; a failed fetch stops the render there and its
// status is returned. Else HVX_OK.
HvxStatus DrawCellsInStrips(const RenderContext& context, std::size_t firstColumn, std::size_t endColumn,
                            MapPainter& painter, DrawingCancel& cancel, RowWindow* window = nullptr);
