#include "report/recording_prompt.h"

// Records each call in order in one list and answers from the test's queues. An empty queue falls
// back to the safe answer or a cancel and adds one to the unanswered count. Clear empties the
// records, both queues, the log lines and the count together.
int RecordingPrompt::Ask(const PromptMessage& message) {
  PromptRecord r;
  r.kind = PromptRecord::Kind::Message;
  r.caption = message.caption;
  r.text = message.text;
  r.buttons = message.buttons;
  r.icon = message.icon;
  r.taskModal = message.taskModal;
  if (answers_.empty()) {
    ++unanswered_;
    r.answer = SafeAnswer(message.buttons);
  } else {
    // A queued answer is returned as it is, whatever the buttons, so a queued ANSWER_YES reaches
    // even an Ok box.
    r.answer = answers_.front();
    answers_.pop_front();
  }
  records_.push_back(r);
  return r.answer;
}

void RecordingPrompt::Beep() {
  PromptRecord r;
  r.kind = PromptRecord::Kind::Beep;
  records_.push_back(r);
}

std::optional<std::string> RecordingPrompt::AskFileName(const FileNameRequest& request) {
  PromptRecord r;
  r.kind = PromptRecord::Kind::FileName;
  r.caption = request.caption;
  r.file = request;
  std::optional<std::string> name;
  if (fileNames_.empty()) {
    ++unanswered_;
  } else {
    // A queued nullopt counts as answered: it cancels the dialog without adding to the unanswered
    // count.
    name = fileNames_.front();
    fileNames_.pop_front();
  }
  r.text = name.value_or("");
  // The record shows the chosen name in text, or "" with ANSWER_CANCEL when nothing was chosen.
  r.answer = name ? ANSWER_OK : ANSWER_CANCEL;
  records_.push_back(r);
  return name;
}

std::vector<PromptRecord> RecordingPrompt::Messages() const {
  std::vector<PromptRecord> out;
  for (const PromptRecord& r : records_)
    if (r.kind == PromptRecord::Kind::Message) out.push_back(r);
  return out;
}

int RecordingPrompt::BeepCount() const {
  int n = 0;
  for (const PromptRecord& r : records_) n += r.kind == PromptRecord::Kind::Beep;
  return n;
}

void RecordingPrompt::Clear() {
  records_.clear();
  answers_.clear();
  fileNames_.clear();
  logLines_.clear();
  unanswered_ = 0;
}
