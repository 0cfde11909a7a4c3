// The palette editor without its controls: the grid of colour cells over the platform palette,
// the mixed colour, Apply, the cell-by-cell Undo against the copy taken when the editor opened,
// and restoring that copy on Cancel. The editor writes straight into the platform palette.
#pragma once

#include <vector>

#include "palette/palette_entry.h"
#include "palette/platform_palette.h"

// The grid's columns (and rows) for n colours: 16 above 128, 12 above 64, 8 above 16, else 4.
int PaletteGridColumns(int colorCount);

class PaletteEditorState {
 public:
  // Takes the backup copy of entries 0 ... colorCount - 1; the mixer starts with entry 0.
  PaletteEditorState(PlatformPalette& palette, int colorCount);

  int ColorCount() const { return count_; }
  int Columns() const { return columns_; }
  int CurrentCell() const { return current_; }
  bool JustApplied() const { return justApplied_; }
  PaletteEntry Entry(int cell) const;

  // The mixer: red, green, blue (components 0, 1, 2), each 0...255.
  RgbColor Mixer() const { return mixer_; }
  void SetMixer(RgbColor color) { mixer_ = color; }
  // Sets one component; returns whether the mixer colour changed.
  bool SetMixerComponent(int component, int value);
  // The mixer takes the current cell's colour.
  void TakeCellColor();

  // The cell under (x, y) of a grid width x height pixels large: column x / cell width plus
  // row y / cell height times the columns, limited to N - 1.
  int CellAt(int x, int y, int width, int height) const;
  // A click on a cell: selects it and clears the just-applied flag. Returns whether the
  // current cell changed.
  bool ClickCell(int cell);
  // An arrow key: one column (dx) or row (dy) back or forward, never past the grid's edges,
  // taken only when the new cell is below N; clears the just-applied flag. Returns whether the
  // current cell changed.
  bool MoveBy(int dx, int dy);
  // The space bar: clears the just-applied flag.
  void ClearJustApplied() { justApplied_ = false; }

  // Apply: the current cell's entry gets the mixer colour (its flags kept); when the palette
  // takes it, the editor is modified and the next cell (wrapping to 0) becomes current with
  // the just-applied flag set. Returns whether the palette changed.
  bool Apply();
  // Undo one cell: the cell before the current one after an Apply, else the current one; it
  // gets its backup entry back when it differs from it, and becomes the current cell when it
  // did or after an Apply. Nothing unless modified. Returns whether the palette changed.
  bool Undo();
  // Cancel: when modified, every backup entry goes back. Returns whether the palette changed.
  bool RestoreBackup();

 private:
  PlatformPalette& palette_;
  int count_;
  int columns_;
  int current_ = 0;
  bool justApplied_ = false;
  bool modified_ = false;
  RgbColor mixer_;
  std::vector<PaletteEntry> backup_;
};
