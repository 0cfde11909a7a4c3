// The program's help: a window over the HTML topics shipped beside the program, with their
// contents, a keyword search and the topic text. The main frame's help commands, and the
// palette editor's Help button, ask it for the contents, the search, a context number or the
// topic on using help; the frame closes it when the program ends.
#pragma once

#include <QWidget>

#include "gui/help_index.h"

class QLayout;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // folder: where the topics are; parent: the main frame, which owns the window.
  explicit HelpWindow(const QString& folder = DefaultHelpFolder(), QWidget* parent = nullptr);

  // Shows the contents page.
  void ShowContents();
  // Shows the search page, with key typed in (none: an empty field).
  void ShowSearch(const QString& key = {});
  // Shows the topic of a context number; false (contents shown) when no topic has it.
  bool ShowContext(int context);
  // Shows the topic on using the help window.
  void ShowHelpOnHelp();
  // Shows one topic by its file name; false when there is none.
  bool ShowTopic(const QString& file);

  // The file name of the topic shown, or "".
  QString CurrentTopic() const;
  const HelpIndex& Index() const { return index_; }

 private:
  // The contents and search tabs.
  void BuildTabs();
  // Contents, Back and Forward, tied to the topic browser.
  QLayout* BuildButtons();
  // Choosing a topic in a list, typing a word and choosing a keyword.
  void ConnectLists();
  void Present();
  void UpdateSearch(const QString& word);
  void ListTopics(const QList<const HelpTopic*>& topics);

  HelpIndex index_;
  QTabWidget* tabs_;
  QListWidget* contents_;
  QLineEdit* search_;
  QListWidget* keywords_;
  QListWidget* results_;
  QTextBrowser* browser_;
  bool placed_ = false;  // moved beside the frame when first shown
};
