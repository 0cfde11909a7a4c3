// Where the tool windows (play panel, help) first open: beside the main frame, clear of its
// menu bar.
#pragma once

class QMainWindow;
class QWidget;

// Moves the hidden tool window beside the frame on the frame's screen.
void PlaceBesideFrame(QWidget& tool, const QMainWindow& frame);
