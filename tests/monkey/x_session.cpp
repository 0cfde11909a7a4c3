/*
 * Drives an X display for a test monkey. Open connects, checks for the XTEST extension and interns
 * the atoms every other method reads, so it must succeed before any other call. WindowsOf walks
 * the root's children and reads window manager properties to describe the viewable windows of one
 * process. Key, Type, Modifier, MoveTo and Button inject input through XTEST; Key and Type turn
 * keysyms into keycodes and add a shift press where the keymap puts a symbol on the shifted level.
 * Close and Ping send WM_PROTOCOLS client messages, and Ping reads its reply from the event queue
 * that Open's root selection fills.
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace {

// Returns 0 so Xlib neither prints nor exits on a protocol error, such as BadWindow for a window
// destroyed between XQueryTree and a later request on it.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool XSession::Open(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  if (!display_) {
    std::fprintf(stderr, "monkey: cannot open display %s\n", display.c_str());
    return false;
  }
  int event, error, major, minor;
  // On this failure display_ stays open; the destructor closes it.
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "monkey: display %s has no XTEST\n", display.c_str());
    return false;
  }
  // Windows come and go while they are looked at: a window gone is no error here.
  XSetErrorHandler(IgnoreErrors);
  root_ = DefaultRootWindow(display_);
  pid_ = XInternAtom(display_, "_NET_WM_PID", False);
  netName_ = XInternAtom(display_, "_NET_WM_NAME", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  state_ = XInternAtom(display_, "_NET_WM_STATE", False);
  modal_ = XInternAtom(display_, "_NET_WM_STATE_MODAL", False);
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  ping_ = XInternAtom(display_, "_NET_WM_PING", False);
  delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  // The answer to a ping comes to the root window, for the clients that listen to its
  // structure (or redirect its substructure, as window managers do).
  XSelectInput(display_, root_, StructureNotifyMask);
  // The round trip puts the root input selection in effect before the first Ping can be sent.
  XSync(display_, False);
  return true;
}

XSession::~XSession() {
  // Only a connection that Open made is closed; a session never opened still holds nullptr.
  if (display_) XCloseDisplay(display_);
}

std::vector<XWindowInfo> XSession::WindowsOf(long pid) {
  std::vector<XWindowInfo> windows;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  // XQueryTree lists the children bottom to top in stacking order, which is the order of the
  // returned vector.
  if (!XQueryTree(display_, root_, &root, &parent, &children, &count)) return windows;
  for (unsigned i = 0; i < count; ++i) {
    const Window w = children[i];
    XWindowAttributes a;
    // Windows that are unmapped, under an unmapped parent or already gone (their error swallowed
    // by IgnoreErrors) are skipped.
    if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) continue;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    long owner = -1;
    if (XGetWindowProperty(display_, w, pid_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      // Xlib hands format-32 properties back as an array of long, so the single item is read as a
      // long; a window without _NET_WM_PID keeps owner at -1.
      if (items == 1) owner = *reinterpret_cast<long*>(data);
      XFree(data);
    }
    if (owner != pid) continue;
    XWindowInfo info;
    info.id = w;
    info.x = a.x;
    info.y = a.y;
    info.width = a.width;
    info.height = a.height;
    info.popup = a.override_redirect;
    data = nullptr;
    if (XGetWindowProperty(display_, w, netName_, 0, 1024, False, utf8_, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      // For an 8-bit UTF8_STRING property, items counts bytes, so the title is taken by length;
      // the request length of 1024 32-bit units caps it at 4096 bytes.
      info.title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    }
    data = nullptr;
    if (XGetWindowProperty(display_, w, state_, 0, 32, False, XA_ATOM, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      const Atom* states = reinterpret_cast<Atom*>(data);
      // Only the first 32 state atoms are read; modal ends up true if any one of them is the modal
      // atom.
      for (unsigned long k = 0; k < items; ++k) info.modal = info.modal || states[k] == modal_;
      XFree(data);
    }
    XGetTransientForHint(display_, w, &info.transientFor);
    windows.push_back(info);
  }
  if (children) XFree(children);
  return windows;
}

// needsShift is set only when sym is missing from the key's unshifted level in group 0 but present
// on its shifted level; a keysym on both levels, or on no key, needs no shift.
unsigned XSession::KeyCodeOf(unsigned long sym, bool* needsShift) {
  // Returns 0 when no key in the current keymap produces sym.
  const KeyCode code = XKeysymToKeycode(display_, sym);
  *needsShift =
      code && XkbKeycodeToKeysym(display_, code, 0, 0) != sym && XkbKeycodeToKeysym(display_, code, 0, 1) == sym;
  return code;
}

bool XSession::KeySym(unsigned long sym, bool shift) {
  bool needsShift = false;
  const unsigned code = KeyCodeOf(sym, &needsShift);
  if (!code) return false;
  const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
  // When the caller already holds shift (Key with a shift modifier), no second press or early
  // release is sent, so the caller's shift stays down across the key.
  const bool pressShift = needsShift && !shift;
  if (pressShift) XTestFakeKeyEvent(display_, shiftCode, True, 0);
  // The faked events are only buffered by Xlib; Flush or a later round trip sends them.
  XTestFakeKeyEvent(display_, code, True, 0);
  XTestFakeKeyEvent(display_, code, False, 0);
  if (pressShift) XTestFakeKeyEvent(display_, shiftCode, False, 0);
  return true;
}

void XSession::Modifier(const std::string& name, bool down) {
  unsigned long sym = 0;
  if (name == "ctrl") sym = XK_Control_L;
  if (name == "shift") sym = XK_Shift_L;
  if (name == "alt") sym = XK_Alt_L;
  // Names other than ctrl, shift and alt are ignored and send no event.
  if (!sym) return;
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down, 0);
}

bool XSession::Key(const std::string& keys) {
  std::vector<std::string> parts;
  std::stringstream in(keys);
  // "ctrl+shift+F4" splits into ctrl, shift and F4; the last part names the key, the rest are
  // modifiers.
  for (std::string part; std::getline(in, part, '+');) parts.push_back(part);
  if (parts.empty()) return false;
  const unsigned long sym = XStringToKeysym(parts.back().c_str());
  // An unknown key name returns before any modifier is pressed.
  if (sym == NoSymbol) return false;
  parts.pop_back();
  bool shift = false;
  for (const std::string& m : parts) {
    Modifier(m, true);
    shift = shift || m == "shift";
  }
  const bool known = KeySym(sym, shift);
  // Modifiers are released in reverse order even when KeySym found no keycode, so none stays held
  // down.
  for (auto m = parts.rbegin(); m != parts.rend(); ++m) Modifier(*m, false);
  return known;
}

void XSession::Type(const std::string& text) {
  for (const unsigned char c : text) {
    // Only printable ASCII is typed, since those byte values equal their keysyms; tabs, newlines
    // and UTF-8 bytes are dropped without notice.
    if (c >= 0x20 && c < 0x7f) KeySym(c, false);
  }
}

// Screen -1 means the current screen; x and y are absolute coordinates on it.
void XSession::MoveTo(int x, int y) { XTestFakeMotionEvent(display_, -1, x, y, 0); }

void XSession::Button(unsigned button, bool down) { XTestFakeButtonEvent(display_, button, down, 0); }

void XSession::Focus(Window window) {
  XRaiseWindow(display_, window);
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
}

void XSession::Close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(delete_);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, XSendEvent delivers to the client that created the window, which is
  // where WM_PROTOCOLS messages are handled.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

bool XSession::Ping(Window window, int timeoutMs) {
  // Serials start at 1001 and grow with each ping, so a late reply to an earlier ping cannot match
  // this one.
  const unsigned long serial = ++pingSerial_ + 1000;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping_);
  event.xclient.data.l[1] = static_cast<long>(serial);
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Every queued event is consumed; any that is not the matching reply is dropped.
    while (XPending(display_)) {
      XEvent answer;
      XNextEvent(display_, &answer);
      // A reply is recognised by protocol atom and serial only; the window it names is not
      // compared.
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols_ &&
          static_cast<Atom>(answer.xclient.data.l[0]) == ping_ &&
          static_cast<unsigned long>(answer.xclient.data.l[1]) == serial) {
        return true;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    // Waits for input on the connection for at most 100 ms at a time, then rechecks the deadline;
    // a timeout of 0 or less returns false after a single drain of the queue.
    poll(&fd, 1, static_cast<int>(std::min<long>(left, 100)));
  }
}

// XSync waits until the server has processed every buffered request, faked input included.
void XSession::Flush() { XSync(display_, False); }
