// zeph: the desktop program's entry point. Runs the start-up checks, installs the fatal
// allocation handler and opens the program's windows.
//
// Until the main frame joins, the window opened here is a frame with the full menu whose
// commands that need no program state work (status log, help, About, Exit).
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "app/program_path.h"
#include "app/program_reporter.h"
#include "app/status_log.h"
#include "gui/about_box.h"
#include "gui/fatal_allocation.h"
#include "gui/help_window.h"
#include "gui/menu_bar.h"
#include "gui/program_icon.h"
#include "gui/qt_prompt.h"
#include "gui/single_instance.h"
#include "gui/startup_checks.h"
#include "gui/status_log_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEPH"));
  QApplication::setWindowIcon(ProgramIcon());

  QtPrompt prompt;
  if (!AcceptDisplayDepth(prompt, ScreenDepth())) return 0;
  SingleInstance instance;
  if (!CheckSingleInstance(instance, prompt)) return 0;
  InstallFatalAllocationHandler(prompt);

  const std::string programFile = ProgramFileName();

  QMainWindow frame;
  frame.setObjectName(QStringLiteral("ZEPH"));
  frame.setWindowTitle(QStringLiteral("ZEPH"));
  frame.setCentralWidget(new QMdiArea(&frame));
  frame.resize(800, 600);
  prompt.SetOwner(&frame);

  StatusLog log;
  ProgramReporter reporter(prompt, log);
  auto* logWindow = new StatusLogWindow(log, &frame);
  auto* help = new HelpWindow(DefaultHelpFolder(), &frame);

  frame.setMenuBar(BuildMenuBar(&frame, [&](int id) {
    switch (id) {
      case CM_WRITE_LOG:
        WriteStatusLog(reporter, log, ProgramFilePath(programFile, "ZEPH.LOG"));
        break;
      case CM_CLEAR_LOG: log.Clear(); break;
      case CM_EXIT: frame.close(); break;
      case CM_STATUS_LOG: logWindow->ShowTool(); break;
      case CM_HELP_CONTENTS: help->ShowContents(); break;
      case CM_HELP_SEARCH: help->ShowSearch(); break;
      case CM_HELP_KEYBOARD: help->ShowContext(HELP_CONTEXT_KEYBOARD); break;
      case CM_HELP_ON_HELP: help->ShowHelpOnHelp(); break;
      case CM_ABOUT: AboutBox(&frame).exec(); break;
      default: break;
    }
  }));
  instance.SetActivationHandler([&frame] { BringToFront(&frame); });

  frame.show();
  const int status = QApplication::exec();
  help->close();
  return status;
}
