// The help topics shipped with the program: HTML pages in one folder, with the contents page
// "contents.html" naming them in order. A page's <title> is its title, <meta name="context">
// its context number (22 the keyboard, 27 the palette editor) and <meta name="keywords"> its
// keywords, separated by ';'.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

inline constexpr const char* HELP_CONTENTS_PAGE = "contents.html";
inline constexpr const char* HELP_ON_HELP_PAGE = "using_help.html";
inline constexpr int HELP_CONTEXT_KEYBOARD = 22;
inline constexpr int HELP_CONTEXT_PALETTE_EDITOR = 27;

struct HelpTopic {
  QString file;  // name within the folder
  QString title;
  int context = -1;  // -1: none
  QStringList keywords;
  QString text;  // the page as plain text, for searching
};

class HelpIndex {
 public:
  // Reads every page of folder.
  explicit HelpIndex(const QString& folder);

  const QString& Folder() const { return folder_; }
  bool Empty() const { return topics_.isEmpty(); }
  // The contents page first, then its links in order, then any other page by title.
  const QList<HelpTopic>& Topics() const { return topics_; }

  const HelpTopic* ByFile(const QString& file) const;
  const HelpTopic* ByContext(int context) const;

  // Every keyword, sorted without regard to case, each once.
  QStringList Keywords() const;
  // Keywords that contain word (without regard to case).
  QStringList MatchingKeywords(const QString& word) const;
  // The topics that carry keyword.
  QList<const HelpTopic*> TopicsFor(const QString& keyword) const;
  // The topics found for word: those of the keywords containing it, or, when no keyword
  // does, those whose text contains it.
  QList<const HelpTopic*> Search(const QString& word) const;

 private:
  QString folder_;
  QList<HelpTopic> topics_;
};

// The help folder shipped with the running program ("help").
QString DefaultHelpFolder();
