/*
 * Builds the projection dialog from the FIELDS table, which gives each edit's number, label,
 * allowed range and member of ProjectionValues. The constructor fills the edits from the given
 * values, and accept reads them back in table order.
 */
#include "gui/projection_values_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/input_fields.h"
#include "gui/dialog_controls.h"
#include "report/format_text.h"

namespace {

struct Field {
  int id;
  const char* label;
  double low, high;
  double ProjectionValues::*value;
};

// Adding a row here adds both its edit and its range check.
constexpr Field FIELDS[] = {
    {100, QT_TRANSLATE_NOOP("ProjectionValuesDialog", "Center Lat"), -90.0, 90.0, &ProjectionValues::centerLatitude},
    {101, QT_TRANSLATE_NOOP("ProjectionValuesDialog", "Center Lon"), -180.0, 180.0, &ProjectionValues::centerLongitude},
    {102, QT_TRANSLATE_NOOP("ProjectionValuesDialog", "Scale"), 1.0, 10.0, &ProjectionValues::scale},
};

}  // namespace

ProjectionValuesDialog::ProjectionValuesDialog(Prompt& prompt, const ProjectionValues& values, QWidget* parent)
    : QDialog(parent), prompt_(prompt), values_(values) {
  setObjectName(QStringLiteral("Scale_Dlg"));
  setWindowTitle(tr("Edit Projection Values"));
  auto* form = new QFormLayout;
  for (const Field& f : FIELDS) {
    QLineEdit* edit = NumberedEdit(f.id, this);
    // "% 7.2lf" shows 38.0 as "  38.00".
    SetFieldText(edit, FormatText("% 7.2lf", values.*f.value));
    form->addRow(tr(f.label), edit);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancelRow(this));
}

void ProjectionValuesDialog::accept() {
  // Every member is overwritten by the loop. The first field out of range gets focus and returns,
  // leaving values_ as it was.
  ProjectionValues read;
  for (const Field& f : FIELDS) {
    QLineEdit* edit = NumberedControl<QLineEdit>(this, f.id);
    if (!ReadRealField(prompt_, FieldText(edit), f.low, f.high, read.*f.value)) {
      FocusField(edit);
      return;
    }
  }
  values_ = read;
  QDialog::accept();
}
