// "ZEPH Status Log": the window that shows the status log. It is a view over the StatusLog
// model: every line the program logs appears at once, and the selection the user makes is
// the model's selection (a line is inserted at its caret).
//
// A top-level window of its own, owned by the main frame and hidden until asked for; closing
// it hides it. The text edit (objectName "4084") fills it without a border and is read-only:
// lines come only from the program.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <string>

#include "app/status_log.h"

class StatusLogWindow : public QWidget, private StatusLogListener {
  Q_OBJECT

 public:
  // frame: the main frame, which owns the window and by which it is placed.
  StatusLogWindow(StatusLog& log, QWidget* frame);
  ~StatusLogWindow() override;

  // Shows the window: restores it when minimised; when hidden, places it (unless the frame
  // is minimised) and shows it; then gives it the focus.
  void ShowTool();

  QPlainTextEdit* Edit() const { return edit_; }

 private:
  void LogEdited(std::size_t position, std::size_t removed, std::string_view inserted) override;
  // Puts the whole log into the view.
  void ShowWholeLog();
  // Moves the view's cursor and selection to the model's.
  void ShowModelSelection();
  // Hands the view's selection to the model.
  void TakeViewSelection();
  // Bottom left of the screen, a third of the frame's client height high, as wide as the frame.
  void Place();

  StatusLog& log_;
  QPointer<QWidget> frame_;
  QPlainTextEdit* edit_;
  std::string shown_;      // the log's text as the view shows it
  bool updating_ = false;  // the view is being changed from the model
};
