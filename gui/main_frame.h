// "ZEPH", the main window: the menu bar with its keys, the client area that holds the image
// windows, the status log and help windows it owns. A view over the program's state: every
// command reaches one dispatch by id, carries itself out through the program model, and the
// menu's gray states and check marks are then set from the state in one place.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/change_notification.h"
#include "app/named_choices.h"
#include "gui/image_window.h"
#include "imaging/image_request.h"

class HelpWindow;
class PlayPanel;
class PlotWindows;
class ImageChild;
class Program;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class StatusBarField;
class StatusLogWindow;

// The three variable choices of the Setup menu, in command order.
enum class VariableRole { Pseudocolor, Latitude, Longitude };

class MainFrame : public QMainWindow, public SettingsWindow, public ImageWindowHost {
 public:
  // Sets the frame up from the program's state and its settings file: the menu, size and
  // centred place, "View"/"DrawDims", the "Palette"/"Default" palette, the menu states.
  MainFrame(Program& program, const QString& helpFolder);
  ~MainFrame() override;

  // The one dispatch: the frame's own commands, and the image commands, which go to the
  // active image window.
  void Command(int id);

  // Opens path as the program's file, as Open does once a file was chosen: closes the open
  // one, opens, reports a failure, sets the caption and the Setup pop-ups, logs
  // "Load HVX: <path> - successful" or "- failed". A netCDF file (known by its content) is
  // converted into the cache folder first, or its earlier conversion reused, and logged; the
  // caption names the file chosen. True when the file is open.
  bool OpenFile(const std::string& path);
  // Makes the named choices for the open file and runs, as the menus and Run would; a choice
  // that cannot be made is shown as an error and nothing runs.
  bool RunNamedChoices(const NamedChoices& choices);

  // Runs a modal dialog and returns its result. Tests put a function here that fills the
  // dialog and ends it, so that no modal loop runs.
  using DialogRunner = std::function<int(QDialog&)>;
  void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
  // Called when the frame has closed (the close accepted): the program's end.
  void SetClosedHandler(std::function<void()> handler) { onClosed_ = std::move(handler); }

  // Sets every command's gray state and check mark, the map pop-ups and the Window menu's
  // list of image windows from the program's state, and clears the observer's pending kinds.
  void RefreshNow();

  QMdiArea* Area() const { return area_; }
  // The image windows, in the client area's order of creation.
  std::vector<ImageChild*> ImageWindows() const;
  // The image window's sub-window, or null.
  QMdiSubWindow* SubWindowOf(const ImageChild* child) const;
  StatusLogWindow* LogWindow() const { return logWindow_; }
  HelpWindow* Help() const { return help_; }
  PlayPanel* Panel() const { return playPanel_; }
  PlotWindows* Plots() const { return plots_; }
  ChangeObserver& Observer() { return observer_; }
  // Cleared only while Tile arranges the windows, so that they do not fit themselves to
  // their content meanwhile.
  bool AutoResizeAllowed() const { return autoResizeAllowed_; }

  // How the play panel, dialogs and image windows reach the frame.
  void OnChanged(ChangeKind kinds) override;
  void OnChoice(ChangeKind kind, std::int32_t value) override;
  void OnImageCommands(bool gray) override;

  // Where Run puts its image.
  bool ShowImage(const std::shared_ptr<ImageDocument>& document) override;
  void UpdateImage(const std::shared_ptr<ImageDocument>& document) override;
  void DestroyImage(const std::shared_ptr<ImageDocument>& document) override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // File menu.
  void OpenCommand();
  // The HVX file to open for path: path itself, or the conversion of a netCDF file in the
  // cache folder (made now or earlier), logged; nothing after a message when it cannot be had.
  std::optional<std::string> HvxFileFor(const std::string& path);
  void CloseFile();
  void WriteLog();
  // Action menu.
  void Run();
  // Page Down / Page Up: the active image again at the record after or before its own.
  void StepRecord(int step);
  // The image again at record, in its window; the program's current record follows.
  void ShowRecordIn(ImageChild* image, std::int32_t record);
  // Makes the image of request, shows it (in replacing when that is set, else in a new
  // window) and shows why not; the document, or null.
  std::shared_ptr<ImageDocument> MakeImage(const ImageRequest& request, ImageChild* replacing);
  // Setup menu.
  void SetChoiceByKind(ChangeKind kind, std::int32_t value, bool tellPlayPanel);
  void ChooseVariable(VariableRole role, int index, bool tellPlayPanel);
  void ChooseFromList(VariableRole role);
  void EditProjectionValues();
  void EditMapSize();
  void EditScaleRange();
  // View menu options.
  void ToggleOption(int id);
  // Colors menu.
  void LoadPalette();
  // Colors > Palettes: shipped palette index (in name order) loaded, logged.
  void LoadShippedPalette(int index);
  void ShowPaletteMenu();
  void WritePalette();
  void AdjustRgb();
  void EditPalette();
  void RepaintImages(bool erase);
  // Window menu.
  void Tile();
  void ArrangeIcons();

  int RunDialog(QDialog& dialog);
  // The Setup pop-ups' variable items, from the program's lists.
  void ShowVariableMenus();
  void ShowWindowList();
  void ApplyMenuStates();
  // The one place that names the class of the image windows.
  ImageChild* MakeImageWindow(const std::shared_ptr<ImageDocument>& document);
  ImageChild* WindowOf(const std::shared_ptr<ImageDocument>& document) const;
  ImageChild* ActiveImageWindow() const;
  // The active window's view text on the status bar.
  void ShowViewStatus();

  Program& program_;
  ChangeObserver observer_;
  // What every image window shares with the frame: made before, and gone after, them.
  ImageWindowContext imageContext_;
  StatusBarField* viewStatus_ = nullptr;
  QMdiArea* area_;
  StatusLogWindow* logWindow_;
  HelpWindow* help_;
  PlayPanel* playPanel_ = nullptr;  // made hidden at start-up, deleted before the image windows
  PlotWindows* plots_ = nullptr;    // the plot windows of the client area
  std::shared_ptr<std::function<void(int)>> dispatch_;
  DialogRunner runDialog_;
  bool autoResizeAllowed_ = true;
  // The image a Run is drawing, whose window shows the drawing's progress.
  std::weak_ptr<ImageDocument> drawing_;
  // The window the image being made goes into instead of a new one, or null.
  ImageChild* replacing_ = nullptr;
  std::function<void()> onClosed_;
};
