// "ChooseColor", caption "Color": the palette editor. Shows every colour of the image palette
// as a cell of a square grid, mixes a colour with three scroll bars, applies it to the
// selected cell, undoes changes cell by cell and restores everything on Cancel. It writes
// straight into the platform palette, so the images show each change at their next paint: it
// says so with paletteChanged, which the frame answers by repainting every image window.
#pragma once

#include <QDialog>
#include <QWidget>

#include "app/palette_editor_state.h"
#include "palette/image_palette.h"

class QGroupBox;
class QLabel;
class QLayout;
class QScrollBar;

// Control 200: the cells, the current one framed with a hatched highlight. A click selects a
// cell (an empty one the last), the arrow keys move across the grid, the space bar takes the
// cell's colour into the mixer.
class PaletteGrid : public QWidget {
  Q_OBJECT
 public:
  PaletteGrid(PaletteEditorState& state, QWidget* parent);

  QSize sizeHint() const override { return {272, 272}; }

 signals:
  // Command 206: the mixer takes the current cell's colour.
  void takeColor();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect CellRect(int cell) const;

  PaletteEditorState& state_;
};

// Control 106: the mixed colour itself, framed in black.
class ColorSample : public QWidget {
 public:
  explicit ColorSample(QWidget* parent);
  void SetColor(RgbColor color);
  RgbColor Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RgbColor color_;
};

// Controls by number: 200 the grid, "IDOK" (1) "&OK", "IDCANCEL" (2) "&Cancel", 203 "&Help",
// 202 "&Apply to Selected Color", 207 "&Undo", 106 the sample with the values 103, 104, 105
// beside "R", "G", "B", scroll bars 110, 111, 112 beside "&Red", "&Green", "&Blue" (0...255,
// line step 1, page step 20).
class PaletteEditorDialog : public QDialog {
  Q_OBJECT
 public:
  // Edits palette's platform palette, its first N entries.
  explicit PaletteEditorDialog(ImagePalette& palette, QWidget* parent = nullptr);

  PaletteEditorState& State() { return state_; }
  PaletteGrid* Grid() const { return grid_; }

  // OK: the palette keeps the changes and its block takes them back from the platform palette.
  void accept() override;
  // Cancel: every entry as it was when the dialog opened, when anything was applied.
  void reject() override;

 signals:
  // Entries of the platform palette changed: the images show the new colours when repainted.
  void paletteChanged();
  // Help on the palette editor: the help topic with this context number (27).
  void helpRequested(int context);

 private:
  // The parts beside the palette grid, from the top: the colour sample with its values, the
  // mixer's scroll bars, Apply and Undo, and OK, Cancel and Help.
  QGroupBox* BuildSample();
  QGroupBox* BuildMixer();
  QLayout* BuildEditButtons();
  QLayout* BuildDialogButtons();
  void TakeColor();
  void ShowMixer();
  void MixerMoved(int component, int value);
  void ApplyColor();
  void UndoColor();

  ImagePalette& palette_;
  PaletteEditorState state_;
  PaletteGrid* grid_;
  ColorSample* sample_;
  QLabel* values_[3];
  QScrollBar* bars_[3];
  bool reports_ = false;  // the scroll bars report their positions
};
