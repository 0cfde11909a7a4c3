// What the small dialogs share: controls found by their numbers, the OK and Cancel buttons,
// and edit texts as the core reads them.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

// The control numbered id (its objectName is the number), or null.
template <class Control>
Control* NumberedControl(const QObject* dialog, int id) {
  return dialog->findChild<Control*>(QString::number(id));
}

// Runs dialog until it ends, blocking only the window it belongs to (its parent and that
// window's own parents) rather than the whole program, so that a help window or another
// image window stays usable meanwhile. A dialog without a parent blocks the program.
int RunWindowModal(QDialog& dialog);

// A line edit numbered id, owned by parent.
QLineEdit* NumberedEdit(int id, QWidget* parent);

// The "&OK" (default; objectName "IDOK") and "&Cancel" ("IDCANCEL") buttons of dialog, side by
// side, wired to accept and reject.
QWidget* OkCancelRow(QDialog* dialog);

// The edit's text in UTF-8, as the core reads fields.
std::string FieldText(const QLineEdit* edit);
// Puts text in the edit.
void SetFieldText(QLineEdit* edit, const std::string& text);
// Gives the edit the focus with its text selected, after a refused value.
void FocusField(QLineEdit* edit);
