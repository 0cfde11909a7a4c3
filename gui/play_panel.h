// "PlayPanel", caption "Play Panel": the modeless tool window that shows and edits the display
// choices in one place, browses the open file (its summary, and the text of any attribute
// entry) and steps through its records. A thin view over the PlayPanelModel: the controls
// carry their numbers as object names, report what the user chose to the model, and show
// what the model's refresh hands them.
//
// The panel registers itself with the program's settings windows as the play panel while it
// exists. It starts hidden; OnShowTool shows it, closing it (or Escape) hides it and brings
// the main frame (its parent) back. While hidden, changes only accumulate; they are shown
// when the panel is shown again and whenever it gains the focus with changes pending.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>

#include "app/change_notification.h"
#include "app/play_panel_model.h"

class FramedArea;
class QComboBox;
class QGroupBox;
class QLayout;
struct ProgramState;
class Prompt;

class PlayPanel : public QDialog, public SettingsWindow {
  Q_OBJECT

 public:
  // prompt shows the range messages of the projection values and map size dialogs. state,
  // windows and prompt must outlive the panel.
  PlayPanel(ProgramState& state, SettingsWindows& windows, Prompt& prompt, QWidget* parent = nullptr);
  ~PlayPanel() override;

  // Runs a modal dialog (projection values, map size) and returns its result. Tests put a
  // function here that fills the dialog and ends it, so that no modal loop runs.
  using DialogRunner = std::function<int(QDialog&)>;
  void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

  PlayPanelModel& Model() { return model_; }
  ChangeObserver& Observer() { return model_.Observer(); }

  void OnChanged(ChangeKind kinds) override;
  void OnChoice(ChangeKind kind, std::int32_t value) override;
  void OnShowTool() override;
  void OnImageCommands(bool gray) override;

  // Close and Escape: hide the panel, restore the main frame when it is minimised and give it
  // the focus.
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The controls, from the top: the summary row, the display choices, the record row and
  // the playground.
  void BuildControls();
  // The file summary beside the projection values and map size areas.
  QLayout* BuildSummaryRow();
  QLayout* BuildDisplayChoices();
  QLayout* BuildOverlayChecks();
  QLayout* BuildRecordRow();
  // The attribute browser.
  QGroupBox* BuildPlayground();
  // A framed area that opens a dialog: per row a caption and the numbered label of a value.
  struct CaptionedValue {
    QString caption;
    int id;
  };
  FramedArea* CaptionedValues(int areaId, const QString& toolTip, std::initializer_list<CaptionedValue> rows);
  // Names control by its number and keeps it for the refresh.
  template <class Control>
  Control* Numbered(int id, Control* control);
  template <class Control>
  Control* ControlOf(int id) const;
  QComboBox* ChoiceBox(int id, ChangeKind kind, int textLimit);
  // Puts a refresh's update into the controls.
  void Show(const PlayPanelUpdate& update);
  void EditProjectionValues();
  void EditMapSize();
  int RunDialog(QDialog& dialog);

  ProgramState& state_;
  SettingsWindows& windows_;
  Prompt& prompt_;
  PlayPanelModel model_;
  DialogRunner runDialog_;
  std::map<int, QWidget*> controls_;  // the numbered controls, by number
  bool placed_ = false;
};
