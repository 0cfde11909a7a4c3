#include "gui/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "app/folder_settings.h"
#include "app/menu_states.h"
#include "app/program_path.h"
#include "app/shipped_palettes.h"
#include "app/vector_state.h"
#include "app/window_image_request.h"
#include "app/window_placement.h"
#include "convert/viewing_cache.h"
#include "gui/about_box.h"
#include "gui/adjust_rgb_dialog.h"
#include "gui/device_scale.h"
#include "gui/dialog_controls.h"
#include "gui/help_window.h"
#include "gui/map_size_dialog.h"
#include "gui/menu_bar.h"
#include "gui/palette_editor.h"
#include "gui/play_panel.h"
#include "gui/plot_windows.h"
#include "gui/program.h"
#include "gui/program_icon.h"
#include "gui/projection_values_dialog.h"
#include "gui/scale_range_dialog.h"
#include "gui/space_bar_cancel.h"
#include "gui/status_bar_field.h"
#include "gui/status_log_window.h"
#include "gui/variable_list_dialog.h"
#include "report/format_text.h"

namespace {

constexpr char WINDOW_LIST_ITEM[] = "windowListItem";

// The variable roles of the Setup pop-ups and the variable list dialog, in command order.
// Each role's menu items are the commands of its hundred, from its "none" item up; its "More..."
// item is CM_PSEUDOCOLOR_MORE plus the role.
struct VariableRoleInfo {
  ChangeKind kind;
  MenuKey menu;
  const char* name;
  int noneCommand;
};
constexpr VariableRoleInfo ROLES[] = {
    {CHANGE_PSEUDOCOLOR, MenuKey::Pseudocolor, "Pseudocolor", CM_PSEUDOCOLOR_NONE},
    {CHANGE_LATITUDE, MenuKey::Latitude, "Latitude", CM_LATITUDE_NONE},
    {CHANGE_LONGITUDE, MenuKey::Longitude, "Longitude", CM_LONGITUDE_NONE},
};
constexpr int ROLE_COMMAND_SPAN = 100;
static_assert(CM_LATITUDE_NONE == CM_PSEUDOCOLOR_NONE + ROLE_COMMAND_SPAN &&
              CM_LONGITUDE_NONE == CM_LATITUDE_NONE + ROLE_COMMAND_SPAN &&
              CM_PSEUDOCOLOR_MORE >= CM_LONGITUDE_NONE + ROLE_COMMAND_SPAN);
static_assert(CM_LATITUDE_MORE == CM_PSEUDOCOLOR_MORE + static_cast<int>(VariableRole::Latitude) &&
              CM_LONGITUDE_MORE == CM_PSEUDOCOLOR_MORE + static_cast<int>(VariableRole::Longitude));

const VariableRoleInfo& InfoOf(VariableRole role) { return ROLES[static_cast<int>(role)]; }

constexpr VariableRole ALL_ROLES[] = {VariableRole::Pseudocolor, VariableRole::Latitude, VariableRole::Longitude};

// The role and item number (0 for "none") of a variable menu command, if it is one.
std::optional<std::pair<VariableRole, int>> VariableItemOf(int id) {
  for (VariableRole role : ALL_ROLES) {
    const int item = id - InfoOf(role).noneCommand;
    if (item >= 0 && item < ROLE_COMMAND_SPAN) return std::pair{role, item};
  }
  return std::nullopt;
}

// The pop-ups that only Globe styles use.
constexpr MenuKey MAP_POPUPS[] = {MenuKey::Latitude, MenuKey::Longitude, MenuKey::ProjectionType,
                                  MenuKey::ViewParameters};

// The number of text lines of the menu font that fit on the screen, at least 1. At most 103,
// so that no more than 99 variables get items and each role's command ids stay within its
// hundred.
int ScreenLineCount(const QScreen* screen) {
  if (!screen) return 40;
  const QFontMetrics metrics(QApplication::font("QMenu"));
  const int lines = screen->geometry().height() / (metrics.height() + metrics.leading() + 1);
  return std::clamp(lines, 1, 103);
}

std::int32_t& VariableOf(ViewSettings& view, VariableRole role) {
  switch (role) {
    case VariableRole::Latitude: return view.latitudeVariable;
    case VariableRole::Longitude: return view.longitudeVariable;
    case VariableRole::Pseudocolor: break;
  }
  return view.pseudocolorVariable;
}

const std::vector<VariableMenuItem>& MenuItemsOf(const VariableLists& lists, VariableRole role) {
  switch (role) {
    case VariableRole::Latitude: return lists.latitudeMenu;
    case VariableRole::Longitude: return lists.longitudeMenu;
    case VariableRole::Pseudocolor: break;
  }
  return lists.pseudocolorMenu;
}

// A name shown as a menu item: '&' would mark a mnemonic.
QString MenuText(const std::string& text) { return QString::fromStdString(text).replace(u'&', QStringLiteral("&&")); }

void Flip(bool& flag) { flag = !flag; }

// Open lists HVX and netCDF files together (netCDF files go by several extensions), unless the
// user last chose files of another kind.
std::string OpenPattern(const std::string& remembered) {
  const QString p = QString::fromStdString(remembered).toLower();
  for (const char* known : {"*.hvx", "*.nc", "*.cdf", "*.nc4"})
    if (p == QLatin1String(known)) return "*.hvx *.nc *.cdf *.nc4";
  return remembered;
}

// A netCDF conversion's warnings go to the status log, its progress to the status bar.
class ConversionReport : public ConversionListener {
 public:
  ConversionReport(Reporter& reporter, QStatusBar* bar) : reporter_(reporter), bar_(bar) {}
  void Warning(const std::string& text) override { reporter_.LogLine(text); }
  void Progress(std::int64_t done, std::int64_t total) override {
    if (total < 2) return;
    bar_->showMessage(MainFrame::tr("Converting: record %1 of %2").arg(done).arg(total));
    bar_->repaint();
  }

 private:
  Reporter& reporter_;
  QStatusBar* bar_;
};

// The local file a drag carries, or "".
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

MainFrame::MainFrame(Program& program, const QString& helpFolder)
    : program_(program),
      observer_(program.Windows(), WINDOW_MAIN_FRAME, MAIN_FRAME_MASK, RefreshRule::WhenAskedNow,
                [this](ChangeKind) { ApplyMenuStates(); }),
      imageContext_{program.State(),
                    program.Reporter(),
                    program.Busy(),
                    program.Profile(),
                    PrintOptions{},
                    [this](QDialog& d) { return RunDialog(d); },
                    [this] { return autoResizeAllowed_; },
                    nullptr},
      area_(new QMdiArea(this)),
      dispatch_(std::make_shared<std::function<void(int)>>([this](int id) { Command(id); })) {
  setObjectName(QStringLiteral("ZEPH"));
  setWindowTitle(QStringLiteral("ZEPH"));
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  area_->setObjectName(QStringLiteral("MdiClient"));
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  // Where the value under the mouse in an image window shows.
  statusBar()->setObjectName(QStringLiteral("statusBar"));
  setMenuBar(BuildMenuBar(this, [dispatch = dispatch_](int id) { (*dispatch)(id); }));
  ShowPaletteMenu();
  // Ctrl+F4, the window system's key for closing the active image window, wherever the focus
  // is in the frame.
  auto* closeImage = new QAction(this);
  closeImage->setObjectName(QStringLiteral("closeImageWindow"));
  closeImage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  connect(closeImage, &QAction::triggered, this, [this] {
    if (QMdiSubWindow* sub = area_->currentSubWindow()) sub->close();
  });
  addAction(closeImage);
  connect(area_, &QMdiArea::subWindowActivated, this, [this] {
    ShowWindowList();
    ShowViewStatus();
  });
  // A Globe window's own view of the globe, while it differs from the image's, on the right of
  // the status bar; "Use this view" makes it the program's.
  viewStatus_ = new StatusBarField(statusBar());
  viewStatus_->setObjectName(QStringLiteral("viewStatus"));
  imageContext_.useView = [this](const MapViewpoint& view) {
    UseMapView(view, program_.State().view, program_.Reporter());
    program_.Windows().Changed(WINDOW_PLAY_PANEL, CHANGE_PROJECTION_VALUES);
  };
  if (QMenu* window = MenuOf(this, MenuKey::Window))
    connect(window, &QMenu::aboutToShow, this, [this] { ShowWindowList(); });

  // A click on a plot's point shows that record in the plot's image.
  plots_ = new PlotWindows(
      program_.State(), program_.Reporter(), area_,
      [this](QWidget* source, std::int32_t record) { ShowRecordIn(dynamic_cast<ImageChild*>(source), record); }, this);
  logWindow_ = new StatusLogWindow(program_.State().log, this);
  help_ = new HelpWindow(helpFolder, this);

  ProgramState& state = program_.State();
  const QScreen* screen = QGuiApplication::primaryScreen();
  state.lists.screenLineCount = ScreenLineCount(screen);
  if (screen) {
    const QRect g = screen->geometry();
    resize(g.width() * 3 / 4, g.height() * 3 / 4);
    const WindowPosition p = CenteredPosition(g.width(), g.height(), width(), height());
    move(g.x() + p.x, g.y() + p.y);
  }

  const ProfileFile& profile = program_.Profile();
  state.options.drawDimensions =
      static_cast<std::int16_t>(ReadDrawDimensions(profile, state.options.drawDimensions) != 0);
  state.options.maskFill = static_cast<std::int16_t>(ReadMaskFill(profile, state.options.maskFill));
  // The user's default palette, else the shipped default; the grey ramp stays when neither
  // can be loaded.
  const std::string palette = ReadDefaultPaletteName(profile);
  if (palette.size() > 1) {
    state.palette.LoadPaletteFile(nullptr, palette);
  } else if (const auto file = ResolvePaletteFile(state.programFile, DEFAULT_PALETTE_NAME)) {
    state.palette.LoadPaletteFile(nullptr, *file);
  }

  program_.Windows().Register(WINDOW_MAIN_FRAME, this);
  // The play panel registers itself and stays hidden until "Play panel" shows it.
  playPanel_ = new PlayPanel(state, program_.Windows(), program_.UserPrompt(), this);
  playPanel_->SetDialogRunner([this](QDialog& d) { return RunDialog(d); });
  // Every kind starts pending: the first refresh shows the whole state.
  RefreshNow();
}

MainFrame::~MainFrame() {
  delete playPanel_;
  playPanel_ = nullptr;
  program_.Windows().Register(WINDOW_MAIN_FRAME, nullptr);
  // The image windows go first: they show documents and the palette of the program.
  delete area_;
  area_ = nullptr;
}

// ---- dispatch --------------------------------------------------------------------------

void MainFrame::Command(int id) {
  ProgramState& state = program_.State();
  Reporter& reporter = program_.Reporter();
  switch (id) {
    case CM_OPEN: OpenCommand(); break;
    case CM_CLOSE_FILE: CloseFile(); break;
    case CM_WRITE_LOG: WriteLog(); break;
    case CM_CLEAR_LOG: state.log.Clear(); break;
    case CM_EXIT: close(); break;

    case CM_DRAW_DIMENSIONS:
    case CM_AUTO_RESIZE:
    case CM_FIT_TO_WINDOW:
    case CM_MASK_FILL: ToggleOption(id); break;
    case CM_REDRAW_ALL:
      update();
      RepaintImages(true);
      break;

    case CM_LOAD_PALETTE: LoadPalette(); break;
    case CM_WRITE_PALETTE: WritePalette(); break;
    case CM_EDIT_PALETTE: EditPalette(); break;
    case CM_GREY_SCALE:
      if (state.palette.SetGreyScale(reporter)) RepaintImages(false);
      break;
    case CM_ADJUST_RGB: AdjustRgb(); break;
    case CM_NEGATIVE_COLORS:
      state.palette.NegativeColors(reporter);
      RepaintImages(false);
      break;
    case CM_INVERT_COLORS:
      state.palette.InvertColors(reporter);
      RepaintImages(false);
      break;

    case CM_COASTLINES: ToggleOverlay(state.options, observer_, OVERLAY_COASTLINES); break;
    case CM_FIDUCIAL_LINES: ToggleOverlay(state.options, observer_, OVERLAY_FIDUCIAL_LINES); break;
    case CM_PROJECTION_VALUES: EditProjectionValues(); break;
    case CM_MAP_SIZE: EditMapSize(); break;
    case CM_SCALE_RANGE: EditScaleRange(); break;
    case CM_USE_DEFAULT_RANGE: Flip(state.view.useDefaultRange); break;

    case CM_RUN: Run(); break;
    case CM_NEXT_RECORD: StepRecord(1); break;
    case CM_PREVIOUS_RECORD: StepRecord(-1); break;

    case CM_PLAY_PANEL: program_.Windows().ShowTool(WINDOW_PLAY_PANEL); break;
    case CM_STATUS_LOG: logWindow_->ShowTool(); break;
    case CM_TILE: Tile(); break;
    case CM_CASCADE: area_->cascadeSubWindows(); break;
    case CM_ARRANGE_ICONS: ArrangeIcons(); break;
    case CM_CLOSE_ALL: area_->closeAllSubWindows(); break;

    case CM_HELP_CONTENTS: help_->ShowContents(); break;
    case CM_HELP_SEARCH: help_->ShowSearch(); break;
    case CM_HELP_KEYBOARD: help_->ShowContext(HELP_CONTEXT_KEYBOARD); break;
    case CM_HELP_ON_HELP: help_->ShowHelpOnHelp(); break;
    case CM_ABOUT: {
      AboutBox about(this);
      RunDialog(about);
      break;
    }

    default:
      if (id >= CM_STYLE_AS_IS && id <= CM_STYLE_GLOBE_BILINEAR) {
        SetChoiceByKind(CHANGE_RENDERING_STYLE, id - CM_STYLE_AS_IS, true);
      } else if (id >= CM_PROJECTION_AZIMUTHAL && id <= CM_PROJECTION_MOLLWEIDE) {
        SetChoiceByKind(CHANGE_PROJECTION_TYPE, id - CM_PROJECTION_AZIMUTHAL, true);
      } else if (id >= CM_MAGNIFICATION_HALF && id <= CM_MAGNIFICATION_3) {
        SetChoiceByKind(CHANGE_MAGNIFICATION, id - CM_MAGNIFICATION_HALF, true);
      } else if (const auto item = VariableItemOf(id)) {
        ChooseVariable(item->first, item->second, true);
      } else if (id >= CM_SHIPPED_PALETTE && id <= CM_SHIPPED_PALETTE_LAST) {
        LoadShippedPalette(id - CM_SHIPPED_PALETTE);
      } else if (id >= CM_PSEUDOCOLOR_MORE && id <= CM_LONGITUDE_MORE) {
        ChooseFromList(static_cast<VariableRole>(id - CM_PSEUDOCOLOR_MORE));
      } else if (ImageChild* child = ActiveImageWindow()) {
        child->ImageCommand(id);
      } else {
        plots_->Command(id);  // Copy and Save as of an active plot window
      }
      break;
  }
  RefreshNow();
}

int MainFrame::RunDialog(QDialog& dialog) { return runDialog_ ? runDialog_(dialog) : RunWindowModal(dialog); }

// ---- File menu -------------------------------------------------------------------------

void MainFrame::OpenCommand() {
  const FolderSettings folder = ReadFolderSettings(program_.Profile(), "*.hvx", SECTION_DATA);
  FileNameRequest request;
  request.caption = "Open HVX File";
  request.folder = folder.folder;
  request.pattern = OpenPattern(folder.pattern);
  request.defaultExtension = folder.defaultExtension;
  const std::optional<std::string> path = program_.Reporter().AskFileName(request);
  if (!path) return;
  WriteFolderSettings(program_.Profile(), *path, SECTION_DATA);
  OpenFile(*path);
}

std::optional<std::string> MainFrame::HvxFileFor(const std::string& path) {
  if (!IsNetcdfFile(path)) return path;
  Reporter& reporter = program_.Reporter();
  const std::string cache = DefaultCacheFolder();
  if (cache.empty()) {
    ShowMessage(reporter, FormatText("No folder to convert %s into (HOME is not set)", path.c_str()), MSG_ERROR);
    return std::nullopt;
  }
  ViewingConversion converted;
  {
    BusyCursorScope busy(program_.Busy());
    ConversionReport report(reporter, statusBar());
    converted = ConvertForViewing(path, cache, &report);
    statusBar()->clearMessage();
  }
  if (!converted.ok) {
    ShowMessage(reporter, FormatText("Cannot convert netCDF file %s: %s", path.c_str(), converted.error.c_str()),
                MSG_ERROR);
    return std::nullopt;
  }
  reporter.LogLine(
      FormatText(converted.reused ? "netCDF file %s: using its conversion %s" : "netCDF file %s converted to %s",
                 path.c_str(), converted.hvxPath.c_str()));
  return converted.hvxPath;
}

bool MainFrame::OpenFile(const std::string& chosen) {
  ProgramState& state = program_.State();
  Reporter& reporter = program_.Reporter();
  const std::optional<std::string> hvx = HvxFileFor(chosen);
  if (!hvx) return false;
  const std::string& path = *hvx;
  HvxStatus status = HVX_OK;
  {
    BusyCursorScope busy(program_.Busy());
    if (state.dataset.handleValid) CloseProgramDataset(state);
    ResetVariableMenus(state.lists);
    status = OpenProgramDataset(state, path.c_str());
  }
  if (HvxIsError(status)) {
    setWindowTitle(QStringLiteral("ZEPH"));
    // A file that is there but is no HVX file: say what it is rather than that no HVX exists.
    const std::string reason = status == NO_SUCH_HVX ? NotAnHvxFileReason(chosen) : std::string();
    if (reason.empty()) {
      ReportHvxStatus(reporter, status, true);
    } else {
      ShowMessage(reporter, reason, MSG_ERROR);
    }
    // A file the library opened but could not read to the end is not kept half open.
    if (state.dataset.handleValid) CloseProgramDataset(state);
  } else {
    // The file the user chose, also when a conversion of it is what is open.
    setWindowTitle(QStringLiteral("ZEPH: ") + QString::fromStdString(chosen));
    if (path != chosen) state.dataset.sourceFile = chosen;
  }
  reporter.LogLine(FormatText("Load HVX: %s - %s", path.c_str(), status >= 0 ? "successful" : "failed"));
  ShowVariableMenus();
  program_.Windows().Changed(WINDOW_PLAY_PANEL, CHANGES_AFTER_OPEN);
  RefreshNow();
  return state.dataset.ready;
}

bool MainFrame::RunNamedChoices(const NamedChoices& choices) {
  ProgramState& state = program_.State();
  if (!state.dataset.ready) return false;
  const std::string name = state.dataset.sourceFile.empty() ? state.dataset.path : state.dataset.sourceFile;
  const ViewSettings before = state.view;
  if (const std::optional<std::string> error = ApplyNamedChoices(state, choices, name)) {
    ShowMessage(program_.Reporter(), *error, MSG_ERROR);
    return false;
  }
  // Made again one by one, so that the menus and the play panel hear of each choice.
  const ViewSettings chosen = state.view;
  state.view = before;
  ChooseVariable(VariableRole::Pseudocolor, chosen.pseudocolorVariable + 1, true);
  ChooseVariable(VariableRole::Latitude, chosen.latitudeVariable + 1, true);
  ChooseVariable(VariableRole::Longitude, chosen.longitudeVariable + 1, true);
  SetChoiceByKind(CHANGE_RENDERING_STYLE, chosen.renderingStyle, true);
  if (chosen.currentRecord != before.currentRecord) SetRecord(state.view, observer_, chosen.currentRecord);
  RefreshNow();
  Run();
  RefreshNow();
  return true;
}

void MainFrame::CloseFile() {
  ProgramState& state = program_.State();
  if (!state.dataset.handleValid) return;
  CloseProgramDataset(state);
  ResetVariableMenus(state.lists);
  ShowVariableMenus();
  setWindowTitle(QStringLiteral("ZEPH"));
  program_.Windows().Changed(WINDOW_PLAY_PANEL, CHANGES_AFTER_CLOSE);
}

void MainFrame::WriteLog() {
  const ProgramState& state = program_.State();
  WriteStatusLog(program_.Reporter(), state.log, StatusLogPath(state.programFile));
}

// ---- Action menu -----------------------------------------------------------------------

void MainFrame::Run() {
  ProgramState& state = program_.State();
  if (!state.dataset.ready) {
    ShowMessage(program_.Reporter(), "You need to open a HVX first", MSG_ERROR);
    return;
  }
  if (MakeImage(MakeImageRequest(state), nullptr)) program_.Windows().ImageCommands(WINDOW_MAIN_FRAME, false);
}

std::shared_ptr<ImageDocument> MainFrame::MakeImage(const ImageRequest& request, ImageChild* replacing) {
  ProgramState& state = program_.State();
  BusyCursorScope busy(program_.Busy());
  // A Globe map shows in its window as it is drawn, and the space bar stops it.
  SpaceBarCancel cancel(program_.Reporter());
  cancel.SetProgress([this] {
    if (ImageChild* image = WindowOf(drawing_.lock())) image->DocumentChanged();
  });
  ImageServices services{program_.Reporter(), this, &cancel};
  replacing_ = replacing;
  ClearUpperVectorState();
  // Overlays also drawn as finely as this screen shows them.
  ImageRequest onScreen = request;
  onScreen.overlayScale = WholeDeviceScale(*this);
  std::shared_ptr<ImageDocument> made = MakeRequestedImage(state, onScreen, services);
  replacing_ = nullptr;
  drawing_.reset();
  return made;
}

void MainFrame::StepRecord(int step) {
  ProgramState& state = program_.State();
  ImageChild* image = ActiveImageWindow();
  if (!image || !state.dataset.ready) return;
  // The same image as the window shows, at the next record: its own settings, overlays and
  // view of the globe. An image of a file that is no longer open has no records to step
  // through.
  const std::shared_ptr<ImageDocument> shown = image->Document();
  const std::optional<std::int32_t> record = SteppedRecord(state, *shown, step);
  if (!record) {
    program_.Reporter().Beep();
    return;
  }
  ShowRecordIn(image, *record);
}

void MainFrame::ShowRecordIn(ImageChild* image, std::int32_t record) {
  ProgramState& state = program_.State();
  if (!image || !SubWindowOf(image) || image->Document()->datasetName != state.dataset.path ||
      image->Document()->settings.currentRecord == record) {
    // The image is gone, shows another file or shows that record: only the program's record
    // follows.
    ChangeObserver sender(program_.Windows(), WINDOW_SENDER, 0);
    if (state.dataset.ready) SetRecord(state.view, sender, record);
    return;
  }
  const std::shared_ptr<ImageDocument> shown = image->Document();
  // The program's current record follows, and with it the play panel.
  ChangeObserver sender(program_.Windows(), WINDOW_SENDER, 0);
  SetRecord(state.view, sender, record);
  // The same image as the window shows, at the new record: its own settings, overlays and
  // view of the globe.
  if (MakeImage(WindowImageRequest(state, *shown, record), image))
    plots_->RecordShown(dynamic_cast<QWidget*>(image), record);
}

// ---- Setup menu ------------------------------------------------------------------------

void MainFrame::SetChoiceByKind(ChangeKind kind, std::int32_t value, bool tellPlayPanel) {
  ViewSettings& view = program_.State().view;
  switch (kind) {
    case CHANGE_PSEUDOCOLOR: ChooseVariable(VariableRole::Pseudocolor, value, tellPlayPanel); return;
    case CHANGE_LATITUDE: ChooseVariable(VariableRole::Latitude, value, tellPlayPanel); return;
    case CHANGE_LONGITUDE: ChooseVariable(VariableRole::Longitude, value, tellPlayPanel); return;
    case CHANGE_MAGNIFICATION:
    case CHANGE_RENDERING_STYLE:
    case CHANGE_PROJECTION_TYPE: {
      const std::int32_t previous = SetChoice(view, observer_, kind, value);
      // A new rendering style grays or enables the map items at once.
      if (kind == CHANGE_RENDERING_STYLE && (observer_.Pending() & kind)) observer_.Refresh(true);
      if (tellPlayPanel && previous != value) program_.Windows().Changed(WINDOW_PLAY_PANEL, kind);
      return;
    }
    default: NotifyChange(observer_, kind, NOTIFY_NOW | NOTIFY_SELF); return;
  }
}

void MainFrame::ChooseVariable(VariableRole role, int index, bool tellPlayPanel) {
  const ChangeKind kind = InfoOf(role).kind;
  const std::int32_t previous = SetChoice(program_.State().view, observer_, kind, index - 1);
  if (previous + 1 == index) return;
  if (tellPlayPanel) program_.Windows().Changed(WINDOW_PLAY_PANEL, kind);
}

void MainFrame::ChooseFromList(VariableRole role) {
  ProgramState& state = program_.State();
  const int start = VariableOf(state.view, role) + 1;
  VariableListDialog dialog(InfoOf(role).name, state.lists.variableChoice, start, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  const int chosen = dialog.Selected();
  if (chosen >= 0 && chosen != start) ChooseVariable(role, chosen, true);
}

void MainFrame::EditProjectionValues() {
  ViewSettings& view = program_.State().view;
  ProjectionValuesDialog dialog(program_.UserPrompt(), {view.centerLatitude, view.centerLongitude, view.scale}, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  view.centerLatitude = dialog.Values().centerLatitude;
  view.centerLongitude = dialog.Values().centerLongitude;
  view.scale = dialog.Values().scale;
  program_.Windows().Changed(WINDOW_PLAY_PANEL, CHANGE_PROJECTION_VALUES);
}

void MainFrame::EditMapSize() {
  ViewSettings& view = program_.State().view;
  MapSizeDialog dialog(program_.UserPrompt(), {view.mapWidth, view.mapHeight}, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  // Told as by a dialog: both the frame and the play panel hear of it.
  ChangeObserver sender(program_.Windows(), WINDOW_SENDER, 0);
  SetMapSize(view, sender, static_cast<std::int16_t>(dialog.Values().width),
             static_cast<std::int16_t>(dialog.Values().height));
}

void MainFrame::EditScaleRange() {
  ViewSettings& view = program_.State().view;
  ScaleRangeDialog dialog(program_.UserPrompt(), {view.scaleMin, view.scaleMax}, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  view.scaleMin = dialog.Values().minimum;
  view.scaleMax = dialog.Values().maximum;
}

// ---- View menu options -----------------------------------------------------------------

void MainFrame::ToggleOption(int id) {
  ProgramOptions& options = program_.State().options;
  const std::vector<ImageChild*> images = ImageWindows();
  switch (id) {
    case CM_DRAW_DIMENSIONS:
      // The size label is part of the selection frame: take the frame away and draw it again.
      for (ImageChild* image : images) image->ToggleSelectionFrame();
      Flip(options.drawDimensions);
      for (ImageChild* image : images) image->ToggleSelectionFrame();
      break;
    case CM_AUTO_RESIZE:
      Flip(options.autoResize);
      if (options.autoResize && !options.fitToWindow)
        for (ImageChild* image : images) image->Relayout(false);
      break;
    case CM_FIT_TO_WINDOW:
      Flip(options.fitToWindow);
      if (options.fitToWindow || !options.autoResize) {
        for (ImageChild* image : images) image->Refit();
      } else {
        for (ImageChild* image : images) image->Relayout(true);
      }
      break;
    case CM_MASK_FILL:
      // Taken by the next Run, and kept for the next start.
      Flip(options.maskFill);
      WriteMaskFill(program_.Profile(), options.maskFill);
      break;
    default: break;
  }
}

// ---- Colors menu -----------------------------------------------------------------------

void MainFrame::LoadPalette() {
  FolderSettings folder = ReadFolderSettings(program_.Profile(), "*.pal", SECTION_PALETTE);
  // Until the user has chosen a folder, the shipped palettes are the ones to look at.
  if (!program_.Profile().Find("Palette", "Directory"))
    folder.folder = ShippedPaletteFolder(program_.State().programFile);
  FileNameRequest request{"Load Color Map", folder.folder, folder.pattern, folder.defaultExtension, false};
  const std::optional<std::string> path = program_.Reporter().AskFileName(request);
  if (!path) return;
  WriteFolderSettings(program_.Profile(), *path, SECTION_PALETTE);
  if (program_.State().palette.LoadPaletteFile(&program_.Reporter(), *path)) RepaintImages(false);
}

void MainFrame::LoadShippedPalette(int index) {
  const std::string& programFile = program_.State().programFile;
  const std::vector<std::string> names = ShippedPaletteNames(programFile);
  if (index < 0 || index >= static_cast<int>(names.size())) return;
  const std::optional<std::string> file = ResolvePaletteFile(programFile, names[index]);
  if (file && program_.State().palette.LoadPaletteFile(&program_.Reporter(), *file)) RepaintImages(false);
}

void MainFrame::ShowPaletteMenu() {
  QMenu* menu = MenuOf(this, MenuKey::Palettes);
  if (!menu) return;
  menu->clear();
  const std::vector<std::string> names = ShippedPaletteNames(program_.State().programFile);
  const int count = std::min<int>(static_cast<int>(names.size()), CM_SHIPPED_PALETTE_LAST - CM_SHIPPED_PALETTE + 1);
  for (int i = 0; i < count; ++i)
    menu->addAction(MakeCommandAction(this, CM_SHIPPED_PALETTE + i, MenuText(names[i]), false, dispatch_));
  menu->setEnabled(count > 0);
}

void MainFrame::WritePalette() {
  const FolderSettings folder = ReadFolderSettings(program_.Profile(), "*.pal", SECTION_PALETTE);
  FileNameRequest request{"Save Color Map", folder.folder, folder.pattern, folder.defaultExtension, true};
  const std::optional<std::string> path = program_.Reporter().AskFileName(request);
  if (!path) return;
  program_.State().palette.SavePaletteFile(program_.Reporter(), *path);
}

void MainFrame::AdjustRgb() {
  AdjustRgbDialog dialog(program_.UserPrompt(), this);
  if (RunDialog(dialog) == QDialog::Accepted) {
    const RgbPercentages& p = dialog.Values();
    program_.State().palette.AdjustRgbEntries(p.red, p.green, p.blue);
  }
  RepaintImages(false);
  activateWindow();
}

void MainFrame::EditPalette() {
  PaletteEditorDialog dialog(program_.State().palette, this);
  // The editor writes straight into the platform palette: every image shows each change.
  connect(&dialog, &PaletteEditorDialog::paletteChanged, this, [this] { RepaintImages(false); });
  connect(&dialog, &PaletteEditorDialog::helpRequested, this, [this](int context) { help_->ShowContext(context); });
  RunDialog(dialog);
  RepaintImages(false);
}

void MainFrame::RepaintImages(bool erase) {
  for (ImageChild* image : ImageWindows()) image->Repaint(erase);
}

// ---- Window menu -----------------------------------------------------------------------

void MainFrame::Tile() {
  autoResizeAllowed_ = false;
  area_->tileSubWindows();
  autoResizeAllowed_ = true;
}

void MainFrame::ArrangeIcons() {
  // Minimised windows in a row along the bottom of the client area.
  int x = 0;
  const int bottom = area_->viewport()->height();
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (!sub->isMinimized()) continue;
    sub->move(x, bottom - sub->height());
    x += sub->width();
  }
}

// ---- notification ----------------------------------------------------------------------

void MainFrame::OnChanged(ChangeKind kinds) { NotifyChange(observer_, kinds, NOTIFY_SELF); }

void MainFrame::OnChoice(ChangeKind kind, std::int32_t value) {
  SetChoiceByKind(kind, value, false);
  RefreshNow();
}

void MainFrame::OnImageCommands(bool) { RefreshNow(); }

bool MainFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  if (event->type() == QEvent::WindowActivate && observer_.Pending()) observer_.Refresh(true);
  return handled;
}

void MainFrame::closeEvent(QCloseEvent* event) {
  help_->close();
  logWindow_->close();
  playPanel_->hide();
  QMainWindow::closeEvent(event);
  if (event->isAccepted() && onClosed_) onClosed_();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  OpenFile(QFileInfo(file).absoluteFilePath().toStdString());
}

// ---- menu states -----------------------------------------------------------------------

void MainFrame::RefreshNow() {
  if (observer_.Pending()) {
    observer_.Refresh(true);  // applies the states and clears the pending kinds
  } else {
    ApplyMenuStates();
  }
}

void MainFrame::ApplyMenuStates() {
  const MenuStates states = ComputeMenuStates(program_.State(), static_cast<int>(ImageWindows().size()));
  for (QAction* action : findChildren<QAction*>()) {
    if (!action->objectName().startsWith(QLatin1String("cmd-"))) continue;
    const CommandState s = states.Of(action->data().toInt());
    action->setEnabled(s.enabled);
    if (action->isCheckable()) action->setChecked(s.checked);
  }
  for (MenuKey key : MAP_POPUPS)
    if (QMenu* menu = MenuOf(this, key)) menu->menuAction()->setEnabled(states.mapPopupsEnabled);
  ShowWindowList();
}

void MainFrame::ShowVariableMenus() {
  const VariableLists& lists = program_.State().lists;
  for (VariableRole role : ALL_ROLES) {
    QMenu* menu = MenuOf(this, InfoOf(role).menu);
    if (!menu) continue;
    // The first item, "none", comes from the menu table; the rest from the open file.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = 1; i < items.size(); ++i) delete items[i];
    const std::vector<VariableMenuItem>& entries = MenuItemsOf(lists, role);
    for (std::size_t i = 1; i < entries.size(); ++i) {
      const bool isMore = entries[i].command >= CM_PSEUDOCOLOR_MORE;
      menu->addAction(MakeCommandAction(this, entries[i].command, MenuText(entries[i].text), !isMore, dispatch_));
    }
  }
}

void MainFrame::ShowWindowList() {
  QMenu* menu = MenuOf(this, MenuKey::Window);
  if (!menu || !area_) return;
  for (QAction* action : menu->actions())
    if (action->property(WINDOW_LIST_ITEM).toBool()) delete action;
  const QList<QMdiSubWindow*> subs = area_->subWindowList();
  int number = 0;
  for (QMdiSubWindow* sub : subs) {
    if (sub->isHidden()) continue;
    if (number == 0) menu->addSeparator()->setProperty(WINDOW_LIST_ITEM, true);
    ++number;
    const QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
    QString title = sub->windowTitle();
    QAction* item = menu->addAction(prefix + title.replace(u'&', QStringLiteral("&&")));
    item->setObjectName(QStringLiteral("window-%1").arg(number));
    item->setProperty(WINDOW_LIST_ITEM, true);
    item->setCheckable(true);
    item->setChecked(sub == area_->currentSubWindow());
    // Queued: activating the window rebuilds this list, item included.
    connect(
        item, &QAction::triggered, area_,
        [area = area_, sub = QPointer<QMdiSubWindow>(sub)] {
          if (sub) area->setActiveSubWindow(sub);
        },
        Qt::QueuedConnection);
  }
}

// ---- image windows ---------------------------------------------------------------------

ImageChild* MainFrame::MakeImageWindow(const std::shared_ptr<ImageDocument>& document) {
  auto* window = new ImageWindow(document, imageContext_);
  // The value under the mouse, on the frame's status bar.
  connect(window, &ImageWindow::readoutChanged, this, [this](const QString& text) { statusBar()->showMessage(text); });
  // Shift+click, "Plot this point" and Ctrl+drag open plots.
  connect(window, &ImageWindow::cellPlotRequested, plots_,
          [this, window](QPoint content) { plots_->PlotCell(window, content); });
  connect(window, &ImageWindow::transectRequested, plots_,
          [this, window](QPoint from, QPoint to) { plots_->PlotTransect(window, from, to); });
  connect(window, &ImageWindow::viewStatusChanged, this, [this] { ShowViewStatus(); });
  QMdiSubWindow* sub = area_->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(QString::fromStdString(document->title));
  return window;
}

bool MainFrame::ShowImage(const std::shared_ptr<ImageDocument>& document) {
  // A film strip: the next record takes the place of the image it follows.
  if (replacing_ && SubWindowOf(replacing_)) {
    replacing_->ReplaceDocument(document);
    area_->setActiveSubWindow(SubWindowOf(replacing_));
    drawing_ = document;
    ClearUpperVectorState();
    return true;
  }
  ImageChild* image = MakeImageWindow(document);
  QMdiSubWindow* sub = SubWindowOf(image);
  if (!sub) return false;
  // When the last image window is gone, the image commands are grayed (after the window has
  // left the client area's list).
  connect(sub, &QObject::destroyed, this, [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (ImageWindows().empty()) {
            program_.Windows().ImageCommands(WINDOW_MAIN_FRAME, true);
          } else {
            RefreshNow();
          }
        },
        Qt::QueuedConnection);
  });
  // The sub-window's own Close key would be Ctrl+W here, which is this image's coastlines;
  // the frame's Ctrl+F4 closes the image windows.
  if (QMenu* system = sub->systemMenu()) {
    for (QAction* action : system->actions())
      if (action->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close)) action->setShortcuts({});
  }
  sub->show();
  // The window takes its place in the sub-window now, not at the next event: a Globe map
  // shows its progress in it before the event loop runs again.
  if (QLayout* layout = sub->layout()) layout->activate();
  image->Relayout(false);
  area_->setActiveSubWindow(sub);
  drawing_ = document;
  // The renderer (and the helper thread it starts) runs next, on this thread.
  ClearUpperVectorState();
  return true;
}

void MainFrame::UpdateImage(const std::shared_ptr<ImageDocument>& document) {
  if (ImageChild* image = WindowOf(document)) {
    image->DocumentChanged();
    image->Relayout(false);
  }
}

void MainFrame::DestroyImage(const std::shared_ptr<ImageDocument>& document) {
  if (ImageChild* image = WindowOf(document)) delete SubWindowOf(image);
}

std::vector<ImageChild*> MainFrame::ImageWindows() const {
  std::vector<ImageChild*> images;
  if (!area_) return images;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isHidden()) continue;  // closed, waiting to be deleted
    if (auto* image = dynamic_cast<ImageChild*>(sub->widget())) images.push_back(image);
  }
  return images;
}

QMdiSubWindow* MainFrame::SubWindowOf(const ImageChild* child) const {
  if (!area_ || !child) return nullptr;
  for (QMdiSubWindow* sub : area_->subWindowList())
    if (dynamic_cast<const ImageChild*>(sub->widget()) == child) return sub;
  return nullptr;
}

ImageChild* MainFrame::WindowOf(const std::shared_ptr<ImageDocument>& document) const {
  if (!document) return nullptr;
  for (ImageChild* image : ImageWindows())
    if (image->Document() == document) return image;
  return nullptr;
}

void MainFrame::ShowViewStatus() {
  const auto* window = dynamic_cast<const ImageWindow*>(ActiveImageWindow());
  viewStatus_->SetFullText(window ? window->ViewStatusText() : QString());
}

ImageChild* MainFrame::ActiveImageWindow() const {
  QMdiSubWindow* sub = area_ ? area_->currentSubWindow() : nullptr;
  return sub ? dynamic_cast<ImageChild*>(sub->widget()) : nullptr;
}
