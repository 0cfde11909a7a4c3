// One running program per user session and display: the first start listens on a local socket
// in the session's runtime folder named after the display; a later start on the same display
// finds it there, asks whether to run another one, and otherwise asks the first to come to the
// front. A start on another display (another X server, a remote session) finds nothing: the
// first program's windows are not on a screen it could bring forward.
#pragma once

#include <QString>
#include <functional>

#include "report/prompt.h"

class QLocalServer;
class QWidget;

// Where the running program listens. With a runtime folder (the session's $XDG_RUNTIME_DIR,
// private to the user) the socket's full path there, "zeph-" followed by the display; without
// one a name in the shared temporary folder that also holds the user's name. The display is
// the platform's ("xcb" the X display without its screen number, so ":1" and ":1.0" are one;
// "wayland" the compositor's socket name; any other the platform name), with every character
// outside [A-Za-z0-9._-] replaced by '_'.
QString InstanceName(const QString& runtimeFolder, const QString& user, const QString& platform,
                     const QString& display);
// InstanceName for this process: $XDG_RUNTIME_DIR when it is an existing folder, the user's
// name, the running application's platform and its $DISPLAY or $WAYLAND_DISPLAY.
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
