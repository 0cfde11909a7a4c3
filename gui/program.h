// The desktop program: the one program state, the services around it (prompt, reporter,
// settings windows, busy cursor, settings file) and the main frame over them. main() makes
// one; tests make one with a recording prompt and files in a temporary folder.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "app/busy_cursor.h"
#include "app/change_notification.h"
#include "app/profile_file.h"
#include "app/program_reporter.h"
#include "app/program_state.h"

class MainFrame;

struct ProgramSetup {
  std::string programFile;  // the running executable: ZEPH.LOG and COASTLINE.BIN are found from it
  std::string profilePath;  // ZEPH.INI
  QString helpFolder;       // the help topics
};

// The busy cursor of the window system: Qt's override cursor.
class QtBusyCursorDisplay : public BusyCursorDisplay {
 public:
  void ShowBusy() override;
  void RestoreCursor() override;
};

class Program {
 public:
  // prompt asks and shows everything; it must outlive the program.
  Program(Prompt& prompt, const ProgramSetup& setup);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ProgramState& State() { return state_; }
  Prompt& UserPrompt() { return prompt_; }
  ProgramReporter& Reporter() { return reporter_; }
  SettingsWindows& Windows() { return windows_; }
  BusyCursor& Busy() { return busy_; }
  ProfileFile& Profile() { return profile_; }
  MainFrame& Frame() { return *frame_; }

 private:
  Prompt& prompt_;
  ProgramState state_;
  ProgramReporter reporter_;
  SettingsWindows windows_;
  QtBusyCursorDisplay busyDisplay_;
  BusyCursor busy_;
  ProfileFile profile_;
  std::unique_ptr<MainFrame> frame_;  // last: made after, and gone before, what it shows
};
