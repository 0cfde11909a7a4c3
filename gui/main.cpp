// zeph: the desktop program's entry point. Answers --help and --version without a display,
// runs the start-up checks, installs the fatal allocation handler, then makes the program
// (its state and main frame) and runs it, opening the file given on the command line.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/profile_file.h"
#include "app/program_path.h"
#include "gui/command_line.h"
#include "gui/fatal_allocation.h"
#include "gui/help_index.h"
#include "gui/main_frame.h"
#include "gui/program.h"
#include "gui/program_icon.h"
#include "gui/qt_prompt.h"
#include "gui/single_instance.h"
#include "gui/startup_checks.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display: answer them before Qt looks for one.
  const CommandLine early = ParseCommandLine(Arguments(argc, argv));
  if (early.action == CommandLine::Action::Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (early.action == CommandLine::Action::Version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  // Qt would take --style for its widget style: it is held back from Qt's command line. The
  // strings stay for the application's life, as Qt keeps the command line it was given.
  std::vector<std::string> args = Arguments(argc, argv);
  const std::vector<std::string> heldBack = TakeOptionsTheToolkitWouldTake(args);
  args.insert(args.begin(), argv[0]);
  std::vector<char*> qtArgv;
  for (std::string& arg : args) qtArgv.push_back(arg.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(args.size());
  QApplication application(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("ZEPH"));
  QApplication::setWindowIcon(ProgramIcon());
  // Qt has taken its own options out of the command line; the rest is ours.
  std::vector<std::string> ours = Arguments(qtArgc, qtArgv.data());
  ours.insert(ours.end(), heldBack.begin(), heldBack.end());
  const CommandLine line = ParseCommandLine(ours);
  if (line.action == CommandLine::Action::Error) {
    std::fprintf(stderr, "zeph: %s\n\n%s", line.error.c_str(), UsageText().c_str());
    return 2;
  }

  QtPrompt prompt;
  if (!AcceptDisplayDepth(prompt, ScreenDepth())) return 0;
  SingleInstance instance;
  if (!CheckSingleInstance(instance, prompt)) return 0;
  InstallFatalAllocationHandler(prompt);

  Program program(prompt, {ProgramFileName(), DefaultProfilePath(), DefaultHelpFolder()});
  MainFrame& frame = program.Frame();
  prompt.SetOwner(&frame);
  instance.SetActivationHandler([&frame] { BringToFront(&frame); });
  // Closing the main window ends the program, whatever other window is still up: no box may
  // come after it, and every event loop, a box's included, is told to end.
  frame.SetClosedHandler([&prompt] {
    prompt.SetEnding();
    QCoreApplication::quit();
  });
  frame.show();
  if (!line.file.empty()) {
    const std::string file =
        QFileInfo(QString::fromLocal8Bit(line.file.c_str())).absoluteFilePath().toLocal8Bit().toStdString();
    QTimer::singleShot(0, &frame, [&frame, file, line] {
      if (frame.OpenFile(file) && line.runAtStart) frame.RunNamedChoices(line.choices);
    });
  }
  const int status = QApplication::exec();
  RemoveFatalAllocationHandler();
  return status;
}
