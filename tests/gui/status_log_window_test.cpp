// The status log window: a view that follows the log, its selection as the log's caret, its
// placement when first shown, showing and hiding.
#include <QMainWindow>
#include <QScreen>
#include <QtTest>

#include "app/program_reporter.h"
#include "gui/status_log_window.h"
#include "report/recording_prompt.h"

class StatusLogWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    log = std::make_unique<StatusLog>();
    reporter = std::make_unique<ProgramReporter>(prompt, *log);
    frame = new QMainWindow;
    frame->setCentralWidget(new QWidget);
    frame->setGeometry(100, 50, 640, 480);
    window = new StatusLogWindow(*log, frame);
  }
  void cleanup() {
    delete frame;  // deletes the window, which lets go of the log
    reporter.reset();
    log.reset();
    prompt.Clear();
  }

  void createdHiddenWithItsTitleAndEdit() {
    QCOMPARE(window->windowTitle(), QStringLiteral("ZEPH Status Log"));
    QVERIFY(window->isWindow());
    QVERIFY(window->isHidden());
    QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("4084")), window->Edit());
  }

  void theViewFollowsTheLogEvenWhileHidden() {
    reporter->LogLine("Load HVX: a.hvx - successful");
    reporter->LogLine("Caf\xc3\xa9 \xf0\x9f\x8c\x8d");  // two- and four-byte characters
    reporter->LogLine("two\nlines");
    QCOMPARE(window->Edit()->toPlainText(),
             QStringLiteral("Load HVX: a.hvx - successful\nCaf\u00e9 \U0001F30D\ntwo\nlines\n"));
    log->Clear();
    QCOMPARE(window->Edit()->toPlainText(), QString());
  }

  void aSelectionMadeInTheViewIsWhereTheNextLineGoes() {
    reporter->LogLine("first");
    reporter->LogLine("\xc3\xa9t\xc3\xa9");  // "été": 5 bytes, 3 characters
    reporter->LogLine("third");
    // Select "été" in the view: it is replaced by the next line.
    QTextCursor c = window->Edit()->textCursor();
    c.setPosition(6);
    c.setPosition(9, QTextCursor::KeepAnchor);
    window->Edit()->setTextCursor(c);
    QCOMPARE(log->SelectionStart(), 7u);
    QCOMPARE(log->SelectionEnd(), 12u);
    reporter->LogLine("new");
    QCOMPARE(log->Text(), std::string("first\r\nnew\r\n\r\nthird\r\n"));
    QCOMPARE(window->Edit()->toPlainText(), QStringLiteral("first\nnew\n\nthird\n"));
    // The caret follows the inserted line in both.
    QCOMPARE(window->Edit()->textCursor().position(), 10);
    QCOMPARE(log->SelectionEnd(), 12u);
  }

  void aLogThatExistedBeforeTheWindowIsShown() {
    StatusLog other;
    other.AppendLine("earlier", prompt);
    StatusLogWindow late(other, frame);
    QCOMPARE(late.Edit()->toPlainText(), QStringLiteral("earlier\n"));
  }

  void firstShownAtTheBottomLeftThenNotPlacedAgain() {
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    window->ShowTool();
    QVERIFY(window->isVisible());
    const QRect screen = frame->screen()->geometry();
    const int height = frame->centralWidget()->height() / 3;
    QCOMPARE(window->frameGeometry().width(), frame->frameGeometry().width());
    QCOMPARE(window->frameGeometry().height(), height);
    QCOMPARE(window->frameGeometry().left(), screen.left());
    QCOMPARE(window->frameGeometry().top(), screen.top() + screen.height() - height);

    // Visible already: only the focus moves.
    window->move(200, 100);
    const QPoint moved = window->pos();
    window->ShowTool();
    QCOMPARE(window->pos(), moved);

    // Closing hides it; showing it again places it again.
    window->close();
    QVERIFY(window->isHidden());
    window->ShowTool();
    QCOMPARE(window->frameGeometry().left(), screen.left());
  }

  void notPlacedWhileTheFrameIsMinimised() {
    window->setGeometry(300, 200, 111, 77);
    frame->showMinimized();
    window->ShowTool();
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(111, 77));
  }

 private:
  RecordingPrompt prompt;
  std::unique_ptr<StatusLog> log;
  std::unique_ptr<ProgramReporter> reporter;
  QMainWindow* frame = nullptr;
  StatusLogWindow* window = nullptr;
};

QTEST_MAIN(StatusLogWindowTest)
#include "status_log_window_test.moc"
