// Where the tool windows (play panel, help) first open: beside the main frame, clear of its
// menu bar.
#pragma once

class QMainWindow;
class QWidget;

// Moves the hidden tool window beside the frame on the frame's screen.
void PlaceBesideFrame(QWidget& tool, const QMainWindow& frame);
// The first time (placed false), moves the tool window beside its parent, the main frame, and
// sets placed; later it opens where the user left it.
void PlaceBesideFrameOnce(QWidget& tool, bool& placed);
