// The questions the program asks before its windows open: a display of fewer than 256
// colours, and a second start while one runs.
#pragma once

#include "report/prompt.h"

// "Current display device does not support 256 colors..." (Yes/No, task-modal, "ZEPH
// Warning").
PromptMessage LowColorDepthQuestion();
// Whether start-up goes on: a depth of 8 bits per pixel or more, or the user answered Yes.
bool AcceptDisplayDepth(Prompt& prompt, int bitsPerPixel);
// The primary screen's bits per pixel (needs the application object).
int ScreenDepth();

// "ZEPH session is already running..." (Yes/No, question icon, "ZEPH Warning").
PromptMessage AnotherInstanceQuestion();
