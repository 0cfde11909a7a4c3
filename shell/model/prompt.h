// The one way the program talks to the user modally: message boxes, questions, beeps and
// file-name dialogs. The desktop program installs a window-system implementation; tests install
// a RecordingPrompt; without either, SilentPrompt gives every question its safe answer.
#pragma once

#include <optional>
#include <string>

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Question, Exclamation, Stop };

// Answers carry the numbers the message boxes of the old platform returned.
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

// The prompt every part of the program uses.
Prompt& CurrentPrompt();
// Installs a prompt (null: back to the silent one) and returns the previous one (null when it
// was the silent one).
Prompt* SetPrompt(Prompt* prompt);

// Installs a prompt for the lifetime of the object, then restores the previous one.
class ScopedPrompt {
 public:
  explicit ScopedPrompt(Prompt& prompt) : previous_(SetPrompt(&prompt)) {}
  ~ScopedPrompt() { SetPrompt(previous_); }
  ScopedPrompt(const ScopedPrompt&) = delete;
  ScopedPrompt& operator=(const ScopedPrompt&) = delete;

 private:
  Prompt* previous_;
};
