/*
 * Helpers the small dialogs share: controls named by number, the OK and Cancel row, edit text in
 * UTF-8, and running a dialog modal to its window. Each numbered control gets its number as
 * objectName, which NumberedControl then finds with findChild.
 */
#include "gui/dialog_controls.h"

#include <QHBoxLayout>

QLineEdit* NumberedEdit(int id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  return edit;
}

QWidget* OkCancelRow(QDialog* dialog) {
  auto* row = new QWidget(dialog);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("&OK"), row);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), row);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  // Cancel never becomes the default while it has the focus, so Enter still presses OK.
  cancel->setAutoDefault(false);
  layout->addWidget(ok);
  layout->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

std::string FieldText(const QLineEdit* edit) { return edit->text().toStdString(); }

void SetFieldText(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

void FocusField(QLineEdit* edit) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

int RunWindowModal(QDialog& dialog) {
  // With no parent there is no window to block, so the modality is left as it is.
  if (dialog.parentWidget()) dialog.setWindowModality(Qt::WindowModal);
  return dialog.exec();
}
