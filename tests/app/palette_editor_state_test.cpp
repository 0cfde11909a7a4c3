// The palette editor's model: grid size, cell picking and moving, Apply, the Undo walk and
// Cancel's restore.
#include "app/palette_editor_state.h"

#include <gtest/gtest.h>

#include "palette/image_palette.h"

namespace {

std::vector<PaletteEntry> Entries(const PlatformPalette& p, int n) {
  std::vector<PaletteEntry> out(static_cast<std::size_t>(n));
  p.GetEntries(0, n, out.data());
  return out;
}

TEST(PaletteEditorState, GridColumnsAndCells) {
  const std::pair<int, int> columns[] = {{236, 16}, {129, 16}, {128, 12}, {65, 12}, {64, 8}, {17, 8}, {16, 4}, {1, 4}};
  for (auto [n, k] : columns) EXPECT_EQ(PaletteGridColumns(n), k) << n;

  ImagePalette palette;  // N = 236: 16 x 16 cells, the last 20 empty
  PaletteEditorState state(palette.Platform(), palette.ColorCount());
  EXPECT_EQ(state.Columns(), 16);
  EXPECT_EQ(state.CellAt(0, 0, 320, 320), 0);
  EXPECT_EQ(state.CellAt(39, 21, 320, 320), 1 * 16 + 1);
  EXPECT_EQ(state.CellAt(319, 319, 320, 320), 235);  // an empty cell selects the last
  EXPECT_TRUE(state.ClickCell(state.CellAt(300, 300, 320, 320)));
  EXPECT_EQ(state.CurrentCell(), 235);
  EXPECT_FALSE(state.ClickCell(235));

  // Arrows stop at the grid's edges and never reach an empty cell.
  EXPECT_FALSE(state.MoveBy(1, 0));  // 236 would be empty
  EXPECT_FALSE(state.MoveBy(0, 1));  // past the bottom row
  EXPECT_TRUE(state.MoveBy(0, -1));
  EXPECT_EQ(state.CurrentCell(), 219);
  EXPECT_TRUE(state.MoveBy(1, 0));
  EXPECT_EQ(state.CurrentCell(), 220);
  state.ClickCell(16);
  EXPECT_FALSE(state.MoveBy(-1, 0));  // column 0 stays
  EXPECT_TRUE(state.MoveBy(0, -1));
  EXPECT_EQ(state.CurrentCell(), 0);
}

TEST(PaletteEditorState, ApplyWrapsAndUndoWalksBack) {
  ImagePalette palette;
  palette.SetColorCount(16);
  PlatformPalette& platform = palette.Platform();
  const std::vector<PaletteEntry> opened = Entries(platform, 16);
  PaletteEditorState state(platform, 16);
  EXPECT_EQ(state.Columns(), 4);
  EXPECT_EQ(state.Mixer(), opened[0].Color());

  EXPECT_FALSE(state.Undo());  // nothing applied: nothing happens
  EXPECT_EQ(state.CurrentCell(), 0);

  // Apply to cells 14, 15 and (wrapping) 0.
  state.ClickCell(14);
  state.SetMixer({200, 10, 20});
  EXPECT_TRUE(state.SetMixerComponent(1, 11));
  EXPECT_FALSE(state.SetMixerComponent(1, 11));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(state.Apply());
  EXPECT_EQ(state.CurrentCell(), 1);
  EXPECT_TRUE(state.JustApplied());
  std::vector<PaletteEntry> now = Entries(platform, 16);
  for (int cell : {14, 15, 0}) {
    EXPECT_EQ(now[cell].Color(), (RgbColor{200, 11, 20})) << cell;
    EXPECT_EQ(now[cell].flags, opened[cell].flags);
  }

  // Undo walks back one cell a press: 0, then 15, then 14, each restored and selected.
  for (int cell : {0, 15, 14}) {
    EXPECT_TRUE(state.Undo());
    EXPECT_EQ(state.CurrentCell(), cell);
    EXPECT_EQ(Entries(platform, 16)[cell], opened[cell]);
  }
  // Further presses keep walking over unchanged cells without writing.
  EXPECT_FALSE(state.Undo());
  EXPECT_EQ(state.CurrentCell(), 13);
  EXPECT_EQ(Entries(platform, 16), opened);

  // Without the just-applied flag, Undo restores the current cell only.
  state.ClickCell(5);
  state.Apply();  // cell 5, now at 6
  state.ClickCell(5);
  EXPECT_TRUE(state.Undo());
  EXPECT_EQ(state.CurrentCell(), 5);
  EXPECT_FALSE(state.Undo());
  EXPECT_EQ(state.CurrentCell(), 5);
}

TEST(PaletteEditorState, CancelRestoresThePaletteAsOpened) {
  ImagePalette palette;
  PlatformPalette& platform = palette.Platform();
  const std::vector<PaletteEntry> opened = Entries(platform, 236);
  {
    PaletteEditorState untouched(platform, 236);
    EXPECT_FALSE(untouched.RestoreBackup());  // nothing applied: nothing written
  }
  PaletteEditorState state(platform, 236);
  state.SetMixer({1, 2, 3});
  state.ClickCell(100);
  for (int i = 0; i < 5; ++i) state.Apply();
  state.ClickCell(3);
  state.TakeCellColor();
  EXPECT_EQ(state.Mixer(), opened[3].Color());
  state.Apply();
  EXPECT_NE(Entries(platform, 236), opened);
  EXPECT_TRUE(state.RestoreBackup());
  EXPECT_EQ(Entries(platform, 236), opened);
}

}  // namespace
