/*
 * Fills a single-selection list with the entries, makes a valid row current and adds an OK/Cancel
 * row; the caller reads Selected after the dialog ends, and each show centres the dialog on its
 * screen.
 */
#include "gui/variable_list_dialog.h"

#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include "app/window_placement.h"
#include "gui/dialog_controls.h"

VariableListDialog::VariableListDialog(const std::string& role, const std::vector<std::string>& entries, int selected,
                                       QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("Var_Dialog"));
  setWindowTitle(tr("Select HVX %1 variable").arg(QString::fromStdString(role)));
  list_->setObjectName(QStringLiteral("100"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& entry : entries) list_->addItem(QString::fromStdString(entry));
  // A selected index outside the list, such as -1, leaves no row current.
  if (selected >= 0 && selected < list_->count()) list_->setCurrentRow(selected);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(OkCancelRow(this));
}

int VariableListDialog::Selected() const {
  const QList<QListWidgetItem*> items = list_->selectedItems();
  // With nothing selected this is -1; in single selection the first selected item is the only one.
  return items.isEmpty() ? -1 : list_->row(items.front());
}

void VariableListDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // CenteredPosition gets the outer size and returns a position relative to the screen's top left,
  // so the screen's origin is added.
  if (const QScreen* s = screen()) {
    const QRect frame = frameGeometry();
    const WindowPosition p =
        CenteredPosition(s->geometry().width(), s->geometry().height(), frame.width(), frame.height());
    move(s->geometry().x() + p.x, s->geometry().y() + p.y);
  }
}
