/*
 * Turns the core's prompt requests into Qt message boxes and file dialogs. The mapping helpers
 * translate icons, button sets, the Escape answer and the Enter default. MakeMessageBox and
 * MakeFileDialog build the dialogs, and QtPrompt runs them over the active window or the owner.
 * Once the program is ending, it answers without showing anything.
 */
#include "gui/qt_prompt.h"

#include <QApplication>
#include <QDir>

#include "gui/dialog_controls.h"

namespace {

QMessageBox::Icon IconOf(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Stop: return QMessageBox::Critical;
    case PromptIcon::None: break;
  }
  // PromptIcon::None and any unlisted value show no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// Escape gives the safe answer, Enter the first button.
QMessageBox::StandardButton EscapeOf(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::YesNo: return QMessageBox::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel: return QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton DefaultOf(PromptButtons buttons) {
  // Enter answers Ok where there is an Ok button and Yes otherwise.
  return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? QMessageBox::Ok : QMessageBox::Yes;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const PromptMessage& message, QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(IconOf(message.icon), QString::fromStdString(message.caption),
                                           QString::fromStdString(message.text), ButtonsOf(message.buttons), owner);
  // Plain text keeps a message from being read as rich text.
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(DefaultOf(message.buttons));
  box->setEscapeButton(EscapeOf(message.buttons));
  // A box without an owner has no window to block, so it blocks the whole program.
  box->setWindowModality(message.taskModal || !owner ? Qt::ApplicationModal : Qt::WindowModal);
  return box;
}

int AnswerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return ANSWER_OK;
    case QMessageBox::Cancel: return ANSWER_CANCEL;
    case QMessageBox::Yes: return ANSWER_YES;
    case QMessageBox::No: return ANSWER_NO;
    // Any other button, or none, gives ANSWER_NONE.
    default: return ANSWER_NONE;
  }
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileNameRequest& request, QWidget* owner) {
  auto dialog = std::make_unique<QFileDialog>(owner, QString::fromStdString(request.caption),
                                              QString::fromStdString(request.folder));
  dialog->setAcceptMode(request.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(request.forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.pattern.empty()) {
    const QString pattern = QString::fromStdString(request.pattern);
    // The pattern is listed first, so it is the starting filter; "*" lets every file be chosen.
    dialog->setNameFilters({pattern, QStringLiteral("*")});
  }
  QString suffix = QString::fromStdString(request.defaultExtension);
  // ".dat" becomes "dat"; an empty extension or one holding '*' sets no default suffix.
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  if (!suffix.isEmpty() && !suffix.contains(u'*')) dialog->setDefaultSuffix(suffix);
  return dialog;
}

QWidget* QtPrompt::Owner() const {
  // owner_ is a QPointer, so it reads as null once the owner window has been deleted.
  if (QWidget* active = QApplication::activeWindow()) return active;
  return owner_.data();
}

int QtPrompt::Ask(const PromptMessage& message) {
  if (ending_) return SafeAnswer(message.buttons);
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(message, Owner());
  box->exec();  // modal as MakeMessageBox set it
  QAbstractButton* clicked = box->clickedButton();
  // No button was clicked when the box was closed some other way, so the safe answer is given.
  if (!clicked) return SafeAnswer(message.buttons);
  return AnswerOf(box->standardButton(clicked));
}

void QtPrompt::Beep() { QApplication::beep(); }

std::optional<std::string> QtPrompt::AskFileName(const FileNameRequest& request) {
  if (ending_) return std::nullopt;
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request, Owner());
  if (RunWindowModal(*dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // The path is returned with the platform's own separators.
  return QDir::toNativeSeparators(files.front()).toStdString();
}
