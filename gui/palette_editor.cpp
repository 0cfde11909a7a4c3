/*
 * Implements the palette editor's three widgets over one PaletteEditorState, which the dialog owns
 * and the grid holds by reference. A click or the space bar in the grid emits takeColor. The
 * dialog answers by copying the cell's colour into the state's mixer, and ShowMixer then pushes
 * that colour into the scroll bars, value labels and sample. A moved scroll bar goes the other
 * way, through MixerMoved, into the mixer. Apply and Undo change palette entries through the state
 * and emit paletteChanged only when the state reports a change. OK reads the entries back into the
 * palette, and Cancel restores the backup.
 */
#include "gui/palette_editor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int HELP_CONTEXT = 27;
// QT_TRANSLATE_NOOP only marks these strings for translation under the dialog's context; the tr()
// at their use translates them. Index 0 is red, 1 green and 2 blue, the same order as Component.
constexpr const char* MIXER_NAMES[] = {QT_TRANSLATE_NOOP("PaletteEditorDialog", "&Red"),
                                       QT_TRANSLATE_NOOP("PaletteEditorDialog", "&Green"),
                                       QT_TRANSLATE_NOOP("PaletteEditorDialog", "&Blue")};
constexpr const char* VALUE_NAMES[] = {QT_TRANSLATE_NOOP("PaletteEditorDialog", "R"),
                                       QT_TRANSLATE_NOOP("PaletteEditorDialog", "G"),
                                       QT_TRANSLATE_NOOP("PaletteEditorDialog", "B")};

QColor ToQColor(RgbColor c) { return QColor(c.red, c.green, c.blue); }

// Any index other than 0 or 1 gives blue.
std::uint8_t Component(RgbColor c, int i) { return i == 0 ? c.red : i == 1 ? c.green : c.blue; }

// Turning autoDefault off stops a focused button from taking the Enter key, so Enter keeps going
// to OK, the dialog's default button.
QPushButton* NumberedButton(const QString& name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// StrongFocus lets the arrow keys and the space bar reach keyPressEvent. The minimum size is
// sizeHint, 272 by 272.
PaletteGrid::PaletteGrid(PaletteEditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("200"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  setMinimumSize(sizeHint());
}

// Cells sit in a k by k grid, row by row, and integer division drops any pixels left over at the
// right and bottom. Example: width 272 with k = 16 gives 17-pixel cells, so cell 35 (column 3, row
// 2) starts at x 51, y 34.
QRect PaletteGrid::CellRect(int cell) const {
  const int k = state_.Columns();
  const int w = width() / k;
  const int h = height() / k;
  return QRect(cell % k * w, cell / k * h, w, h);
}

// Only the first ColorCount cells are painted, so the cells after them up to k*k stay blank.
// Shrinking each rect by one pixel keeps the 1-pixel outline inside its own cell.
void PaletteGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  for (int i = 0; i < state_.ColorCount(); ++i) {
    painter.setBrush(ToQColor(state_.Entry(i).Color()));
    painter.drawRect(CellRect(i).adjusted(0, 0, -1, -1));
  }
  // The current cell's frame, hatched in the highlight colour.
  const QRect current = CellRect(state_.CurrentCell());
  const QBrush hatch(palette().color(QPalette::Highlight), Qt::BDiagPattern);
  // The hatched border is a fifth of the cell's shorter side, never under 2 pixels. A 17-pixel
  // cell gets 3, and an 8-pixel cell gets 2 rather than 1.
  const int t = std::max(2, std::min(current.width(), current.height()) / 5);
  painter.setPen(Qt::NoPen);
  painter.fillRect(QRect(current.left(), current.top(), current.width(), t), hatch);
  // QRect's bottom() is top + height - 1, so bottom() - t + 1 starts the strip t rows above the
  // cell's last row. The right edge below works the same way.
  painter.fillRect(QRect(current.left(), current.bottom() - t + 1, current.width(), t), hatch);
  painter.fillRect(QRect(current.left(), current.top(), t, current.height()), hatch);
  painter.fillRect(QRect(current.right() - t + 1, current.top(), t, current.height()), hatch);
}

// Only the left button selects. The click both moves the selection and, through takeColor, loads
// that cell's colour into the mixer.
void PaletteGrid::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  state_.ClickCell(state_.CellAt(p.x(), p.y(), width(), height()));
  update();
  emit takeColor();
}

// The arrow keys move the current cell by one step through the state. Space takes the colour
// without moving. Any other key goes to QWidget's handler, which ignores it so it passes on to the
// dialog, letting Enter and Escape reach OK and Cancel.
void PaletteGrid::keyPressEvent(QKeyEvent* event) {
  int dx = 0;
  int dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Space:
      state_.ClearJustApplied();
      emit takeColor();
      return;
    default: QWidget::keyPressEvent(event); return;
  }
  state_.MoveBy(dx, dy);
  update();
}

// Being disabled, the sample takes no focus and no mouse or key input; it only shows the colour.
ColorSample::ColorSample(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("106"));
  setEnabled(false);
  setMinimumSize(96, 48);
}

// Repaints only when the colour really changes.
void ColorSample::SetColor(RgbColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void ColorSample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(color_));
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// state_ is built from the palette's platform palette and colour count. It is declared after
// palette_, so it is made after palette_ as well. The grid takes stretch 1, so it gets the space
// the right-hand column does not need.
PaletteEditorDialog::PaletteEditorDialog(ImagePalette& palette, QWidget* parent)
    : QDialog(parent), palette_(palette), state_(palette.Platform(), palette.ColorCount()) {
  setObjectName(QStringLiteral("ChooseColor"));
  setWindowTitle(tr("Color"));

  grid_ = new PaletteGrid(state_, this);
  connect(grid_, &PaletteGrid::takeColor, this, &PaletteEditorDialog::TakeColor);
  auto* left = new QVBoxLayout;
  auto* gridLabel = new QLabel(tr("Color palette:"), this);
  gridLabel->setBuddy(grid_);
  left->addWidget(gridLabel);
  left->addWidget(grid_, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(BuildSample());
  right->addWidget(BuildMixer());
  right->addLayout(BuildEditButtons());
  right->addStretch(1);
  right->addLayout(BuildDialogButtons());

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  // The mixer starts with the sample's colour, entry 0.
  sample_->SetColor(state_.Mixer());
  // ShowMixer is also what first turns reports_ on: until it runs, every scroll bar move is
  // ignored.
  ShowMixer();
  // Focus starts on the grid, so the arrow keys move across the cells at once.
  grid_->setFocus(Qt::OtherFocusReason);
}

// Sets sample_ and values_, which ShowMixer uses, so it has to run before the first ShowMixer.
// Each value label is at least as wide as "0000", so the numbers 0 to 255 never change its width.
QGroupBox* PaletteEditorDialog::BuildSample() {
  auto* sampleGroup = new QGroupBox(tr("Color Sample"), this);
  auto* sampleLayout = new QHBoxLayout(sampleGroup);
  sample_ = new ColorSample(sampleGroup);
  sampleLayout->addWidget(sample_, 1);
  auto* valueGrid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    values_[i] = new QLabel(sampleGroup);
    values_[i]->setObjectName(QString::number(103 + i));
    values_[i]->setMinimumWidth(values_[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    valueGrid->addWidget(new QLabel(tr(VALUE_NAMES[i]), sampleGroup), i, 0);
    valueGrid->addWidget(values_[i], i, 1);
  }
  sampleLayout->addLayout(valueGrid);
  return sampleGroup;
}

// Each bar's valueChanged carries the bar's own index i, so MixerMoved knows which component
// changed.
QGroupBox* PaletteEditorDialog::BuildMixer() {
  auto* mixerGroup = new QGroupBox(tr("Color Mixture"), this);
  auto* mixerLayout = new QGridLayout(mixerGroup);
  for (int i = 0; i < 3; ++i) {
    bars_[i] = new QScrollBar(Qt::Horizontal, mixerGroup);
    bars_[i]->setObjectName(QString::number(110 + i));
    bars_[i]->setRange(0, 255);
    bars_[i]->setSingleStep(1);
    bars_[i]->setPageStep(20);
    bars_[i]->setMinimumWidth(160);
    auto* name = new QLabel(tr(MIXER_NAMES[i]), mixerGroup);
    name->setBuddy(bars_[i]);
    mixerLayout->addWidget(name, i, 0);
    mixerLayout->addWidget(bars_[i], i, 1);
    connect(bars_[i], &QScrollBar::valueChanged, this, [this, i](int value) { MixerMoved(i, value); });
  }
  return mixerGroup;
}

QLayout* PaletteEditorDialog::BuildEditButtons() {
  auto* apply = NumberedButton(QStringLiteral("202"), tr("&Apply to Selected Color"), this);
  auto* undo = NumberedButton(QStringLiteral("207"), tr("&Undo"), this);
  connect(apply, &QPushButton::clicked, this, &PaletteEditorDialog::ApplyColor);
  connect(undo, &QPushButton::clicked, this, &PaletteEditorDialog::UndoColor);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(apply);
  editRow->addWidget(undo);
  return editRow;
}

// OK is the default button. The Help button sends only the context number, 27.
QLayout* PaletteEditorDialog::BuildDialogButtons() {
  auto* ok = NumberedButton(QStringLiteral("IDOK"), tr("&OK"), this);
  ok->setDefault(true);
  auto* cancel = NumberedButton(QStringLiteral("IDCANCEL"), tr("&Cancel"), this);
  auto* help = NumberedButton(QStringLiteral("203"), tr("&Help"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(HELP_CONTEXT); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  return buttons;
}

// While the bars are set, reports_ is false, so the valueChanged signals these setValue calls
// cause do not go back into the state through MixerMoved.
void PaletteEditorDialog::ShowMixer() {
  const RgbColor mixer = state_.Mixer();
  reports_ = false;
  for (int i = 0; i < 3; ++i) bars_[i]->setValue(Component(mixer, i));
  reports_ = true;
  for (int i = 0; i < 3; ++i) values_[i]->setText(QString::number(Component(mixer, i)));
  sample_->SetColor(mixer);
}

void PaletteEditorDialog::TakeColor() {
  state_.TakeCellColor();
  ShowMixer();
}

// The label shows the component read back from the state, not the raw bar value, so it always
// shows what the state kept.
void PaletteEditorDialog::MixerMoved(int component, int value) {
  if (!reports_) return;
  state_.SetMixerComponent(component, value);
  values_[component]->setText(QString::number(Component(state_.Mixer(), component)));
  sample_->SetColor(state_.Mixer());
}

// Focus goes back to the grid after the click, so the arrow keys keep working.
void PaletteEditorDialog::ApplyColor() {
  if (state_.Apply()) {
    grid_->update();
    emit paletteChanged();
  }
  grid_->setFocus(Qt::OtherFocusReason);
}

// The grid is repainted even when Undo reports no change; paletteChanged goes out only when it
// does report one.
void PaletteEditorDialog::UndoColor() {
  if (state_.Undo()) emit paletteChanged();
  grid_->update();
  grid_->setFocus(Qt::OtherFocusReason);
}

// The entries are read back before the dialog closes.
void PaletteEditorDialog::accept() {
  palette_.ReadBackPaletteEntries();
  QDialog::accept();
}

// QDialog calls reject for Escape and for closing the window too, so each of these restores the
// palette. When RestoreBackup reports a change, paletteChanged lets the images repaint with their
// old colours.
void PaletteEditorDialog::reject() {
  if (state_.RestoreBackup()) emit paletteChanged();
  QDialog::reject();
}
