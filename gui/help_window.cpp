/*
 * A top-level help window with a contents list and a search tab on the left and a QTextBrowser on
 * the right, all fed by one HelpIndex read in the constructor. Each list item keeps its topic's
 * file name under FILE_ROLE, and choosing an item calls ShowTopic. ShowTopic loads the page as a
 * file URL and selects the matching contents row. The public Show methods pick a tab or a topic
 * and then call Present, which raises the window and places it beside the frame only the first
 * time. Typing in the search field rebuilds the keyword and result lists through UpdateSearch.
 */
#include "gui/help_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "gui/program_icon.h"
#include "gui/tool_window_place.h"

namespace {

// Qt::UserRole is the first role free for application data. The item text holds the title and this
// role holds the file name that ShowTopic needs.
constexpr int FILE_ROLE = Qt::UserRole;

QListWidgetItem* TopicItem(const HelpTopic& topic) {
  auto* item = new QListWidgetItem(topic.title);
  item->setData(FILE_ROLE, topic.file);
  return item;
}

}  // namespace

// index_ is declared before the widgets, so it is built first; BuildTabs relies on it being
// filled.
HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      index_(folder),
      tabs_(new QTabWidget(this)),
      contents_(new QListWidget(this)),
      search_(new QLineEdit(this)),
      keywords_(new QListWidget(this)),
      results_(new QListWidget(this)),
      browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("ZEPH Help"));
  setWindowIcon(ProgramIcon());
  resize(820, 560);

  BuildTabs();
  browser_->setObjectName(QStringLiteral("help-topic"));
  // The search path lets relative links and images in a page resolve inside the help folder.
  browser_->setSearchPaths({index_.Folder()});
  // Links are followed by the browser itself rather than handed to the desktop.
  browser_->setOpenExternalLinks(false);
  QLayout* buttons = BuildButtons();
  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  // Extra width goes to the browser as the window grows, and the initial split of 240 and 580 adds
  // up to the 820 window width.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 580});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  ConnectLists();

  // An empty word fills the keyword list with every keyword and leaves the result list empty.
  UpdateSearch({});
  if (index_.Empty()) {
    browser_->setPlainText(tr("The help pages were not found in %1.").arg(QDir::toNativeSeparators(folder)));
  } else {
    // If the contents page is missing, ShowTopic returns false and the browser stays blank.
    ShowTopic(QString::fromLatin1(HELP_CONTENTS_PAGE));
  }
}

void HelpWindow::BuildTabs() {
  contents_->setObjectName(QStringLiteral("help-contents"));
  for (const HelpTopic& topic : index_.Topics()) contents_->addItem(TopicItem(topic));

  search_->setObjectName(QStringLiteral("help-search"));
  search_->setPlaceholderText(tr("Type a word"));
  keywords_->setObjectName(QStringLiteral("help-keywords"));
  results_->setObjectName(QStringLiteral("help-results"));
  auto* searchPage = new QWidget(this);
  auto* searchLayout = new QVBoxLayout(searchPage);
  // setBuddy makes the label's '&' mnemonic move focus to the field. The stretch values 2 and 1
  // split the spare height between the keyword and result lists.
  const auto addLabelled = [searchPage, searchLayout](const QString& label, QWidget* field, int stretch) {
    auto* name = new QLabel(label, searchPage);
    name->setBuddy(field);
    searchLayout->addWidget(name);
    searchLayout->addWidget(field, stretch);
  };
  addLabelled(tr("&Type a word:"), search_, 0);
  addLabelled(tr("&Keywords:"), keywords_, 2);
  addLabelled(tr("T&opics found:"), results_, 1);

  tabs_->setObjectName(QStringLiteral("help-tabs"));
  tabs_->addTab(contents_, tr("&Contents"));
  tabs_->addTab(searchPage, tr("&Search"));
}

QLayout* HelpWindow::BuildButtons() {
  auto* home = new QPushButton(tr("Co&ntents"), this);
  auto* back = new QPushButton(tr("&Back"), this);
  auto* forward = new QPushButton(tr("&Forward"), this);
  // Both buttons stay disabled until the browser reports history through backwardAvailable or
  // forwardAvailable.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(home, &QPushButton::clicked, this, [this] { ShowContents(); });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(home);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch(1);
  return buttons;
}

void HelpWindow::ConnectLists() {
  auto open = [this](QListWidgetItem* item) {
    // The null check matters because results_->item(0) is null when there are no results.
    if (item) ShowTopic(item->data(FILE_ROLE).toString());
  };
  connect(contents_, &QListWidget::itemActivated, this, open);
  connect(contents_, &QListWidget::itemClicked, this, open);
  connect(results_, &QListWidget::itemActivated, this, open);
  connect(results_, &QListWidget::itemClicked, this, open);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& w) { UpdateSearch(w); });
  // Pressing Enter in the field opens the first result, if there is one.
  connect(search_, &QLineEdit::returnPressed, this, [this, open] { open(results_->item(0)); });
  // currentTextChanged also fires with an empty string when the current item goes away, which is
  // ignored here.
  connect(keywords_, &QListWidget::currentTextChanged, this, [this](const QString& keyword) {
    if (!keyword.isEmpty()) ListTopics(index_.TopicsFor(keyword));
  });
}

void HelpWindow::ShowContents() {
  tabs_->setCurrentIndex(0);
  // When the contents page is missing, the first topic is shown instead; with an empty index
  // nothing is shown.
  if (!ShowTopic(QString::fromLatin1(HELP_CONTENTS_PAGE)) && !index_.Empty()) ShowTopic(index_.Topics().front().file);
  Present();
}

void HelpWindow::ShowSearch(const QString& key) {
  tabs_->setCurrentIndex(1);
  search_->setText(key);
  // setText emits textChanged only when the text differs, so this explicit call also covers a key
  // equal to the text already there.
  UpdateSearch(key);
  Present();
  // Focus is set after Present so that it lands in a window that is already active.
  search_->setFocus(Qt::OtherFocusReason);
}

bool HelpWindow::ShowContext(int context) {
  const HelpTopic* topic = index_.ByContext(context);
  if (!topic) {
    ShowContents();
    return false;
  }
  ShowTopic(topic->file);
  Present();
  return true;
}

void HelpWindow::ShowHelpOnHelp() {
  if (!ShowTopic(QString::fromLatin1(HELP_ON_HELP_PAGE))) ShowContents();
  Present();
}

bool HelpWindow::ShowTopic(const QString& file) {
  const HelpTopic* topic = index_.ByFile(file);
  if (!topic) return false;
  // setSource records browser history, which is what drives Back and Forward.
  browser_->setSource(QUrl::fromLocalFile(QDir(index_.Folder()).absoluteFilePath(file)));
  for (int row = 0; row < contents_->count(); ++row) {
    if (contents_->item(row)->data(FILE_ROLE).toString() == file) {
      // The contents selection follows the shown topic without the change being reported through
      // contents_'s signals.
      const QSignalBlocker quiet(contents_);
      contents_->setCurrentRow(row);
    }
  }
  return true;
}

QString HelpWindow::CurrentTopic() const {
  const QUrl source = browser_->source();
  // Only the file name is kept and the folder is dropped. Before any page is shown the result is
  // an empty string.
  return source.isEmpty() ? QString() : QFileInfo(source.toLocalFile()).fileName();
}

void HelpWindow::Present() {
  // A minimised window is restored first, otherwise raise and activate would leave it hidden.
  if (isMinimized()) showNormal();
  PlaceBesideFrameOnce(*this, placed_);
  show();
  raise();
  activateWindow();
}

void HelpWindow::UpdateSearch(const QString& word) {
  // Blocked signals stop the clear and refill from firing currentTextChanged, which would replace
  // the results with one keyword's topics.
  const QSignalBlocker quiet(keywords_);
  keywords_->clear();
  keywords_->addItems(word.trimmed().isEmpty() ? index_.Keywords() : index_.MatchingKeywords(word));
  ListTopics(index_.Search(word));
}

void HelpWindow::ListTopics(const QList<const HelpTopic*>& topics) {
  results_->clear();
  // The pointers point into index_, which is never changed after construction.
  for (const HelpTopic* topic : topics) results_->addItem(TopicItem(*topic));
}
