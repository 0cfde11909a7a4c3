/*
 * Builds an in-memory index of the HTML help pages in one folder and answers lookups on it. The
 * constructor lists the folder's .html files and reads each into a HelpTopic through ReadTopic,
 * which takes the title, the context number, the keywords and the plain text. It then orders them:
 * the contents page first, then the pages it links to, then the rest sorted by title. ByFile,
 * ByContext and TopicsFor return pointers into topics_, which stay valid as long as the index
 * lives. Search tries keywords first and falls back to each page's full text.
 */
#include "gui/help_index.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

#include "app/program_path.h"

namespace {

QString MetaContent(const QString& html, const QString& name) {
  // The pattern needs name before content, both in double quotes, with no quote inside the
  // content. A tag written with content first or with single quotes gives an empty string.
  const QRegularExpression meta(QStringLiteral("<meta\\s+name=\"%1\"\\s+content=\"([^\"]*)\"").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = meta.match(html);
  return m.hasMatch() ? m.captured(1) : QString();
}

HelpTopic ReadTopic(const QString& folder, const QString& file) {
  HelpTopic topic;
  topic.file = file;
  QFile in(QDir(folder).filePath(file));
  // An unreadable file still yields a topic that holds only its file name, so it is listed with an
  // empty title and context -1.
  if (!in.open(QIODevice::ReadOnly)) return topic;
  const QString html = QString::fromUtf8(in.readAll());
  // InvertedGreediness makes .* stop at the first </title>, and DotMatchesEverything lets a title
  // span lines.
  const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                 QRegularExpression::CaseInsensitiveOption |
                                     QRegularExpression::DotMatchesEverythingOption |
                                     QRegularExpression::InvertedGreedinessOption);
  const QRegularExpressionMatch t = title.match(html);
  // simplified() folds line breaks and runs of blanks into single spaces. A page without a title
  // is listed under its file name.
  topic.title = t.hasMatch() ? t.captured(1).simplified() : file;
  bool ok = false;
  // toInt fails on empty or non-numeric content, which leaves context at -1. content="22" gives
  // 22.
  const int context = MetaContent(html, QStringLiteral("context")).toInt(&ok);
  if (ok) topic.context = context;
  // "Palette; colours;;" gives "Palette" and "colours"; empty pieces are dropped.
  for (const QString& k : MetaContent(html, QStringLiteral("keywords")).split(u';')) {
    const QString keyword = k.simplified();
    if (!keyword.isEmpty()) topic.keywords << keyword;
  }
  // QTextDocument strips tags and decodes entities, so Search only matches the text a reader sees.
  QTextDocument document;
  document.setHtml(html);
  topic.text = document.toPlainText();
  return topic;
}

// The pages the contents page links to, in order.
QStringList ContentsOrder(const QString& folder) {
  QFile in(QDir(folder).filePath(QString::fromLatin1(HELP_CONTENTS_PAGE)));
  QStringList order;
  if (!in.open(QIODevice::ReadOnly)) return order;
  const QString html = QString::fromUtf8(in.readAll());
  // An href of "page.html#part" still matches as page.html, because the character class stops at
  // '#' and backtracking finds ".html" before it.
  const QRegularExpression link(QStringLiteral("href=\"([^\"#]+\\.html)"), QRegularExpression::CaseInsensitiveOption);
  for (auto it = link.globalMatch(html); it.hasNext();) {
    const QString file = it.next().captured(1);
    // A page linked twice keeps the place of its first link.
    if (!order.contains(file)) order << file;
  }
  return order;
}

}  // namespace

HelpIndex::HelpIndex(const QString& folder) : folder_(folder) {
  QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
  const QString contents = QString::fromLatin1(HELP_CONTENTS_PAGE);
  QStringList ordered;
  // The contents page goes first even though its own links do not name it.
  if (files.contains(contents)) ordered << contents;
  for (const QString& file : ContentsOrder(folder))
    if (files.contains(file) && !ordered.contains(file)) ordered << file;
  QList<HelpTopic> rest;
  for (const QString& file : files)
    if (!ordered.contains(file)) rest << ReadTopic(folder, file);
  // std::sort is not stable, so pages whose titles are equal apart from case may come in either
  // order.
  std::sort(rest.begin(), rest.end(),
            [](const HelpTopic& a, const HelpTopic& b) { return a.title.compare(b.title, Qt::CaseInsensitive) < 0; });
  // Topics are read only here, once each; the contents page and its linked pages are read after
  // the rest have been sorted.
  for (const QString& file : ordered) topics_ << ReadTopic(folder, file);
  topics_ << rest;
}

const HelpTopic* HelpIndex::ByFile(const QString& file) const {
  for (const HelpTopic& t : topics_)
    if (t.file == file) return &t;
  return nullptr;
}

// Returns the first topic in index order that carries the number.
const HelpTopic* HelpIndex::ByContext(int context) const {
  for (const HelpTopic& t : topics_)
    if (t.context == context) return &t;
  return nullptr;
}

QStringList HelpIndex::Keywords() const {
  QStringList all;
  for (const HelpTopic& t : topics_)
    for (const QString& k : t.keywords)
      if (!all.contains(k, Qt::CaseInsensitive)) all << k;
  std::sort(all.begin(), all.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return all;
}

QStringList HelpIndex::MatchingKeywords(const QString& word) const {
  const QString w = word.simplified();
  QStringList found;
  // Keywords() rebuilds and sorts the full list on every call.
  for (const QString& k : Keywords())
    if (k.contains(w, Qt::CaseInsensitive)) found << k;
  return found;
}

QList<const HelpTopic*> HelpIndex::TopicsFor(const QString& keyword) const {
  QList<const HelpTopic*> found;
  for (const HelpTopic& t : topics_)
    if (t.keywords.contains(keyword, Qt::CaseInsensitive)) found << &t;
  return found;
}

QList<const HelpTopic*> HelpIndex::Search(const QString& word) const {
  const QString w = word.simplified();
  QList<const HelpTopic*> found;
  if (w.isEmpty()) return found;
  // Results follow the alphabetical keyword order, and a topic reached through several keywords is
  // listed once.
  for (const QString& k : MatchingKeywords(w))
    for (const HelpTopic* t : TopicsFor(k))
      if (!found.contains(t)) found << t;
  // The full text is searched only when no keyword matched at all.
  if (!found.isEmpty()) return found;
  for (const HelpTopic& t : topics_)
    if (t.text.contains(w, Qt::CaseInsensitive)) found << &t;
  return found;
}

// The "help" folder under the program's data path.
QString DefaultHelpFolder() { return QString::fromStdString(ProgramDataPath(ProgramFileName(), "help")); }
