/*
 * Builds the two start-up questions as prompt messages and decides from the screen's colour depth
 * whether start-up goes on; only AcceptDisplayDepth asks, and the other question is only built
 * here.
 */
#include "gui/startup_checks.h"

#include <QGuiApplication>
#include <QScreen>

PromptMessage LowColorDepthQuestion() {
  PromptMessage question;
  question.caption = "ZEPH Warning";
  question.text =
      "Current display device does not support 256 colors\nPlease modify your system "
      "settings\nand select a display driver with 256 colors\n\nDo you want to continue with "
      "ZEPH?";
  question.buttons = PromptButtons::YesNo;
  question.taskModal = true;
  return question;
}

bool AcceptDisplayDepth(Prompt& prompt, int bitsPerPixel) {
  // 8 bits per pixel gives 256 colours, so 8 or more goes on without asking; 4 bits, for example,
  // shows the question.
  if (bitsPerPixel >= 8) return true;
  return prompt.Ask(LowColorDepthQuestion()) == ANSWER_YES;
}

int ScreenDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the depth is 0, which AcceptDisplayDepth treats as too low and asks
  // about.
  return screen ? screen->depth() : 0;
}

PromptMessage AnotherInstanceQuestion() {
  PromptMessage question;
  question.caption = "ZEPH Warning";
  question.text = "ZEPH session is already running\n\nDo you want to run another ZEPH application?";
  question.buttons = PromptButtons::YesNo;
  question.icon = PromptIcon::Question;
  return question;
}
