// "HISTOGRAM", caption "Histogram": the counts of an image's pixel values as a bar plot, and
// the choice of a contrast function. Opens folded, showing only the plot; "Modify >>" unfolds
// the functions and the Low DN / High DN limits of the linear stretch.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QSize>

#include "palette/histogram.h"

// Control 106: one vertical line per pixel value 0 ... 255, as high as its share of the
// largest count, inside the control's rectangle shrunk by 2 on every side.
class HistogramPlot : public QFrame {
 public:
  HistogramPlot(const HistogramParams& params, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const HistogramParams& params_;
};

// Controls by number: 1 "&Ok", 2 "&Cancel", 104 "Modify >>", radio buttons 100 ... 103
// "Linear Stretch", "Uniform Equalize", "Cubic Equalize", "Logarithmic Equalize" in the group
// "Functions", edits 107 Low DN and 108 High DN with labels 109 and 110, frame 105 (the part
// shown while folded) around the plot 106 with its axis labels "0", "128", "255". The dialog
// writes the chosen function and limits into params; function stays 0 unless "Modify >>" was
// pressed. OK with Linear Stretch needs 0 <= low < high <= 255 as unsigned integers, and
// otherwise stays open without a message. "Modify >>" puts the image's data colours (the first
// and last pixel value a data colour takes) into Low DN and High DN, so that OK at once changes
// nothing.
class HistogramDialog : public QDialog {
  Q_OBJECT

 public:
  HistogramDialog(HistogramParams& params, QWidget* parent = nullptr, DataColors colors = {});

  bool Folded() const { return folded_; }
  // The folding step on its own: with fold, every control reaching the frame's right or
  // bottom edge or beyond is disabled, the dialog's size is kept and the dialog ends at the
  // frame's edges, the frame hidden; without, those controls are enabled again and the kept
  // size comes back.
  void Fold(bool fold);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Modify();
  void ChooseFunction(int id);

  HistogramParams& params_;
  DataColors colors_;
  QFrame* frame_;
  bool folded_ = false;
  bool centred_ = false;
  QSize unfoldedSize_;
};
