// Start-up: the colour depth question, one running program per session and display, and the
// handler of a failed allocation.
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <new>

#include "gui/fatal_allocation.h"
#include "gui/single_instance.h"
#include "gui/startup_checks.h"
#include "report/recording_prompt.h"

namespace {

// Each test gets a name no other run shares: "zeph-test-" plus the first 12 hex digits of a fresh
// UUID. Leftover sockets or a parallel run of the suite then cannot answer for this one.
QString UniqueName() { return QStringLiteral("zeph-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12); }

// Writes every message it is asked into a file descriptor, for a child process to report.
class PipePrompt : public SilentPrompt {
 public:
  // The descriptor is the write end of a pipe; the prompt only writes to it and never closes it.
  explicit PipePrompt(int fd) : fd_(fd) {}
  int Ask(const PromptMessage& m) override {
    // One line per message: caption, text and "modal" (or nothing when not task-modal), separated
    // by '|'. For example "ZEPH Error|Fatal Allocation Error\nAborting ZEPH...|modal\n".
    const std::string line = m.caption + "|" + m.text + "|" + (m.taskModal ? "modal" : "") + "\n";
    // A failed write answers ANSWER_NONE; otherwise every message is answered as if Ok were
    // pressed.
    if (write(fd_, line.data(), line.size()) < 0) return ANSWER_NONE;
    return ANSWER_OK;
  }

 private:
  int fd_;
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // Depth is bits per pixel: 4 bits give 16 colours and are asked about; 8 and 24 are not. Rows
  // that are not asked still queue an answer, which then goes unused.
  void aDisplayOfFewerThan256ColoursAsks_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("16 colours, Yes") << 4 << int(ANSWER_YES) << true << true;
    QTest::newRow("16 colours, No") << 4 << int(ANSWER_NO) << true << false;
    QTest::newRow("256 colours") << 8 << int(ANSWER_NO) << false << true;
    QTest::newRow("true colour") << 24 << int(ANSWER_NO) << false << true;
  }
  void aDisplayOfFewerThan256ColoursAsks() {
    QFETCH(int, depth);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);
    RecordingPrompt prompt;
    prompt.QueueAnswer(answer);
    // AcceptDisplayDepth returns whether start-up goes on: the queued answer decides when the
    // question is asked, and without a question it is true.
    QCOMPARE(AcceptDisplayDepth(prompt, depth), goesOn);
    QCOMPARE(prompt.Messages().size(), asked ? 1u : 0u);
    if (!asked) return;
    const PromptRecord q = prompt.Messages()[0];
    QCOMPARE(q.caption, std::string("ZEPH Warning"));
    QCOMPARE(q.text, std::string("Current display device does not support 256 colors\nPlease "
                                 "modify your system settings\nand select a display driver with "
                                 "256 colors\n\nDo you want to continue with ZEPH?"));
    QCOMPARE(q.buttons, PromptButtons::YesNo);
    QVERIFY(q.taskModal);
  }

  void theFirstStartListensAndALaterOneFindsIt() {
    const QString name = UniqueName();
    SingleInstance first(name);
    RecordingPrompt prompt;
    // A first start finds nobody on the name: it goes on, listens, and asks nothing.
    QVERIFY(CheckSingleInstance(first, prompt));
    QVERIFY(first.Listening());
    QVERIFY(prompt.Records().empty());
    SingleInstance second(name);
    QVERIFY(second.OtherRunning());
  }

  void aLaterStartAnsweredNoBringsTheFirstToTheFront() {
    const QString name = UniqueName();
    SingleInstance first(name);
    int activations = 0;
    // The handler counts requests from later starts to bring this one to the front.
    first.SetActivationHandler([&activations] { ++activations; });
    // Listen is called directly here, so the first start asks no question.
    QVERIFY(first.Listen());

    SingleInstance second(name);
    RecordingPrompt prompt;
    prompt.QueueAnswer(ANSWER_NO);
    // Answered No, the check returns false (this start should end) and the running one is asked to
    // come to the front.
    QVERIFY(!CheckSingleInstance(second, prompt));
    QCOMPARE(prompt.Messages().size(), 1u);
    const PromptRecord q = prompt.Messages()[0];
    QCOMPARE(q.caption, std::string("ZEPH Warning"));
    QCOMPARE(q.text, std::string("ZEPH session is already running\n\nDo you want to run another ZEPH "
                                 "application?"));
    QCOMPARE(q.buttons, PromptButtons::YesNo);
    QCOMPARE(q.icon, PromptIcon::Question);
    // The activation arrives over the local socket through the event loop, so QTRY_COMPARE keeps
    // the loop running until it is counted.
    QTRY_COMPARE(activations, 1);

    // Yes: the later start goes on and the first is left alone.
    SingleInstance third(name);
    prompt.QueueAnswer(ANSWER_YES);
    QVERIFY(CheckSingleInstance(third, prompt));
    // Answered Yes, the later start goes on without taking over the name, which the first still
    // holds.
    QVERIFY(!third.Listening());
    // The wait gives any stray activation time to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(activations, 1);
  }

  // The rows show how the name is built: runtime folder, "/zeph-", then the display with its
  // screen number dropped and characters such as ':', '/' and ' ' turned into '_' (":0.1" gives
  // "_0", "h/../x:3" gives "h_.._x_3"). With no display, or the offscreen platform, the platform
  // name stands in. Without a runtime folder the name is bare and carries the user name: "ann b"
  // and ":1" give "zeph-ann_b-_1".
  void theNameIsTheSessionsAndTheDisplays_data() {
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("name");
    const QString run = QStringLiteral("/run/user/1000");
    QTest::newRow("X display") << run << "xcb"
                               << ":0"
                               << "/run/user/1000/zeph-_0";
    QTest::newRow("screen number dropped") << run << "xcb"
                                           << ":0.1"
                                           << "/run/user/1000/zeph-_0";
    QTest::newRow("another X display") << run << "xcb"
                                       << ":12"
                                       << "/run/user/1000/zeph-_12";
    QTest::newRow("remote X") << run << "xcb"
                              << "localhost:10.0"
                              << "/run/user/1000/zeph-localhost_10";
    QTest::newRow("wayland") << run << "wayland"
                             << "wayland-1"
                             << "/run/user/1000/zeph-wayland-1";
    QTest::newRow("no display") << run << "xcb"
                                << ""
                                << "/run/user/1000/zeph-xcb";
    QTest::newRow("offscreen") << run << "offscreen"
                               << ":0"
                               << "/run/user/1000/zeph-offscreen";
    QTest::newRow("odd characters") << run << "xcb"
                                    << "h/../x:3"
                                    << "/run/user/1000/zeph-h_.._x_3";
    QTest::newRow("no runtime folder") << ""
                                       << "xcb"
                                       << ":1"
                                       << "zeph-ann_b-_1";
  }
  void theNameIsTheSessionsAndTheDisplays() {
    QFETCH(QString, runtime);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, name);
    QCOMPARE(InstanceName(runtime, QStringLiteral("ann b"), platform, display), name);
  }

  void aFullPathInTheRuntimeFolderIsListenedOn() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // With a runtime folder the name is an absolute path, so the socket file is made exactly
    // there.
    const QString name = InstanceName(runtime.path(), QStringLiteral("u"), QStringLiteral("xcb"), QStringLiteral(":5"));
    SingleInstance first(name);
    RecordingPrompt prompt;
    QVERIFY(CheckSingleInstance(first, prompt));
    QVERIFY(QFileInfo::exists(name));
    QVERIFY(SingleInstance(name).OtherRunning());
    // Another display of the same session is another name: nothing answers there.
    QVERIFY(
        !SingleInstance(InstanceName(runtime.path(), QStringLiteral("u"), QStringLiteral("xcb"), QStringLiteral(":6")))
             .OtherRunning());
  }

  void aNameLeftBehindIsTakenOver() {
    const QString name = UniqueName();
    {
      // The socket file of a program that ended without closing it: a plain file at the
      // socket's path stands in for it.
      QLocalServer probe;
      QVERIFY(probe.listen(name));
      const QString path = probe.fullServerName();
      probe.close();
      QFile stale(path);
      QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(name);
    // A plain file answers nobody, so no other start is seen; Listen must then replace the file
    // rather than fail because the path is taken.
    QVERIFY(!instance.OtherRunning());
    QVERIFY(instance.Listen());
    QVERIFY(SingleInstance(name).OtherRunning());
  }

  // The handler ends the process, so the allocation fails in a forked child; the parent reads
  // through the pipe what the child's prompt was asked.
  void aFailedAllocationReportsAndEndsTheProgram() {
    int fds[2];
    QVERIFY(pipe(fds) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // Each side closes the pipe end it does not use. The parent's close of the write end lets
      // its read loop see end of file once the child has exited.
      close(fds[0]);
      PipePrompt prompt(fds[1]);
      InstallFatalAllocationHandler(prompt);
      // 2^62 bytes cannot be allocated. volatile keeps the call and its result from being dropped;
      // if the handler returned instead of ending the program, the child would exit 0 and the
      // status check would fail.
      void* volatile p = ::operator new(std::size_t(1) << 62);
      std::fprintf(stderr, "allocated %p\n", p);
      _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buffer[256];
    // Reads until end of file or an error, collecting everything the child wrote.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // After reporting, the handler ends the program with EXIT_FAILURE.
    QCOMPARE(WEXITSTATUS(status), EXIT_FAILURE);
    QCOMPARE(report, std::string("ZEPH Error|Fatal Allocation Error\nAborting ZEPH...|modal\n"));
  }

  void withoutTheHandlerAFailedAllocationThrows() {
    RecordingPrompt prompt;
    InstallFatalAllocationHandler(prompt);
    // Removing the handler restores the standard behaviour: the failed allocation throws
    // std::bad_alloc and the prompt is never asked.
    RemoveFatalAllocationHandler();
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, (void)::operator new(std::size_t(1) << 62));
    QVERIFY(prompt.Records().empty());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
