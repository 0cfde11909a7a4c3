// The program's prompt: the boxes and file dialogs it makes from the core's requests. They are
// built and looked at, never run.
#include <QAbstractButton>
#include <QtTest>

#include "gui/qt_prompt.h"

class QtPromptTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a core request (button set, icon, task modality) with the box it must give. The
  // escape column is the button Escape presses: Ok when Ok is the only button, No for yes/no, and
  // Cancel whenever Cancel is offered. The enums travel as int because the columns are int and are
  // cast back in the test.
  void boxesTakeCaptionTextIconButtonsAndModality_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("taskModal");
    QTest::addColumn<int>("expectedButtons");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<int>("escape");
    QTest::newRow("ok") << int(PromptButtons::Ok) << int(PromptIcon::None) << false << int(QMessageBox::Ok)
                        << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
    QTest::newRow("yes/no stop") << int(PromptButtons::YesNo) << int(PromptIcon::Stop) << true
                                 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Critical)
                                 << int(QMessageBox::No);
    QTest::newRow("yes/no question") << int(PromptButtons::YesNo) << int(PromptIcon::Question) << false
                                     << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
                                     << int(QMessageBox::No);
    QTest::newRow("exclamation") << int(PromptButtons::OkCancel) << int(PromptIcon::Exclamation) << false
                                 << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Warning)
                                 << int(QMessageBox::Cancel);
    QTest::newRow("information") << int(PromptButtons::YesNoCancel) << int(PromptIcon::Information) << false
                                 << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                 << int(QMessageBox::Information) << int(QMessageBox::Cancel);
  }
  void boxesTakeCaptionTextIconButtonsAndModality() {
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(bool, taskModal);
    QFETCH(int, expectedButtons);
    QFETCH(int, expectedIcon);
    QFETCH(int, escape);
    // The box is made with this widget as its owner, so a window-modal box blocks only the owner's
    // window, not the whole application.
    QWidget owner;
    PromptMessage m;
    m.caption = "ZEPH Error";
    m.text = "first line\nsecond <b>line</b>";
    m.buttons = static_cast<PromptButtons>(buttons);
    m.icon = static_cast<PromptIcon>(icon);
    m.taskModal = taskModal;
    const auto box = MakeMessageBox(m, &owner);
    QCOMPARE(box->windowTitle(), QStringLiteral("ZEPH Error"));
    QCOMPARE(box->text(), QStringLiteral("first line\nsecond <b>line</b>"));
    // The text holds a newline and "<b>" tags; plain text format keeps the tags shown literally
    // instead of rendered as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(int(box->standardButtons()), expectedButtons);
    QCOMPARE(int(box->icon()), expectedIcon);
    // A task-modal request blocks every window of the program; any other request blocks only the
    // owner's window.
    QCOMPARE(box->windowModality(), taskModal ? Qt::ApplicationModal : Qt::WindowModal);
    // escapeButton gives a button object; standardButton maps it back to its enum value so it can
    // be compared with the row's int.
    QCOMPARE(int(box->standardButton(box->escapeButton())), escape);
  }

  void buttonsAnswerWithTheOldNumbers() {
    // AnswerOf turns Qt's button values into the fixed answer numbers the core compares against,
    // so these four values must stay as they are.
    QCOMPARE(AnswerOf(QMessageBox::Ok), 1);
    QCOMPARE(AnswerOf(QMessageBox::Cancel), 2);
    QCOMPARE(AnswerOf(QMessageBox::Yes), 6);
    QCOMPARE(AnswerOf(QMessageBox::No), 7);
  }

  // Once the program is ending nothing is shown: a box then could keep it from ending.
  void anEndingProgramAnswersWithoutABox() {
    QtPrompt prompt;
    bool boxShown = false;
    // Should a box be shown, close it so that the test goes on, and remember it.
    QTimer watch;
    // The lambda runs on the test's event loop every 50 ms. A box opened by Ask would run its own
    // loop, in which the timer still fires.
    connect(&watch, &QTimer::timeout, [&boxShown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        boxShown = true;
        modal->close();
      }
    });
    watch.start(50);
    // SetEnding must come before the requests: after it, a yes/no/cancel question answers
    // ANSWER_CANCEL and a file name request gives nothing, with no window made.
    prompt.SetEnding();
    PromptMessage question;
    question.caption = "ZEPH";
    question.text = "Save the palette?";
    question.buttons = PromptButtons::YesNoCancel;
    QCOMPARE(prompt.Ask(question), ANSWER_CANCEL);
    QVERIFY(!prompt.AskFileName(FileNameRequest{}));
    // 120 ms lets the 50 ms timer fire at least twice, so a box opened late would still be seen.
    QTest::qWait(120);
    QVERIFY(!boxShown);
  }

  void fileDialogsTakeCaptionFolderPatternAndExtension() {
    FileNameRequest open;
    open.caption = "Open HVX File";
    open.folder = QDir::tempPath().toStdString();
    open.pattern = "*.hvx";
    open.defaultExtension = ".hvx";
    // The dialog is only built and inspected, never shown, so it needs no parent.
    const auto d = MakeFileDialog(open, nullptr);
    QCOMPARE(d->windowTitle(), QStringLiteral("Open HVX File"));
    // Both sides go through QDir::absolutePath, so the two folders are compared in the same form.
    QCOMPARE(d->directory().absolutePath(), QDir(QDir::tempPath()).absolutePath());
    QCOMPARE(d->nameFilters().front(), QStringLiteral("*.hvx"));
    // The leading dot of the request's extension is dropped: ".hvx" becomes "hvx", the form
    // QFileDialog's default suffix takes.
    QCOMPARE(d->defaultSuffix(), QStringLiteral("hvx"));
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
    // An open request accepts only a file that already exists.
    QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);

    // The save request keeps the open request's folder and changes only the caption, pattern,
    // extension and direction.
    FileNameRequest save = open;
    save.caption = "Save Color Map";
    save.pattern = "*.pal";
    save.defaultExtension = ".pal";
    save.forSaving = true;
    const auto s = MakeFileDialog(save, nullptr);
    QCOMPARE(s->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(s->defaultSuffix(), QStringLiteral("pal"));
    // The core asks before a file is replaced; the dialog must not ask as well.
    QVERIFY(s->testOption(QFileDialog::DontConfirmOverwrite));
  }
};

QTEST_MAIN(QtPromptTest)
#include "qt_prompt_test.moc"
