/*
 * Builds one row each for red, green and blue, with a numbered edit and a scroll bar kept in step,
 * and on OK reads the edits into RgbPercentages. The ROWS table ties each row's label, its edit
 * and bar numbers and the member it fills, so the constructor and accept walk the same rows in the
 * same order. values_ changes only when all three edits pass; a refused value keeps the dialog
 * open with the earlier values.
 */
#include "gui/adjust_rgb_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <charconv>

#include "app/input_fields.h"
#include "gui/dialog_controls.h"

namespace {

constexpr int LOW = -100;
constexpr int HIGH = 100;

struct Row {
  const char* label;
  int edit;
  int bar;
  // Pointer to member: accept writes through it with read.*r.value, so each row names the field of
  // RgbPercentages it fills.
  int RgbPercentages::*value;
};

constexpr Row ROWS[] = {
    {QT_TRANSLATE_NOOP("AdjustRgbDialog", "&Red"), 100, 110, &RgbPercentages::red},
    {QT_TRANSLATE_NOOP("AdjustRgbDialog", "&Green"), 101, 111, &RgbPercentages::green},
    {QT_TRANSLATE_NOOP("AdjustRgbDialog", "&Blue"), 102, 112, &RgbPercentages::blue},
};

// The edit's text as a signed integer, when it is one: an optional '-' and digits.
bool ReadsAsSignedInteger(const QString& text, int& value) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  // from_chars takes an optional leading '-' but no '+'; trimmed has already removed outer spaces.
  // "12a" stops at 'a' and "99999999999" fails with result_out_of_range, so both are refused.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

void AddRow(QDialog* dialog, QGridLayout* grid, int row, const Row& r) {
  QLineEdit* edit = NumberedEdit(r.edit, dialog);
  edit->setText(QStringLiteral("0"));
  auto* bar = new QScrollBar(Qt::Horizontal, dialog);
  bar->setObjectName(QString::number(r.bar));
  bar->setRange(LOW, HIGH);
  bar->setSingleStep(1);
  bar->setPageStep(20);
  bar->setValue(0);
  bar->setMinimumWidth(160);
  auto* name = new QLabel(AdjustRgbDialog::tr(r.label), dialog);
  name->setBuddy(edit);
  grid->addWidget(name, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), dialog), row, 2);
  grid->addWidget(bar, row, 3);

  // A scroll action ends when the bar settles: at once for steps and pages, on release for
  // a dragged thumb. The edit then shows the position.
  auto showPosition = [edit, bar] { edit->setText(QString::number(bar->value())); };
  // During a drag valueChanged fires on every move, but the edit is left alone until
  // sliderReleased.
  QObject::connect(bar, &QScrollBar::valueChanged, edit, [bar, showPosition] {
    if (!bar->isSliderDown()) showPosition();
  });
  QObject::connect(bar, &QScrollBar::sliderReleased, edit, showPosition);
  // A change of the edit moves the bar without rewriting the edit.
  QObject::connect(edit, &QLineEdit::textChanged, bar, [bar](const QString& text) {
    int value = 0;
    if (!ReadsAsSignedInteger(text, value)) return;
    // Blocking the bar's signals keeps valueChanged from rewriting the edit while the user types.
    // setValue clamps to -100..100, so "150" moves the bar to 100 while the edit keeps 150, which
    // OK then refuses.
    const QSignalBlocker quiet(bar);
    bar->setValue(value);
  });
}

}  // namespace

AdjustRgbDialog::AdjustRgbDialog(Prompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt) {
  setObjectName(QStringLiteral("AdjustRGB"));
  setWindowTitle(tr("Adjust RGB"));
  auto* grid = new QGridLayout;
  int row = 0;
  for (const Row& r : ROWS) AddRow(this, grid, row++, r);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(OkCancelRow(this));
}

void AdjustRgbDialog::accept() {
  RgbPercentages read;
  for (const Row& r : ROWS) {
    QLineEdit* edit = NumberedControl<QLineEdit>(this, r.edit);
    // The loop stops at the first edit ReadIntField refuses and gives it the focus, so later edits
    // are not read.
    if (!ReadIntField(prompt_, FieldText(edit), LOW, HIGH, read.*r.value, true)) {
      FocusField(edit);
      return;
    }
  }
  values_ = read;
  QDialog::accept();
}
