// "Var_Dialog": chooses a variable for one role from the whole list, for files with more
// variables than the Setup pop-ups show.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

// List box 100 with the entries ("none" first, then every variable), the role's current
// entry selected; caption "Select HVX <role> variable". The dialog is centred on the screen
// (left at a half, top at a third of the room left) when it opens. Double-clicking an entry
// acts as OK.
class VariableListDialog : public QDialog {
  Q_OBJECT

 public:
  // role: "Pseudocolor", "Latitude" or "Longitude".
  VariableListDialog(const std::string& role, const std::vector<std::string>& entries, int selected,
                     QWidget* parent = nullptr);

  // The entry selected when the dialog ended, or -1.
  int Selected() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* list_;
};
