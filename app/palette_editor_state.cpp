/*
 * Keeps the editor's grid, mixer and undo state over a PlatformPalette, reading and writing
 * entries through GetEntries and SetEntries instead of holding the colours itself. The constructor
 * copies entries 0 to count_ - 1 into backup_, which Undo and RestoreBackup write back. Apply
 * writes the mixer into the current cell, sets modified_ and moves on to the next cell.
 * justApplied_ tells Undo whether to step back one cell; clicks and arrow keys clear it, so an
 * Undo after them restores the selected cell itself.
 */
#include "app/palette_editor_state.h"

#include <algorithm>

int PaletteGridColumns(int colorCount) {
  if (colorCount > 128) return 16;
  if (colorCount > 64) return 12;
  if (colorCount > 16) return 8;
  return 4;
}

PaletteEditorState::PaletteEditorState(PlatformPalette& palette, int colorCount)
    : palette_(palette),
      count_(std::clamp(colorCount, 1, std::max(palette.Size(), 1))),
      columns_(PaletteGridColumns(count_)),
      backup_(static_cast<std::size_t>(count_)) {
  palette_.GetEntries(0, count_, backup_.data());
  mixer_ = backup_[0].Color();
}

PaletteEntry PaletteEditorState::Entry(int cell) const {
  PaletteEntry entry;
  palette_.GetEntries(std::clamp(cell, 0, count_ - 1), 1, &entry);
  return entry;
}

bool PaletteEditorState::SetMixerComponent(int component, int value) {
  const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
  std::uint8_t* target = component == 0 ? &mixer_.red : component == 1 ? &mixer_.green : &mixer_.blue;
  if (*target == v) return false;
  *target = v;
  return true;
}

void PaletteEditorState::TakeCellColor() { mixer_ = Entry(current_).Color(); }

int PaletteEditorState::CellAt(int x, int y, int width, int height) const {
  // The grid has as many rows as columns, so the height is divided by columns_ too: a 160-pixel
  // grid of 8 columns has 20-pixel cells, and (45, 30) is cell 2 + 1 * 8 = 10.
  const int cellWidth = std::max(width / columns_, 1);
  const int cellHeight = std::max(height / columns_, 1);
  const int cell = std::max(x, 0) / cellWidth + std::max(y, 0) / cellHeight * columns_;
  return std::min(cell, count_ - 1);
}

bool PaletteEditorState::ClickCell(int cell) {
  justApplied_ = false;
  cell = std::clamp(cell, 0, count_ - 1);
  if (cell == current_) return false;
  current_ = cell;
  return true;
}

bool PaletteEditorState::MoveBy(int dx, int dy) {
  justApplied_ = false;
  const int column = std::clamp(current_ % columns_ + dx, 0, columns_ - 1);
  const int row = std::clamp(current_ / columns_ + dy, 0, columns_ - 1);
  const int cell = row * columns_ + column;
  // A square grid holds cells past the last colour: with 20 colours and 8 columns, moving down
  // from cell 14 gives 22, which is refused.
  if (cell >= count_ || cell == current_) return false;
  current_ = cell;
  return true;
}

bool PaletteEditorState::Apply() {
  PaletteEntry entry = Entry(current_);
  entry.red = mixer_.red;
  entry.green = mixer_.green;
  entry.blue = mixer_.blue;
  if (palette_.SetEntries(current_, 1, &entry) != 1) return false;
  modified_ = true;
  // Wraps from the last cell to 0, which the step back in Undo mirrors.
  current_ = (current_ + 1) % count_;
  justApplied_ = true;
  return true;
}

bool PaletteEditorState::Undo() {
  if (!modified_) return false;
  // After an Apply, current_ has already moved on, so the applied cell is the one before it,
  // wrapping from 0 to count_ - 1.
  const int target = justApplied_ ? (current_ == 0 ? count_ - 1 : current_ - 1) : current_;
  const PaletteEntry& saved = backup_[static_cast<std::size_t>(target)];
  bool restored = false;
  if (Entry(target) != saved) restored = palette_.SetEntries(target, 1, &saved) == 1;
  if (restored || justApplied_) current_ = target;
  return restored;
}

bool PaletteEditorState::RestoreBackup() {
  if (!modified_) return false;
  palette_.SetEntries(0, count_, backup_.data());
  return true;
}
