// The main frame's menu bar, built from the menu table: each command is a QAction whose
// objectName is "cmd-<id>" and whose data is the id, each menu and pop-up a QMenu named
// "menu-<key>". Every command reaches one function, by id.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <memory>

#include "gui/menu_table.h"

// Builds the menu bar of the table as a child of window; the commands without a menu item are
// added to window itself. The actions belong to window. Their keys work in every window of
// the program that is not blocked by a modal dialog; a grayed command's key does nothing.
//
// A command with a check mark does not change its mark when chosen: onCommand runs and the
// program sets the marks from its state.
QMenuBar* BuildMenuBar(QWidget* window, std::function<void(int id)> onCommand);

// A command's action, owned by window, named and numbered as the table's are; choosing it
// calls onCommand with id and leaves its check mark alone. For the items the program adds to
// its menus (the variables of the Setup pop-ups).
QAction* MakeCommandAction(QWidget* window, int id, const QString& text, bool checkable,
                           std::shared_ptr<std::function<void(int)>> onCommand);

// The action of command id under window, or null.
QAction* CommandAction(const QObject* window, int id);
// The menu or pop-up of key under window, or null.
QMenu* MenuOf(const QObject* window, MenuKey key);
