// "Print_Dlg", caption "Print": which part of the image window is printed and how it is fitted
// to the page.
#pragma once

#include <QDialog>

#include "app/print_layout.h"
#include "report/prompt.h"

// Group "Window": radio buttons 101 "Whole" and 102 "Partial" (area 1, 2). Group "Options":
// 105 "Best-fit", 106 "Stretch to page", 107 "Scale" (fit 1, 2, 3). Group "Scaling factor":
// edit 112 "x-axis" (label 111) and edit 114 "y-axis" (label 113), enabled only for "Scale".
// OK with "Scale" reads both factors as unsigned integers within 1..10 (the first one out of
// range shows the range message through prompt and keeps the dialog open); other options keep
// the stored factors.
class PrintDialog : public QDialog {
  Q_OBJECT

 public:
  PrintDialog(Prompt& prompt, const PrintOptions& options, QWidget* parent = nullptr);

  // The options read by OK.
  const PrintOptions& Options() const { return options_; }

  void accept() override;

 private:
  void EnableFactors(bool enable);

  Prompt& prompt_;
  PrintOptions options_;
};
