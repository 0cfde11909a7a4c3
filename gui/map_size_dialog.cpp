#include "gui/map_size_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/input_fields.h"
#include "gui/dialog_controls.h"

namespace {
constexpr int kWidthField = 100;
constexpr int kHeightField = 101;
constexpr int kLow = 100;
constexpr int kHigh = 800;
}  // namespace

MapSizeDialog::MapSizeDialog(Prompt& prompt, const MapSizeValues& values, QWidget* parent)
    : QDialog(parent), prompt_(prompt), values_(values) {
  setObjectName(QStringLiteral("Map_Dlg"));
  setWindowTitle(tr("Edit Image Size"));
  auto* form = new QFormLayout;
  QLineEdit* width = NumberedEdit(kWidthField, this);
  QLineEdit* height = NumberedEdit(kHeightField, this);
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
  QLineEdit* width = NumberedControl<QLineEdit>(this, kWidthField);
  if (!ReadIntField(prompt_, FieldText(width), kLow, kHigh, read.width, false)) {
    FocusField(width);
    return;
  }
  QLineEdit* height = NumberedControl<QLineEdit>(this, kHeightField);
  if (!ReadIntField(prompt_, FieldText(height), kLow, kHigh, read.height, false)) {
    FocusField(height);
    return;
  }
  values_ = read;
  QDialog::accept();
}
