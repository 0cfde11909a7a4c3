/*
 * Reads a minimum and a maximum from two numbered edits. Both are cut to REAL_FIELD_LENGTH
 * characters, must be non-empty, and must each parse whole as a real before values_ changes and
 * the dialog closes.
 */
#include "gui/scale_range_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/input_fields.h"
#include "gui/dialog_controls.h"
#include "report/format_text.h"

namespace {
// Scale max has number 100, yet the form shows Scale min first.
constexpr int MAXIMUM_FIELD = 100;
constexpr int MINIMUM_FIELD = 101;
}  // namespace

ScaleRangeDialog::ScaleRangeDialog(Prompt& prompt, const ScaleRangeValues& values, QWidget* parent)
    : QDialog(parent), prompt_(prompt), values_(values) {
  setObjectName(QStringLiteral("Range_Dlg"));
  setWindowTitle(tr("Edit Scale Range"));
  QLineEdit* minimum = NumberedEdit(MINIMUM_FIELD, this);
  QLineEdit* maximum = NumberedEdit(MAXIMUM_FIELD, this);
  SetFieldText(minimum, FormatText("% g", static_cast<double>(values.minimum)));
  SetFieldText(maximum, FormatText("% g", static_cast<double>(values.maximum)));
  auto* form = new QFormLayout;
  form->addRow(tr("Scale min"), minimum);
  form->addRow(tr("Scale max"), maximum);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancelRow(this));
}

void ScaleRangeDialog::accept() {
  // The text is cut to its length before the emptiness check, so the checks see only the first
  // REAL_FIELD_LENGTH characters.
  const std::string minimum = FieldText(NumberedControl<QLineEdit>(this, MINIMUM_FIELD)).substr(0, REAL_FIELD_LENGTH);
  const std::string maximum = FieldText(NumberedControl<QLineEdit>(this, MAXIMUM_FIELD)).substr(0, REAL_FIELD_LENGTH);
  if (minimum.empty() || maximum.empty()) {
    PromptMessage box;
    box.caption = "Error";
    box.text = "Range size is invalid!";
    box.buttons = PromptButtons::Ok;
    prompt_.Ask(box);
    return;
  }
  // Each limit must be one number as a whole: "abc" is not 0, nor "12xyz" 12.
  const std::optional<double> low = WholeReal(minimum);
  const std::optional<double> high = WholeReal(maximum);
  if (!low || !high) {
    // The message names the minimum when it failed, and otherwise the maximum.
    ShowNotANumber(prompt_, low ? maximum : minimum);
    return;
  }
  // Both values are narrowed to float; a minimum above the maximum passes.
  values_.minimum = static_cast<float>(*low);
  values_.maximum = static_cast<float>(*high);
  QDialog::accept();
}
