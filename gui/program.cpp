/*
 * Connects the program's services to Qt. The busy cursor is Qt's override cursor, and the program
 * makes its main frame after the state and services it shows, then destroys it before closing the
 * open file.
 */
#include "gui/program.h"

#include <QGuiApplication>

#include "gui/main_frame.h"

// Qt stacks override cursors, so each ShowBusy needs one RestoreCursor.
void QtBusyCursorDisplay::ShowBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void QtBusyCursorDisplay::RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }

Program::Program(Prompt& prompt, const ProgramSetup& setup)
    : prompt_(prompt), reporter_(prompt, state_.log), busy_(&busyDisplay_), profile_(setup.profilePath) {
  state_.programFile = setup.programFile;
  frame_ = std::make_unique<MainFrame>(*this, setup.helpFolder);
}

Program::~Program() {
  // The frame goes first, before its windows lose the dataset they show.
  frame_.reset();
  // The open file is closed when the program ends.
  if (state_.dataset.handleValid) CloseProgramDataset(state_);
}
