/*
 * Builds the Print dialog from three groups of numbered controls, checks the radio buttons and
 * fills the factor edits from the given options, and keeps the factor controls enabled only while
 * Scale is checked. OK reads the controls into a copy of the options and replaces the stored
 * options only once every needed field has been read, so a rejected factor leaves them as they
 * were.
 */
#include "gui/print_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/input_fields.h"
#include "gui/dialog_controls.h"

namespace {

// Gives the button its control number as its object name, so it can be looked up by that number.
QRadioButton* NumberedRadio(int id, const QString& text, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::number(id));
  return radio;
}

QLabel* NumberedLabel(int id, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::number(id));
  return label;
}

}  // namespace

PrintDialog::PrintDialog(Prompt& prompt, const PrintOptions& options, QWidget* parent)
    : QDialog(parent), prompt_(prompt), options_(options) {
  setObjectName(QStringLiteral("Print_Dlg"));
  setWindowTitle(tr("Print"));

  auto* window = new QGroupBox(tr("Window"), this);
  auto* windowLayout = new QVBoxLayout(window);
  QRadioButton* whole = NumberedRadio(101, tr("Whole"), window);
  QRadioButton* partial = NumberedRadio(102, tr("Partial"), window);
  windowLayout->addWidget(whole);
  windowLayout->addWidget(partial);
  (options.area == PRINT_WHOLE_WINDOW ? whole : partial)->setChecked(true);

  auto* fit = new QGroupBox(tr("Options"), this);
  auto* fitLayout = new QVBoxLayout(fit);
  QRadioButton* best = NumberedRadio(105, tr("Best-fit"), fit);
  QRadioButton* stretch = NumberedRadio(106, tr("Stretch to page"), fit);
  QRadioButton* scale = NumberedRadio(107, tr("Scale"), fit);
  // Below, a fit that is neither PRINT_SCALE nor PRINT_STRETCH_TO_PAGE checks Best-fit, so one of
  // the three always starts checked.
  fitLayout->addWidget(best);
  fitLayout->addWidget(stretch);
  fitLayout->addWidget(scale);
  (options.fit == PRINT_SCALE ? scale : options.fit == PRINT_STRETCH_TO_PAGE ? stretch : best)->setChecked(true);

  auto* factors = new QGroupBox(tr("Scaling factor"), this);
  auto* factorLayout = new QGridLayout(factors);
  QLineEdit* x = NumberedEdit(112, factors);
  QLineEdit* y = NumberedEdit(114, factors);
  x->setText(QString::number(options.xFactor));
  y->setText(QString::number(options.yFactor));
  factorLayout->addWidget(NumberedLabel(111, tr("x-axis"), factors), 0, 0);
  factorLayout->addWidget(x, 0, 1);
  factorLayout->addWidget(NumberedLabel(113, tr("y-axis"), factors), 1, 0);
  factorLayout->addWidget(y, 1, 1);

  auto* groups = new QHBoxLayout;
  groups->addWidget(window);
  groups->addWidget(fit);
  groups->addWidget(factors);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(OkCancelRow(this));

  // The toggled connection then follows Scale both ways, because checking Best-fit or Stretch
  // unchecks Scale in the same group, which sends false.
  EnableFactors(options.fit == PRINT_SCALE);
  connect(scale, &QRadioButton::toggled, this, [this](bool on) { EnableFactors(on); });
}

void PrintDialog::EnableFactors(bool enable) {
  // These are labels 111 and 113 and edits 112 and 114; an id that is not found is skipped.
  for (int id : {111, 112, 113, 114})
    if (QWidget* control = NumberedControl<QWidget>(this, id)) control->setEnabled(enable);
}

void PrintDialog::accept() {
  PrintOptions read = options_;
  if (NumberedControl<QRadioButton>(this, 107)->isChecked()) {
    int factor = 0;
    for (auto [edit, target] : {std::pair{112, &PrintOptions::xFactor}, std::pair{114, &PrintOptions::yFactor}}) {
      QLineEdit* field = NumberedControl<QLineEdit>(this, edit);
      // For example, x "3" is stored in read, then y "12" is outside 1..10, so y gets focus and
      // the dialog stays open with options_ unchanged.
      if (!ReadIntField(prompt_, FieldText(field), 1, 10, factor, false)) {
        FocusField(field);
        return;
      }
      // A value within 1..10 fits std::int16_t.
      read.*target = static_cast<std::int16_t>(factor);
    }
    read.fit = PRINT_SCALE;
  } else {
    read.fit = NumberedControl<QRadioButton>(this, 105)->isChecked() ? PRINT_BEST_FIT : PRINT_STRETCH_TO_PAGE;
  }
  read.area = NumberedControl<QRadioButton>(this, 102)->isChecked() ? PRINT_CLIENT_AREA : PRINT_WHOLE_WINDOW;
  options_ = read;
  QDialog::accept();
}
