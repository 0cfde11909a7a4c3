// The program's prompt: message boxes and file dialogs of Qt, shaped by the PromptMessage and
// FileNameRequest the core hands over. Tests answer through a RecordingPrompt instead; the
// Make* functions build the dialogs without running them, so their shape can be checked.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "report/prompt.h"

// The box for message: its caption, text, icon and buttons; task-modal boxes block the whole
// program, the others only their owner.
std::unique_ptr<QMessageBox> MakeMessageBox(const PromptMessage& message, QWidget* owner);
// The answer a box's button stands for.
int AnswerOf(QMessageBox::StandardButton button);

// The file dialog for request: caption, starting folder, the pattern as its filter and the
// default extension. Saving does not ask about an existing file: the core asks that itself.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileNameRequest& request, QWidget* owner);

class QtPrompt : public Prompt {
 public:
  // owner: the window boxes belong to when no window of the program is active (may be null).
  explicit QtPrompt(QWidget* owner = nullptr) : owner_(owner) {}

  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The program is ending: from now on questions get their safe answer and file names none,
  // without a box that could keep it from ending.
  void SetEnding() { ending_ = true; }

  int Ask(const PromptMessage& message) override;
  void Beep() override;
  std::optional<std::string> AskFileName(const FileNameRequest& request) override;

 private:
  // The window that is active, else the owner.
  QWidget* Owner() const;

  QPointer<QWidget> owner_;
  bool ending_ = false;
};
