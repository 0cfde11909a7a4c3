/*
 * Builds the non-modal play panel. Each control gets a number through Numbered and goes into
 * controls_. Every choice the user makes goes to PlayPanelModel, and the model's updates come back
 * through Show, which finds controls by those numbers. The constructor must build the controls
 * before it fills the fixed lists, and it forces one full refresh before it registers the panel.
 * From then on, changes wait while the panel is hidden and are shown when it is shown again or
 * activated. The projection values and map size are edited in modal dialogs, and only accepted
 * values are handed to the model.
 */
#include "gui/play_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>
#include <tuple>

#include "app/program_state.h"
#include "gui/dialog_controls.h"
#include "gui/map_size_dialog.h"
#include "gui/play_panel_controls.h"
#include "gui/projection_values_dialog.h"
#include "gui/tool_window_place.h"

namespace {

// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down.
QSize DialogUnits(const QWidget* w, int across, int down) {
  const QFontMetrics m = w->fontMetrics();
  // Multiplies before dividing, so little is lost to rounding. With an average width of 8 and a
  // height of 16, DialogUnits(w, 175, 49) is 175*8/4 = 350 by 49*16/8 = 98 pixels.
  return {across * m.averageCharWidth() / 4, down * m.height() / 8};
}

// A label naming a box.
QLabel* BoxLabel(QWidget* parent, const QString& text, QWidget* box) {
  // The buddy links the label to its box, so an '&' mnemonic in the label's text moves focus to
  // the box.
  auto* label = new QLabel(text, parent);
  label->setBuddy(box);
  return label;
}

}  // namespace

// The object name is the id as a number. An id used twice replaces the earlier control in
// controls_.
template <class Control>
Control* PlayPanel::Numbered(int id, Control* control) {
  control->setObjectName(QString::number(id));
  controls_[id] = control;
  return control;
}

// Null when the id is not in controls_ or its control is not of type Control. Show uses the result
// without checking, so every id an update names must belong to a control of the matching type.
template <class Control>
Control* PlayPanel::ControlOf(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : dynamic_cast<Control*>(found->second);
}

PlayPanel::PlayPanel(ProgramState& state, SettingsWindows& windows, Prompt& prompt, QWidget* parent)
    : QDialog(parent),
      state_(state),
      windows_(windows),
      prompt_(prompt),
      model_(state, windows, [this](const PlayPanelUpdate& u) { Show(u); }) {
  setObjectName(QStringLiteral("PlayPanel"));
  setWindowTitle(tr("Play Panel"));
  setModal(false);
  BuildControls();
  // Needs BuildControls to have run, since each id here must already name a combo box.
  for (const auto& [id, entries] : PlayPanelModel::FixedEntries()) {
    QComboBox* box = ControlOf<QComboBox>(id);
    for (const std::string& entry : entries) box->addItem(QString::fromStdString(entry));
  }
  // Set-up shows every kind once, hidden as the panel is; from now on it waits until shown.
  Observer().SetVisible(true);
  Observer().Refresh(true);
  Observer().SetVisible(false);
  // Registration comes last, once the panel holds its data. The destructor clears the entry only
  // while it still points to this panel.
  windows_.Register(WINDOW_PLAY_PANEL, this);
}

// hide() runs PlayPanel's own hideEvent, a non-spontaneous hide, so the observer stops treating
// the panel as visible before it goes away.
PlayPanel::~PlayPanel() {
  hide();
  if (windows_.Registered(WINDOW_PLAY_PANEL) == this) windows_.Register(WINDOW_PLAY_PANEL, nullptr);
}

// The width comes from textLimit characters, not from the items, so refilling the list never
// changes the layout. The limit is also kept as the "textLimit" property. activated is emitted
// only for the user's own choices, so Show's setCurrentIndex calls do not reach the model again.
QComboBox* PlayPanel::ChoiceBox(int id, ChangeKind kind, int textLimit) {
  auto* box = Numbered(id, new QComboBox(this));
  box->setEditable(false);
  // As wide as its text limit, whatever it lists.
  box->setMinimumContentsLength(textLimit);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setProperty("textLimit", textLimit);
  connect(box, &QComboBox::activated, this, [this, kind](int index) { model_.Choose(kind, index); });
  return box;
}

// Four rows from top to bottom, and only the playground takes extra height.
void PlayPanel::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildSummaryRow());
  layout->addLayout(BuildDisplayChoices());
  layout->addLayout(BuildRecordRow());
  layout->addWidget(BuildPlayground(), 1);
}

// The area gets areaId, and each caption pairs with a right-aligned value label that gets its own
// id. The rows fill grid rows 0, 1 and so on in the order given.
FramedArea* PlayPanel::CaptionedValues(int areaId, const QString& toolTip, std::initializer_list<CaptionedValue> rows) {
  auto* area = Numbered(areaId, new FramedArea(this));
  area->setToolTip(toolTip);
  auto* grid = new QGridLayout(area);
  int row = 0;
  for (const auto& [caption, id] : rows) {
    auto* name = new QLabel(caption, area);
    QLabel* value = Numbered(id, new QLabel(area));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    area->Hold(name);
    area->Hold(value);
    grid->addWidget(name, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  }
  return area;
}

QLayout* PlayPanel::BuildSummaryRow() {
  // The file summary, and the two framed areas that open the map dialogs.
  QLabel* summary = Numbered(PP_FILE_SUMMARY, new QLabel(this));
  summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  summary->setMinimumSize(DialogUnits(this, 175, 49));
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

  FramedArea* projection = CaptionedValues(
      PP_PROJECTION_AREA, tr("Edit the projection values"),
      {{tr("Center Lat:"), PP_CENTER_LATITUDE}, {tr("Center Lon:"), PP_CENTER_LONGITUDE}, {tr("Scale:"), PP_SCALE}});
  connect(projection, &QAbstractButton::clicked, this, [this] { EditProjectionValues(); });

  // Its two rows take grid rows 0 and 1, so the stretch below goes to the empty row 2.
  FramedArea* mapSize = CaptionedValues(PP_MAP_SIZE_AREA, tr("Edit the map size"),
                                        {{tr("Map Width:"), PP_MAP_WIDTH}, {tr("Map Height:"), PP_MAP_HEIGHT}});
  // The two rows keep to the top of the area.
  static_cast<QGridLayout*>(mapSize->layout())->setRowStretch(2, 1);
  connect(mapSize, &QAbstractButton::clicked, this, [this] { EditMapSize(); });

  auto* top = new QHBoxLayout;
  top->addWidget(summary, 1);
  top->addWidget(projection, 0, Qt::AlignTop);
  top->addWidget(mapSize, 0, Qt::AlignTop);
  return top;
}

// The text limits are in characters: 13, 4 and 25. Columns 0 and 1 hold the image's choices,
// column 2 is an 8-dialog-unit gap, and columns 3 and 4 hold the map's choices, with the overlay
// checks in row 3. Columns 1 and 4 take the extra width.
QLayout* PlayPanel::BuildDisplayChoices() {
  // The image's choices on the left, the map's on the right.
  QComboBox* pseudocolor = ChoiceBox(PP_PSEUDOCOLOR, CHANGE_PSEUDOCOLOR, 13);
  QComboBox* magnification = ChoiceBox(PP_MAGNIFICATION, CHANGE_MAGNIFICATION, 4);
  QComboBox* style = ChoiceBox(PP_RENDERING_STYLE, CHANGE_RENDERING_STYLE, 25);
  QComboBox* latitude = ChoiceBox(PP_LATITUDE, CHANGE_LATITUDE, 13);
  QComboBox* longitude = ChoiceBox(PP_LONGITUDE, CHANGE_LONGITUDE, 13);
  QComboBox* projectionType = ChoiceBox(PP_PROJECTION_TYPE, CHANGE_PROJECTION_TYPE, 13);

  auto* choices = new QGridLayout;
  choices->addWidget(BoxLabel(this, tr("Pseudocolor"), pseudocolor), 0, 0);
  choices->addWidget(pseudocolor, 0, 1);
  choices->addWidget(BoxLabel(this, tr("Magnification"), magnification), 1, 0);
  // Left-aligned so the 4-character magnification box stays narrow instead of stretching with its
  // column.
  choices->addWidget(magnification, 1, 1, Qt::AlignLeft);
  choices->addWidget(BoxLabel(this, tr("Rendering Style"), style), 2, 0);
  choices->addWidget(style, 2, 1);
  // Unlike the labels on the image side, these labels get numbers, so an update can reach them by
  // id.
  const std::tuple<int, QString, QComboBox*> mapBoxes[] = {{PP_LATITUDE_LABEL, tr("Latitude"), latitude},
                                                           {PP_LONGITUDE_LABEL, tr("Longitude"), longitude},
                                                           {PP_PROJECTION_LABEL, tr("Projection"), projectionType}};
  int row = 0;
  for (const auto& [id, caption, box] : mapBoxes) {
    choices->addWidget(Numbered(id, BoxLabel(this, caption, box)), row, 3);
    choices->addWidget(box, row, 4);
    ++row;
  }
  choices->addLayout(BuildOverlayChecks(), 3, 3, 1, 2);
  choices->setColumnMinimumWidth(2, DialogUnits(this, 8, 0).width());
  choices->setColumnStretch(1, 1);
  choices->setColumnStretch(4, 1);
  return choices;
}

// clicked comes only from the user, never from setChecked, so Show can set the marks without
// toggling an overlay again. The mark the box ends up with is the one Show sets.
QLayout* PlayPanel::BuildOverlayChecks() {
  auto* coastlines = Numbered(PP_COASTLINES, new QCheckBox(tr("Coastlines"), this));
  auto* fiducial = Numbered(PP_FIDUCIAL_LINES, new QCheckBox(tr("Fiducial lines"), this));
  connect(coastlines, &QCheckBox::clicked, this, [this] { model_.ToggleOverlay(OVERLAY_COASTLINES); });
  connect(fiducial, &QCheckBox::clicked, this, [this] { model_.ToggleOverlay(OVERLAY_FIDUCIAL_LINES); });
  auto* overlays = new QHBoxLayout;
  overlays->addWidget(coastlines);
  overlays->addWidget(fiducial);
  overlays->addStretch(1);
  return overlays;
}

// The position that RecordScrollBar passes to its SetOnEnd callback goes to the model as the
// chosen record. The bar spans all three columns under the label row.
QLayout* PlayPanel::BuildRecordRow() {
  QComboBox* recordLabel = ChoiceBox(PP_RECORD_LABEL_BOX, CHANGE_RECORD_LABEL, 13);
  auto* bar = Numbered(PP_RECORD_BAR, new RecordScrollBar(this));
  bar->SetOnEnd([this](int position) { model_.Choose(CHANGE_RECORD, position); });
  QLabel* label = Numbered(PP_RECORD_LABEL, new QLabel(this));
  label->setMinimumWidth(DialogUnits(this, 90, 0).width());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* records = new QGridLayout;
  records->addWidget(BoxLabel(this, tr("Select record using:"), recordLabel), 0, 0);
  records->addWidget(recordLabel, 0, 1);
  records->addWidget(label, 0, 2);
  records->addWidget(bar, 1, 0, 1, 3);
  records->setColumnStretch(2, 1);
  return records;
}

// The attribute text's minimum height is 8*3 dialog units down, which is three times the font's
// line height.
QGroupBox* PlayPanel::BuildPlayground() {
  // The attribute browser.
  auto* playground = Numbered(PP_PLAYGROUND, new QGroupBox(tr("Playground"), this));
  auto* infoVariable = ChoiceBox(PP_INFO_VARIABLE, CHANGE_INFO_VARIABLE, 25);
  auto* infoAttribute = ChoiceBox(PP_INFO_ATTRIBUTE, CHANGE_INFO_ATTRIBUTE, 25);
  QLabel* entry = Numbered(PP_ATTRIBUTE_TEXT, new QLabel(playground));
  entry->setWordWrap(true);
  entry->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  entry->setMinimumHeight(DialogUnits(this, 0, 8 * 3).height());
  entry->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* browser = new QGridLayout(playground);
  browser->addWidget(BoxLabel(playground, tr("HVX Var."), infoVariable), 0, 0);
  browser->addWidget(infoVariable, 0, 1);
  browser->addWidget(BoxLabel(playground, tr("HVX Attr."), infoAttribute), 0, 2);
  browser->addWidget(infoAttribute, 0, 3);
  browser->addWidget(entry, 1, 0, 1, 4);
  browser->setColumnStretch(1, 1);
  browser->setColumnStretch(3, 1);
  return playground;
}

// Lists are refilled before selections are set, because clear() drops the current entry. An index
// outside the list selects nothing: entry 5 in a box of 3 items gives -1. The record bar is
// updated only when the update carries its state.
void PlayPanel::Show(const PlayPanelUpdate& u) {
  for (const auto& [id, entries] : u.entries) {
    QComboBox* box = ControlOf<QComboBox>(id);
    box->clear();
    for (const std::string& entry : entries) box->addItem(QString::fromStdString(entry));
  }
  for (const auto& [id, entry] : u.selections) {
    QComboBox* box = ControlOf<QComboBox>(id);
    box->setCurrentIndex(entry >= 0 && entry < box->count() ? entry : -1);
  }
  for (const auto& [id, text] : u.texts) ControlOf<QLabel>(id)->setText(QString::fromStdString(text));
  for (const auto& [id, checked] : u.checks) ControlOf<QCheckBox>(id)->setChecked(checked);
  for (const auto& [id, on] : u.enabled) ControlOf<QWidget>(id)->setEnabled(on);
  if (u.recordBar) ControlOf<RecordScrollBar>(PP_RECORD_BAR)->Show(*u.recordBar);
}

// The dialog starts from the current view settings. A cancelled dialog changes nothing, and
// accepted values go to the model rather than straight into state_.
void PlayPanel::EditProjectionValues() {
  const ViewSettings& v = state_.view;
  ProjectionValuesDialog dialog(prompt_, {v.centerLatitude, v.centerLongitude, v.scale}, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  const ProjectionValues& values = dialog.Values();
  model_.SetProjectionValues(values.centerLatitude, values.centerLongitude, values.scale);
}

void PlayPanel::EditMapSize() {
  MapSizeDialog dialog(prompt_, {state_.view.mapWidth, state_.view.mapHeight}, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  model_.SetMapSize(dialog.Values().width, dialog.Values().height);
}

// The runDialog_ hook, when set, takes the place of RunWindowModal.
int PlayPanel::RunDialog(QDialog& dialog) { return runDialog_ ? runDialog_(dialog) : RunWindowModal(dialog); }

void PlayPanel::OnChanged(ChangeKind kinds) { model_.Changed(kinds); }

void PlayPanel::OnChoice(ChangeKind kind, std::int32_t value) { model_.Choose(kind, value); }

// A minimized panel is restored. A hidden one is placed beside the frame only once, tracked by
// placed_, and then shown. In every case the panel ends up raised and active.
void PlayPanel::OnShowTool() {
  if (isMinimized()) {
    showNormal();
  } else if (isHidden()) {
    PlaceBesideFrameOnce(*this, placed_);
    show();
  }
  raise();
  activateWindow();
}

void PlayPanel::OnImageCommands(bool) {}

// Escape and the close button only hide the panel. QDialog::reject is never called, so no result
// is set. The frame is restored if it is minimized and then activated, so focus goes back to it.
void PlayPanel::reject() {
  hide();
  if (QWidget* frame = parentWidget()) {
    if (frame->isMinimized()) frame->showNormal();
    frame->activateWindow();
  }
}

// The base class handles the event first. Activating the panel then shows any changes that are
// still waiting.
bool PlayPanel::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate && Observer().Pending()) Observer().Refresh(true);
  return handled;
}

void PlayPanel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Observer().SetVisible(true);
  // What changed while the panel was hidden is shown before it is first painted.
  if (Observer().Pending()) Observer().Refresh(true);
}

// Only hides the program asks for, through hide(), mark the panel as not visible. A spontaneous
// hide, which the window system sends for example when minimizing, leaves the observer treating it
// as visible.
void PlayPanel::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) Observer().SetVisible(false);
}
