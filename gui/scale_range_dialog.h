// "Range_Dlg", caption "Edit Scale Range": the user's scale range.
#pragma once

#include <QDialog>

#include "report/prompt.h"

struct ScaleRangeValues {
  float minimum = 0.0f;
  float maximum = 0.0f;
};

// Edit 101 "Scale min" above edit 100 "Scale max", shown with "% g". OK reads at most 9
// characters of each; when both are non-empty both are converted as decimal reals (text that
// is not a number gives 0), otherwise the box "Range size is invalid!" (caption "Error") is
// shown through prompt and the dialog stays open. The order of the two is not checked.
class ScaleRangeDialog : public QDialog {
  Q_OBJECT

 public:
  ScaleRangeDialog(Prompt& prompt, const ScaleRangeValues& values, QWidget* parent = nullptr);

  // The range read by OK.
  const ScaleRangeValues& Values() const { return values_; }

  void accept() override;

 private:
  Prompt& prompt_;
  ScaleRangeValues values_;
};
