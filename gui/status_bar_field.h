// A field on the right of a status bar that never takes more than half of the bar, so that the
// bar's messages keep room beside it: text that does not fit is cut with an ellipsis, and the
// whole text is then the field's tooltip.
#pragma once

#include <QLabel>
#include <QString>

class QStatusBar;

class StatusBarField : public QLabel {
 public:
  // Adds the field to the bar as a permanent widget.
  explicit StatusBarField(QStatusBar* bar);

  void SetFullText(const QString& text);
  const QString& FullText() const { return full_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FollowBarWidth();
  void Elide();

  QStatusBar* bar_;
  QString full_;
};
