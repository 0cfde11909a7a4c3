// Telling the user: message boxes of a level, library status reports, and refusals — the
// reasons an operation of the core gives for not doing what was asked.
#pragma once

#include <cstdint>
#include <string>

#include "hvxlib/hvx.h"
#include "report/prompt.h"

// Bits of the level given to ShowMessage.
using MessageLevel = std::uint16_t;
inline constexpr MessageLevel MSG_STATUS = 0x01;         // caption "ZEPH Status"
inline constexpr MessageLevel MSG_WARNING = 0x02;        // caption "ZEPH Warning"
inline constexpr MessageLevel MSG_ERROR = 0x04;          // caption "ZEPH Error"
inline constexpr MessageLevel MSG_STOP_ICON = 0x08;      // stop-sign icon
inline constexpr MessageLevel MSG_TASK_MODAL = 0x10;     // the box is task-modal
inline constexpr MessageLevel MSG_BEEP_IF_EMPTY = 0x20;  // empty text: beep instead of a box
inline constexpr MessageLevel MSG_NO_LOG = 0x40;         // not logged; the answer is returned

// The caption of a level: the first of status, warning, error that is set, else "ZEPH".
const char* MessageCaption(MessageLevel level);

// Shows text in an OK box with the caption and style of level, then logs it unless MSG_NO_LOG
// is set. A null or empty text shows nothing: it beeps when level has MSG_ERROR or
// MSG_BEEP_IF_EMPTY. Returns the box's answer with MSG_NO_LOG, else 0.
int ShowMessage(Reporter& reporter, const char* text, MessageLevel level);
int ShowMessage(Reporter& reporter, const std::string& text, MessageLevel level);

// Reports a library status: 0 nothing; positive "HVX Info: " (level 1); -2000 to -1
// "HVX Warning: " (level 2); below -2000 "HVX Error: " (level 12). With show the library's
// text is shown at that level; the prefixed text is always logged.
void ReportHvxStatus(Reporter& reporter, HvxStatus status, bool show);

// The library's text for a status ("" for an unknown one).
std::string HvxStatusText(HvxStatus status);

// Why an operation was not carried out: the message to show, with the string-table number it
// was made from (TEXT_NONE for a text of its own) and its level.
inline constexpr int TEXT_NONE = -1;
struct Refusal {
  int textId = TEXT_NONE;
  std::string text;
  MessageLevel level = MSG_ERROR;

  bool operator==(const Refusal&) const = default;
};

// The refusal's message, as ShowMessage shows and logs it.
void ShowRefusal(Reporter& reporter, const Refusal& refusal);
