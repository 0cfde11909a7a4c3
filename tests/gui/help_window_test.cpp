// The help window over the pages installed beside the programs: context numbers, contents,
// keyword search, help on help, and pages whose links all lead somewhere.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include "gui/help_window.h"

namespace {

// Keeps the topics' order, so results can be checked with contains() on file names.
QStringList Files(const QList<const HelpTopic*>& topics) {
  QStringList files;
  for (const HelpTopic* t : topics) files << t->file;
  return files;
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void thePagesAreInstalledBesideTheProgram() {
    const HelpIndex index(DefaultHelpFolder());
    // On failure the message names the folder that was searched.
    QVERIFY2(!index.Empty(), qPrintable(DefaultHelpFolder()));
    // The contents page must be the first topic of the index.
    QCOMPARE(index.Topics().front().file, QStringLiteral("contents.html"));
    // Every page is listed on the contents page, and has a title and keywords.
    QFile contents(QDir(DefaultHelpFolder()).filePath(QStringLiteral("contents.html")));
    QVERIFY(contents.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(contents.readAll());
    for (const HelpTopic& t : index.Topics()) {
      // A title equal to the file name fails, so each page needs a real title.
      QVERIFY2(!t.title.isEmpty() && t.title != t.file, qPrintable(t.file));
      QVERIFY2(!t.keywords.isEmpty(), qPrintable(t.file));
      // The contents page is skipped because it need not link to itself.
      if (t.file != QStringLiteral("contents.html"))
        QVERIFY2(html.contains(QStringLiteral("href=\"%1\"").arg(t.file)), qPrintable(t.file));
    }
  }

  void everyLinkLeadsToAPage() {
    const QDir folder(DefaultHelpFolder());
    // Captures the value between the quotes of each href attribute.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString& file : folder.entryList({QStringLiteral("*.html")})) {
      QFile in(folder.filePath(file));
      QVERIFY(in.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(in.readAll());
      for (auto it = link.globalMatch(html); it.hasNext();) {
        // Only the part before '#' is kept, so "keyboard.html#keys" checks keyboard.html.
        const QString target = it.next().captured(1).section(u'#', 0, 0);
        // Targets are looked up inside the help folder, so every link must name a file there.
        QVERIFY2(folder.exists(target), qPrintable(file + " -> " + target));
      }
    }
  }

  void contextNumbersOpenTheirTopics_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    // Context 27 is the number the palette editor's Help button sends.
    QTest::newRow("keyboard") << 22 << "keyboard.html"
                              << "Ctrl+R";
    QTest::newRow("palette editor") << 27 << "palette_editor.html"
                                    << "Apply to Selected Color";
  }
  void contextNumbersOpenTheirTopics() {
    QFETCH(int, context);
    QFETCH(QString, file);
    QFETCH(QString, text);
    HelpWindow help;
    // A known number returns true and shows the window on its topic.
    QVERIFY(help.ShowContext(context));
    QVERIFY(help.isVisible());
    QCOMPARE(help.CurrentTopic(), file);
    auto* browser = help.findChild<QTextBrowser*>(QStringLiteral("help-topic"));
    QVERIFY(browser->toPlainText().contains(text));
  }

  void anUnknownContextShowsTheContents() {
    HelpWindow help;
    // An unknown number returns false yet still leaves the contents page shown.
    QVERIFY(!help.ShowContext(99));
    QCOMPARE(help.CurrentTopic(), QStringLiteral("contents.html"));
  }

  void contentsAndHelpOnHelp() {
    HelpWindow help;
    help.ShowHelpOnHelp();
    QCOMPARE(help.CurrentTopic(), QStringLiteral("using_help.html"));
    help.ShowContents();
    QCOMPARE(help.CurrentTopic(), QStringLiteral("contents.html"));
    auto* contents = help.findChild<QListWidget*>(QStringLiteral("help-contents"));
    // The list has one entry per topic in index order, which is why item 3 opens Topics()[3].
    QCOMPARE(contents->count(), help.Index().Topics().size());
    // Choosing an entry of the contents shows it.
    QListWidgetItem* item = contents->item(3);
    emit contents->itemClicked(item);
    QCOMPARE(help.CurrentTopic(), help.Index().Topics()[3].file);
  }

  void searchFindsTopicsByKeywordThenByText() {
    const HelpIndex index(DefaultHelpFolder());
    QVERIFY(Files(index.Search(QStringLiteral("coastline"))).contains("projections.html"));
    QVERIFY(Files(index.Search(QStringLiteral("ZEPH.INI"))).contains("files.html"));
    // A partial word in lower case finds the keyword "Mollweide".
    QVERIFY(index.MatchingKeywords(QStringLiteral("mollw")).contains("Mollweide"));
    // No keyword holds this word; the text of the keyboard topic does.
    QVERIFY(index.MatchingKeywords(QStringLiteral("Shift+F5")).isEmpty());
    // When no keyword matches, Search falls back to the pages' text.
    QVERIFY(Files(index.Search(QStringLiteral("Shift+F5"))).contains("keyboard.html"));
    // A word found nowhere gives an empty result.
    QVERIFY(index.Search(QStringLiteral("xyzzy")).isEmpty());
  }

  void theSearchPageListsAndOpensTopics() {
    HelpWindow help;
    help.ShowSearch();
    auto* tabs = help.findChild<QTabWidget*>(QStringLiteral("help-tabs"));
    // ShowSearch switches to the second tab.
    QCOMPARE(tabs->currentIndex(), 1);
    auto* search = help.findChild<QLineEdit*>(QStringLiteral("help-search"));
    auto* keywords = help.findChild<QListWidget*>(QStringLiteral("help-keywords"));
    auto* results = help.findChild<QListWidget*>(QStringLiteral("help-results"));
    QVERIFY(search->text().isEmpty());
    // With the search text empty, every keyword is listed.
    QCOMPARE(keywords->count(), help.Index().Keywords().size());
    QTest::keyClicks(search, QStringLiteral("histog"));
    QVERIFY(keywords->count() >= 1);
    QVERIFY(results->count() >= 1);
    QTest::keyClick(search, Qt::Key_Return);
    // Return opens the first result; each result item carries its file name under Qt::UserRole.
    QCOMPARE(help.CurrentTopic(), results->item(0)->data(Qt::UserRole).toString());
  }

  void aMissingFolderSaysSo() {
    // A folder that does not exist gives an empty index.
    HelpWindow help(QStringLiteral("/nonexistent/help"));
    QVERIFY(help.Index().Empty());
    // Even a known context fails, and the page area says the help was not found.
    QVERIFY(!help.ShowContext(22));
    auto* browser = help.findChild<QTextBrowser*>(QStringLiteral("help-topic"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("not found")));
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
