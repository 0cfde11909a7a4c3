// "Map_Dlg", caption "Edit Image Size": the size of the maps the Globe styles draw.
#pragma once

#include <QDialog>

#include "report/prompt.h"

struct MapSizeValues {
  int width = 340;   // pixels, 100..800
  int height = 340;  // pixels, 100..800
};

// Edits 100 "Map Width" and 101 "Map Height". OK reads both as unsigned integers within
// 100..800; the first one out of range shows the range message through prompt and keeps the
// dialog open.
class MapSizeDialog : public QDialog {
  Q_OBJECT

 public:
  MapSizeDialog(Prompt& prompt, const MapSizeValues& values, QWidget* parent = nullptr);

  // The size read by OK.
  const MapSizeValues& Values() const { return values_; }

  void accept() override;

 private:
  Prompt& prompt_;
  MapSizeValues values_;
};
