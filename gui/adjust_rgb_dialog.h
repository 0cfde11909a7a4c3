// "AdjustRGB", caption "Adjust RGB": percentages by which the palette's red, green and blue
// are raised or lowered.
#pragma once

#include <QDialog>

#include "report/prompt.h"

struct RgbPercentages {
  int red = 0;  // -100..100
  int green = 0;
  int blue = 0;
};

// Rows "&Red", "&Green", "&Blue": edits 100, 101, 102, each followed by "%" and a horizontal
// scroll bar 110, 111, 112 (-100..100, line step 1, page step 20, starting at 0). When a
// scroll action ends its edit shows the bar's position; an edit that reads as a signed
// integer moves its bar. OK reads the edits as signed integers within -100..100; the first
// one out of range shows the range message through prompt and keeps the dialog open.
class AdjustRgbDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AdjustRgbDialog(Prompt& prompt, QWidget* parent = nullptr);

  // The percentages read by OK, red, green, blue.
  const RgbPercentages& Values() const { return values_; }

  void accept() override;

 private:
  Prompt& prompt_;
  RgbPercentages values_;
};
