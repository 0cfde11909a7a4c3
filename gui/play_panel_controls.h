// The play panel's own kinds of control: the framed areas that open the projection values
// and map size dialogs, and the record scroll bar that reports a position once a scroll
// action has ended.
#pragma once

#include <QAbstractButton>
#include <QScrollBar>
#include <functional>

#include "app/play_panel_model.h"

// A button drawn as a black frame around its rectangle; the texts laid inside it show
// through and pass their clicks on to it.
class FramedArea : public QAbstractButton {
 public:
  explicit FramedArea(QWidget* parent = nullptr);

  // Makes child a text of the area: clicks on it reach the area.
  void Hold(QWidget* child);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A horizontal scroll bar that calls onEnd with its position when a scroll action ends: a
// line or page step, a key, or the release of a dragged slider (not while it is dragged).
class RecordScrollBar : public QScrollBar {
 public:
  explicit RecordScrollBar(QWidget* parent = nullptr);

  void SetOnEnd(std::function<void(int position)> onEnd) { onEnd_ = std::move(onEnd); }
  // Range, position, page step and enabling from the model; reports nothing.
  void Show(const RecordBar& bar);

 private:
  void Ended(int position);

  std::function<void(int)> onEnd_;
  bool updating_ = false;
};
