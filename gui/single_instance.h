// One running program per user: the first start listens on a local socket named after the
// user; a later start finds it there, asks whether to run another one, and otherwise asks the
// first to come to the front.
#pragma once

#include <QString>
#include <functional>

#include "report/prompt.h"

class QLocalServer;
class QWidget;

// "zeph-" followed by the user's name.
QString DefaultInstanceName();

class SingleInstance {
 public:
  explicit SingleInstance(QString name = DefaultInstanceName());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Whether a running program answers on the name.
  bool OtherRunning() const;
  // Becomes the running program: listens on the name (taking over a name left behind by a
  // program that ended without closing it). False when that failed.
  bool Listen();
  bool Listening() const;
  // Asks the running program to come to the front. False when it could not be told.
  bool ActivateOther() const;
  // What the running program does when a later start asks it to come to the front.
  void SetActivationHandler(std::function<void()> handler) { onActivate_ = std::move(handler); }

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
  std::function<void()> onActivate_;
};

// The check at start-up: with another program running, asks AnotherInstanceQuestion; Yes goes
// on, No brings the other to the front and returns false (the program ends). Without one,
// listens on the name and goes on.
bool CheckSingleInstance(SingleInstance& instance, Prompt& prompt);

// Restores window when minimised, raises and activates it, and its active pop-up likewise.
void BringToFront(QWidget* window);
