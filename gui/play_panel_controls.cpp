/*
 * Draws the framed area's black frame and focus rectangle, and turns the record scroll bar's value
 * and slider signals into one end-of-action call; Show sets the bar from the model with updating_
 * raised, so its own changes report nothing.
 */
#include "gui/play_panel_controls.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

FramedArea::FramedArea(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::TabFocus); }

void FramedArea::Hold(QWidget* child) { child->setAttribute(Qt::WA_TransparentForMouseEvents); }

void FramedArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // Shrinking by one pixel keeps the one-pixel pen's right and bottom edges inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

RecordScrollBar::RecordScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setSingleStep(1);
  setRange(0, 0);
  connect(this, &QScrollBar::valueChanged, this, [this](int value) {
    // Steps of a drag are skipped here, so sliderReleased reports the final position only once.
    if (!isSliderDown()) Ended(value);
  });
  connect(this, &QScrollBar::sliderReleased, this, [this] { Ended(value()); });
}

void RecordScrollBar::Show(const RecordBar& bar) {
  updating_ = true;
  setRange(0, bar.maximum);
  setPageStep(bar.pageStep);
  setValue(bar.position);
  setEnabled(bar.enabled);
  updating_ = false;
}

void RecordScrollBar::Ended(int position) {
  if (!updating_ && onEnd_) onEnd_(position);
}
