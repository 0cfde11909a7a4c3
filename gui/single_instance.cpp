/*
 * Keeps one program per user and display through a local socket. InstanceName derives the socket
 * name from the display. At start-up, CheckSingleInstance asks whether a server answers on that
 * name before this process listens on it. The listener calls the activation handler for each
 * "activate" line a later start sends, and BringToFront raises a window with its active modal
 * pop-up.
 */
#include "gui/single_instance.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

#include "gui/startup_checks.h"

namespace {
// The newline ends the message as a line, which the receiver reads with canReadLine.
constexpr char ACTIVATE[] = "activate\n";
// This bounds each connect and write wait, so a hung program cannot block a start for long.
constexpr int TIMEOUT_MS = 1000;

QString Safe(QString text) {
  text.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
  return text;
}

// The X display without its screen number: "host:1.0" and "host:1" are one server.
QString WithoutScreen(const QString& display) {
  // For example, "host:1.0" becomes "host:1"; a display without a screen number stays as it is.
  static const QRegularExpression screen(QStringLiteral("(:[0-9]+)\\.[0-9]+$"));
  QString server = display;
  server.replace(screen, QStringLiteral("\\1"));
  return server;
}

}  // namespace

QString InstanceName(const QString& runtimeFolder, const QString& user, const QString& platform,
                     const QString& display) {
  QString where;
  if (platform == QLatin1String("xcb")) {
    where = WithoutScreen(display);
  } else if (platform.startsWith(QLatin1String("wayland"))) {
    where = display;
  } else {
    where = platform;
  }
  // An empty display falls back to the platform, so xcb with no $DISPLAY gives "xcb".
  if (where.isEmpty()) where = platform;
  where = Safe(where);
  if (!runtimeFolder.isEmpty()) {
    // With display ":1", this gives "zeph-_1" inside the runtime folder; without a runtime folder,
    // user "u" gives "zeph-u-_1".
    return QDir(runtimeFolder).filePath(QStringLiteral("zeph-") + where);
  }
  return QStringLiteral("zeph-") + Safe(user) + QStringLiteral("-") + where;
}

QString DefaultInstanceName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  // With neither variable set, the numeric user id stands in for the name.
  if (user.isEmpty()) user = QString::number(getuid());
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // A runtime folder that is not an existing directory is dropped, giving the name without a
  // folder.
  if (!runtime.isEmpty() && !QFileInfo(runtime).isDir()) runtime.clear();
  const QString platform = QGuiApplication::platformName();
  const QString display = platform.startsWith(QLatin1String("wayland")) ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                                                        : qEnvironmentVariable("DISPLAY");
  return InstanceName(runtime, user, platform, display);
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  delete server_;
}

bool SingleInstance::OtherRunning() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  // Only an accepted connection within the timeout counts; abort drops it without waiting.
  const bool answered = socket.waitForConnected(TIMEOUT_MS);
  socket.abort();
  return answered;
}

bool SingleInstance::Listen() {
  if (server_) return server_->isListening();
  server_ = new QLocalServer;
  // This limits the socket to the same user.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A name in use that gave no answer to OtherRunning is left over from an earlier run, so it is
  // removed and listened on once more; isListening reports the outcome.
  if (!server_->listen(name_) && server_->serverError() == QAbstractSocket::AddressInUseError) {
    // A name left behind by a program that ended without closing it.
    QLocalServer::removeServer(name_);
    server_->listen(name_);
  }
  // Each pending socket deletes itself on disconnect and calls the handler once per "activate\n"
  // line it reads.
  QObject::connect(server_, &QLocalServer::newConnection, server_, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      const auto consume = [this, socket] {
        while (socket->canReadLine()) {
          if (socket->readLine() == ACTIVATE && onActivate_) onActivate_();
        }
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, consume);
      // Data may arrive before readyRead is connected, so lines already there are read right away.
      consume();
    }
  });
  return server_->isListening();
}

bool SingleInstance::Listening() const { return server_ && server_->isListening(); }

bool SingleInstance::ActivateOther() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(TIMEOUT_MS)) return false;
  socket.write(ACTIVATE);
  // The wait for the bytes to be written comes before disconnecting, so the message is sent before
  // the socket closes.
  const bool written = socket.waitForBytesWritten(TIMEOUT_MS);
  socket.disconnectFromServer();
  return written;
}

bool CheckSingleInstance(SingleInstance& instance, Prompt& prompt) {
  // The check has to come before Listen, or this process would find its own server.
  if (!instance.OtherRunning()) {
    instance.Listen();
    return true;
  }
  // Yes starts a second program that does not listen on the name.
  if (prompt.Ask(AnotherInstanceQuestion()) == ANSWER_YES) return true;
  instance.ActivateOther();
  return false;
}

void BringToFront(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  // A modal pop-up is raised after its window so it is not left behind it.
  if (QWidget* popup = QApplication::activeModalWidget(); popup && popup != window) {
    popup->raise();
    popup->activateWindow();
  }
}
