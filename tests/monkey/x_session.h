// The monkey's hands and eyes on an X display: the top-level windows a process shows, keys,
// pointer motion and clicks sent through the XTEST extension (as if from the keyboard and the
// mouse), and a ping that tells whether a window's program still handles its events.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

struct XWindowInfo {
  Window id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  bool popup = false;       // override-redirect: a menu, a drop-down list or a tooltip
  bool modal = false;       // _NET_WM_STATE_MODAL
  Window transientFor = 0;  // the window it belongs to (a dialog's owner)
};

class XSession {
 public:
  // False (with a message on stderr) when the display cannot be opened or has no XTEST.
  bool Open(const std::string& display);
  ~XSession();

  // The viewable top-level windows whose _NET_WM_PID is pid, bottom to top.
  std::vector<XWindowInfo> WindowsOf(long pid);

  // keys: an xdotool-like name ("ctrl+shift+F4", "Return", "a"); false when a key is unknown.
  bool Key(const std::string& keys);
  // Types text, one character after the other (shift where the keymap needs it).
  void Type(const std::string& text);
  void MoveTo(int x, int y);
  void Button(unsigned button, bool down);
  void Modifier(const std::string& name, bool down);
  void Focus(Window window);
  // Asks window's program to close it, as a window manager's close button does.
  void Close(Window window);
  // Sends _NET_WM_PING to window and waits up to timeoutMs for the answer through the root
  // window. True when it came.
  bool Ping(Window window, int timeoutMs);
  void Flush();

 private:
  bool KeySym(unsigned long sym, bool shift);
  unsigned KeyCodeOf(unsigned long sym, bool* needsShift);

  Display* display_ = nullptr;
  Window root_ = 0;
  unsigned long pingSerial_ = 0;
  Atom pid_ = 0, netName_ = 0, utf8_ = 0, state_ = 0, modal_ = 0, protocols_ = 0, ping_ = 0, delete_ = 0;
};
