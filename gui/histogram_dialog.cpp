/*
 * Builds the histogram dialog by placing each control at a dialog-unit rectangle and tagging it
 * with its number as object name, so NumberedControl can find it later. The constructor lays out
 * the full dialog and then folds it down to the frame around the plot. Modify unfolds it, selects
 * Linear Stretch and fills the limits from colors_. ChooseFunction writes the function into
 * params_ and enables the limit controls only for the linear stretch. accept checks and writes the
 * limits before closing, and the plot reads the counts from the same params_ each time it paints.
 */
#include "gui/histogram_dialog.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <charconv>

#include "app/window_placement.h"
#include "gui/dialog_controls.h"

namespace {

// Dialog units of the dialog's font: a quarter of the average character width across, an
// eighth of the character height down.
class DialogUnits {
 public:
  // The font is measured once, when the dialog is built.
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    x_ = metrics.averageCharWidth();
    y_ = metrics.height();
  }
  QRect Rect(int left, int top, int width, int height) const {
    // With an average width of 8 and a height of 16, Rect(130, 6, 46, 14) gives x 260, y 12, width
    // 92, height 28. Each value is truncated on its own.
    return QRect(left * x_ / 4, top * y_ / 8, width * x_ / 4, height * y_ / 8);
  }

 private:
  int x_;
  int y_;
};

constexpr const char* FUNCTION_NAMES[] = {QT_TRANSLATE_NOOP("HistogramDialog", "Linear Stretch"),
                                          QT_TRANSLATE_NOOP("HistogramDialog", "Uniform Equalize"),
                                          QT_TRANSLATE_NOOP("HistogramDialog", "Cubic Equalize"),
                                          QT_TRANSLATE_NOOP("HistogramDialog", "Logarithmic Equalize")};

template <class Control>
Control* Place(Control* control, int id, const QRect& where) {
  // A negative id leaves the control unnamed, so the axis labels cannot be looked up by number.
  if (id >= 0) control->setObjectName(QString::number(id));
  control->setGeometry(where);
  return control;
}

// The field as an unsigned integer: digits with blanks around them, nothing else.
bool ReadUnsigned(const QLineEdit* edit, int& value) {
  const std::string text = edit->text().trimmed().toStdString();
  if (text.empty()) return false;
  unsigned long read = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
  // from_chars rejects a sign, so "-5" and "+5" fail. The end check rejects "12a". The range up to
  // 255 is left to StretchLimitsValid.
  if (ec != std::errc() || end != text.data() + text.size() || read > 65535) return false;
  value = static_cast<int>(read);
  return true;
}

}  // namespace

HistogramPlot::HistogramPlot(const HistogramParams& params, QWidget* parent) : QFrame(parent), params_(params) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
}

void HistogramPlot::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  const int left = 2;
  const int right = width() - 2;
  const int bottom = height() - 2;
  for (int i = 0; i < 256; ++i) {
    // Bars are spread across the inner width. At width 200, right is 198 and the span is 196, so
    // value 128 lands at x = 2 + 98 = 100.
    const int x = left + i * (right - left) / 256;
    const int bar = HistogramBarHeight(params_.counts[i], params_.largestCount, bottom);
    // From the bottom up, the line's end point left out.
    if (bar > 0) painter.drawLine(x, bottom, x, bottom - bar + 1);
  }
}

HistogramDialog::HistogramDialog(HistogramParams& params, QWidget* parent, DataColors colors)
    : QDialog(parent), params_(params), colors_(colors) {
  setObjectName(QStringLiteral("HISTOGRAM"));
  setWindowTitle(tr("Histogram"));
  const DialogUnits du(font());

  // Frame 105 marks the folded extent; Fold measures its edges.
  frame_ = Place(new QFrame(this), 105, du.Rect(0, 0, 179, 79));
  // The plot keeps a reference to params_, so it paints whatever counts params_ holds at that
  // moment.
  Place(new HistogramPlot(params_, this), 106, du.Rect(7, 6, 116, 54));
  auto* zero = Place(new QLabel(QStringLiteral("0"), this), -1, du.Rect(7, 62, 16, 8));
  zero->setAlignment(Qt::AlignLeft);
  auto* middle = Place(new QLabel(QStringLiteral("128"), this), -1, du.Rect(55, 62, 20, 8));
  middle->setAlignment(Qt::AlignHCenter);
  auto* top = Place(new QLabel(QStringLiteral("255"), this), -1, du.Rect(103, 62, 20, 8));
  top->setAlignment(Qt::AlignRight);

  auto* ok = Place(new QPushButton(tr("&Ok"), this), 1, du.Rect(130, 6, 46, 14));
  ok->setDefault(true);
  auto* cancel = Place(new QPushButton(tr("&Cancel"), this), 2, du.Rect(130, 24, 46, 14));
  auto* modify = Place(new QPushButton(tr("Modify >>"), this), 104, du.Rect(130, 58, 46, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(modify, &QPushButton::clicked, this, &HistogramDialog::Modify);

  auto* functions = Place(new QGroupBox(tr("Functions"), this), -1, du.Rect(7, 84, 114, 60));
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    // The button id is also the function value that ChooseFunction writes, and Modify looks up the
    // radio by CONTRAST_LINEAR_STRETCH. The CONTRAST_ values therefore have to equal the numbers
    // 100 to 103.
    auto* radio = Place(new QRadioButton(tr(FUNCTION_NAMES[i]), functions), 100 + i, du.Rect(6, 11 + 11 * i, 104, 10));
    group->addButton(radio, 100 + i);
  }
  connect(group, &QButtonGroup::idClicked, this, &HistogramDialog::ChooseFunction);

  Place(new QLabel(tr("Low DN"), this), 109, du.Rect(127, 88, 48, 8));
  Place(NumberedEdit(107, this), 107, du.Rect(127, 98, 48, 12));
  Place(new QLabel(tr("High DN"), this), 110, du.Rect(127, 116, 48, 8));
  Place(NumberedEdit(108, this), 108, du.Rect(127, 126, 48, 12));

  // This is the unfolded size; Fold(true) below stores it in unfoldedSize_ before shrinking the
  // dialog.
  const QRect whole = du.Rect(0, 0, 182, 150);
  setFixedSize(whole.size());
  // The function stays at CONTRAST_NONE if OK is pressed while the dialog is still folded.
  params_.function = CONTRAST_NONE;
  Fold(true);
}

void HistogramDialog::Fold(bool fold) {
  const QRect edge = frame_->geometry();
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QRect g = child->geometry();
    // A control reaching the frame's right or bottom edge lies outside the folded area. The frame
    // itself meets its own edges, so it is disabled too.
    if (g.right() >= edge.right() || g.bottom() >= edge.bottom()) child->setEnabled(!fold);
  }
  if (fold) {
    // The size is stored only when folding, and Fold(false) relies on that. The constructor folds
    // first, so the stored size is always set.
    unfoldedSize_ = size();
    // right() is left + width - 1, so adding 1 makes the dialog end exactly at the frame's last
    // pixel; the frame sits at 0,0.
    setFixedSize(edge.right() + 1, edge.bottom() + 1);
    frame_->hide();
  } else {
    setFixedSize(unfoldedSize_);
  }
  folded_ = fold;
}

void HistogramDialog::Modify() {
  Fold(false);
  // Focus leaves the Modify button before that button is disabled.
  focusNextChild();
  NumberedControl<QPushButton>(this, 104)->setEnabled(false);
  // setChecked does not emit idClicked, so ChooseFunction is called directly.
  NumberedControl<QRadioButton>(this, CONTRAST_LINEAR_STRETCH)->setChecked(true);
  ChooseFunction(CONTRAST_LINEAR_STRETCH);
  NumberedControl<QLineEdit>(this, 107)->setText(QString::number(colors_.first));
  NumberedControl<QLineEdit>(this, 108)->setText(QString::number(colors_.last));
}

void HistogramDialog::ChooseFunction(int id) {
  params_.function = static_cast<std::int16_t>(id);
  // The numbers 107 to 110 cover both limit edits and their labels.
  for (int control = 107; control <= 110; ++control)
    NumberedControl<QWidget>(this, control)->setEnabled(id == CONTRAST_LINEAR_STRETCH);
}

void HistogramDialog::accept() {
  if (params_.function == CONTRAST_LINEAR_STRETCH) {
    int low = 0;
    int high = 0;
    if (!ReadUnsigned(NumberedControl<QLineEdit>(this, 107), low) ||
        !ReadUnsigned(NumberedControl<QLineEdit>(this, 108), high) || !StretchLimitsValid(low, high)) {
      // A bad entry keeps the dialog open with no message; focus goes to the dialog itself.
      setFocus(Qt::OtherFocusReason);
      return;
    }
    // After the check the values are at most 255, so they fit in int16.
    params_.low = static_cast<std::int16_t>(low);
    params_.high = static_cast<std::int16_t>(high);
  }
  QDialog::accept();
}

void HistogramDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog is centred only on its first show; later moves made by the user are kept.
  if (centred_) return;
  centred_ = true;
  if (const QScreen* s = screen()) {
    const QRect area = s->geometry();
    const WindowPosition p = CenteredPosition(area.width(), area.height(), width(), height());
    // The offsets are added to the screen's top-left corner, so the dialog is centred on whichever
    // screen it is on.
    move(area.left() + p.x, area.top() + p.y);
  }
}
