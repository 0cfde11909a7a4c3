/*
 * Turns the menu table into a QMenuBar: rows are grouped by parent key, ordered by position and
 * built recursively into menus, separators and actions. Each action carries its command id and an
 * object name made from it, so CommandAction and MenuOf can find it later with findChild. All
 * actions share one dispatch function through a shared pointer, and a click never changes a check
 * mark by itself.
 */
#include "gui/menu_bar.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString ActionName(int id) { return QStringLiteral("cmd-%1").arg(id); }
QString MenuName(MenuKey key) { return QStringLiteral("menu-") + QLatin1String(MenuKeyName(key)); }

// The rows of parent in position order.
std::vector<const MenuRow*> RowsOf(MenuKey parent) {
  std::vector<const MenuRow*> rows;
  for (const MenuRow& row : MenuTable())
    if (row.parent == parent) rows.push_back(&row);
  // Stable sort, so rows with equal positions keep their table order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const MenuRow* a, const MenuRow* b) { return a->position < b->position; });
  return rows;
}

QAction* MakeAction(const MenuRow& row, QWidget* window, const std::shared_ptr<std::function<void(int)>>& onCommand) {
  QAction* action =
      MakeCommandAction(window, row.id, QString::fromUtf8(row.text), (row.state & MENU_CHECKABLE) != 0, onCommand);
  if (row.shortcut) {
    // Application-wide, so the key fires while any window of the program is active.
    action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  action->setEnabled((row.state & MENU_GRAYED) == 0);
  action->setChecked((row.state & MENU_CHECKED) != 0);
  return action;
}

void FillMenu(QMenu* menu, MenuKey key, QWidget* window, const std::shared_ptr<std::function<void(int)>>& onCommand) {
  menu->setObjectName(MenuName(key));
  for (const MenuRow* row : RowsOf(key)) {
    switch (row->kind) {
      case MenuRowKind::Separator: menu->addSeparator(); break;
      case MenuRowKind::Command: menu->addAction(MakeAction(*row, window, onCommand)); break;
      case MenuRowKind::Menu: {
        QMenu* popup = menu->addMenu(QString::fromUtf8(row->text));
        FillMenu(popup, row->opens, window, onCommand);
        break;
      }
    }
  }
}

}  // namespace

QAction* MakeCommandAction(QWidget* window, int id, const QString& text, bool checkable,
                           std::shared_ptr<std::function<void(int)>> onCommand) {
  auto* action = new QAction(text, window);
  action->setObjectName(ActionName(id));
  action->setData(id);
  action->setCheckable(checkable);
  QObject::connect(action, &QAction::triggered, action, [action, id, onCommand] {
    // Qt has flipped the mark already; the program's state decides it.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    // A null pointer or an empty function makes the click do nothing.
    if (onCommand && *onCommand) (*onCommand)(id);
  });
  return action;
}

QMenuBar* BuildMenuBar(QWidget* window, std::function<void(int id)> onCommand) {
  // Wrapped once so every action, in menus and keyboard-only alike, holds the same function.
  auto shared = std::make_shared<std::function<void(int)>>(std::move(onCommand));
  auto* bar = new QMenuBar(window);
  bar->setObjectName(MenuName(MenuKey::Bar));
  for (const MenuRow* row : RowsOf(MenuKey::Bar)) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(row->text));
    FillMenu(menu, row->opens, window, shared);
  }
  // Keyboard-only rows become actions on the window with no menu entry, reachable only through
  // their shortcuts.
  for (const MenuRow* row : RowsOf(MenuKey::KeyboardOnly)) window->addAction(MakeAction(*row, window, shared));
  return bar;
}

// Null when no action has the name made from that id.
QAction* CommandAction(const QObject* window, int id) { return window->findChild<QAction*>(ActionName(id)); }

QMenu* MenuOf(const QObject* window, MenuKey key) { return window->findChild<QMenu*>(MenuName(key)); }
