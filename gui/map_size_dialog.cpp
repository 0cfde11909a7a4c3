/*
 * Builds a two-row form whose line edits are found again by their field numbers, fills them from
 * the given size, and on OK reads both back within LOW..HIGH; the stored size changes only when
 * both readings succeed.
 */
#include "gui/map_size_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/input_fields.h"
#include "gui/dialog_controls.h"

namespace {
// Field numbers that NumberedEdit gives the edits and that NumberedControl looks them up by in
// accept.
constexpr int WIDTH_FIELD = 100;
constexpr int HEIGHT_FIELD = 101;
constexpr int LOW = 100;
constexpr int HIGH = 800;
}  // namespace

MapSizeDialog::MapSizeDialog(Prompt& prompt, const MapSizeValues& values, QWidget* parent)
    : QDialog(parent), prompt_(prompt), values_(values) {
  setObjectName(QStringLiteral("Map_Dlg"));
  setWindowTitle(tr("Edit Image Size"));
  auto* form = new QFormLayout;
  QLineEdit* width = NumberedEdit(WIDTH_FIELD, this);
  QLineEdit* height = NumberedEdit(HEIGHT_FIELD, this);
  form->addRow(tr("Map Width"), width);
  form->addRow(tr("Map Height"), height);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancelRow(this));
  width->setText(QString::number(values.width));
  height->setText(QString::number(values.height));
}

void MapSizeDialog::accept() {
  MapSizeValues read;
  QLineEdit* width = NumberedControl<QLineEdit>(this, WIDTH_FIELD);
  // Width is checked first; on a bad value focus returns to that field and the dialog stays open
  // with values_ untouched.
  if (!ReadIntField(prompt_, FieldText(width), LOW, HIGH, read.width, false)) {
    FocusField(width);
    return;
  }
  QLineEdit* height = NumberedControl<QLineEdit>(this, HEIGHT_FIELD);
  if (!ReadIntField(prompt_, FieldText(height), LOW, HIGH, read.height, false)) {
    FocusField(height);
    return;
  }
  values_ = read;
  QDialog::accept();
}
