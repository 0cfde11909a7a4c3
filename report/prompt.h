// How the program talks to the user: message boxes, questions, beeps, file-name dialogs and
// the status log. The core never talks to the user itself: whoever calls it passes a Reporter
// in. The desktop program answers with windows, zeph-render on the console, tests with a
// RecordingPrompt; SilentPrompt gives every question its safe answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Question, Exclamation, Stop };

// The answer to a prompt. The numbers are fixed: recorded answers compare by them.
enum PromptAnswer : int {
  ANSWER_NONE = 0,
  ANSWER_OK = 1,
  ANSWER_CANCEL = 2,
  ANSWER_YES = 6,
  ANSWER_NO = 7,
};

struct PromptMessage {
  std::string caption;
  std::string text;
  PromptButtons buttons = PromptButtons::Ok;
  PromptIcon icon = PromptIcon::None;
  bool taskModal = false;
};

struct FileNameRequest {
  std::string caption;           // e.g. "Open HVX File"
  std::string folder;            // folder the dialog starts in
  std::string pattern;           // file pattern, e.g. "*.pal"
  std::string defaultExtension;  // e.g. ".pal"
  bool forSaving = false;
};

class Prompt {
 public:
  virtual ~Prompt() = default;
  // Shows the message and returns the chosen ANSWER_*.
  virtual int Ask(const PromptMessage& message) = 0;
  virtual void Beep() = 0;
  // Returns the chosen file's full name, or nothing when the user cancelled.
  virtual std::optional<std::string> AskFileName(const FileNameRequest& request) = 0;
};

// The answer a question gets when nobody is there to answer it: OK for a plain box, No for a
// Yes/No question, Cancel where Cancel is offered.
int SafeAnswer(PromptButtons buttons);

// Shows nothing, answers every question with its safe answer and cancels every file dialog.
class SilentPrompt : public Prompt {
 public:
  int Ask(const PromptMessage& message) override;
  void Beep() override {}
  std::optional<std::string> AskFileName(const FileNameRequest& request) override;
};

// A prompt that also keeps the status log: every operation the core carries out for the user
// logs one line through it.
class Reporter : public Prompt {
 public:
  virtual void LogLine(std::string_view text) = 0;
};
