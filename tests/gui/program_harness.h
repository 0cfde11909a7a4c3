// The desktop program over a recording prompt, with its files (ZEPH.INI, ZEPH.LOG) in a
// temporary folder: what the suites that drive the main frame share. A suite derives from it
// beside QObject, calls Begin in its init and End in its cleanup.
#pragma once

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/main_frame.h"
#include "gui/menu_bar.h"
#include "gui/program.h"
#include "report/recording_prompt.h"

class ProgramHarness {
 protected:
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<RecordingPrompt> prompt;
  std::unique_ptr<Program> program;

  // A new folder and prompt; the program is not made yet.
  void Begin() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    prompt = std::make_unique<RecordingPrompt>();
  }
  // Makes the program with its files in the folder; dialogs the frame runs are cancelled.
  void MakeProgram() {
    program = std::make_unique<Program>(*prompt, ProgramSetup{File("zeph"), File("ZEPH.INI"), QString()});
    Frame().SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
  }
  // Shows the frame and waits until it is on the screen.
  void ShowFrame() {
    Frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
  }
  void End() {
    program.reset();
    prompt.reset();
    dir.reset();
  }

  std::string File(const char* name) const { return dir->filePath(name).toStdString(); }
  MainFrame& Frame() { return program->Frame(); }
  ProgramState& State() { return program->State(); }
  QAction* Cmd(int id) { return CommandAction(&Frame(), id); }
  // Triggers the command's menu item, which must be there and enabled.
  void ChooseEnabled(int id) {
    QAction* action = Cmd(id);
    QVERIFY2(action && action->isEnabled(), qPrintable(QString::number(id)));
    action->trigger();
  }
  // The status log's lines, oldest first.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string& text = program->State().log.Text();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
};
