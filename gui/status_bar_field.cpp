/*
 * Keeps the full text apart from the shown text, which is elided to the label's width on each text
 * change and resize, with its maximum width following half the bar.
 */
#include "gui/status_bar_field.h"

#include <algorithm>

#include <QEvent>
#include <QResizeEvent>
#include <QStatusBar>

StatusBarField::StatusBarField(QStatusBar* bar) : QLabel(bar), bar_(bar) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar_->addPermanentWidget(this);
  // The bar's resizes come through eventFilter, which recomputes the maximum width.
  bar_->installEventFilter(this);
  FollowBarWidth();
}

void StatusBarField::SetFullText(const QString& text) {
  if (text == full_) return;
  full_ = text;
  // The size hint depends on the full text, so the layout is told to ask again.
  updateGeometry();
  Elide();
}

QSize StatusBarField::sizeHint() const {
  // The whole text's advance, rounded up by a pixel for glyphs placed at fractional positions.
  const QMargins m = contentsMargins();
  const int width = fontMetrics().horizontalAdvance(full_) + 1;
  return {width + m.left() + m.right() + 2 * (margin() + frameWidth()), QLabel::sizeHint().height()};
}

// A zero minimum width lets the layout shrink the field below its text; Elide then cuts it.
QSize StatusBarField::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

bool StatusBarField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bar_ && event->type() == QEvent::Resize) FollowBarWidth();
  return QLabel::eventFilter(watched, event);
}

void StatusBarField::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void StatusBarField::FollowBarWidth() { setMaximumWidth(std::max(0, bar_->width() / 2)); }

void StatusBarField::Elide() {
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width() - 2 * margin());
  if (shown != text()) setText(shown);
  // The tooltip is cleared whenever the whole text fits.
  setToolTip(shown == full_ ? QString() : full_);
}
