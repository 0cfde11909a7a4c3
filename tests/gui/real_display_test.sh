#!/usr/bin/env bash
# The real program on a real X display: starts Xvfb on a free display of its own, runs zeph
# there (xcb) on a data file and drives it as a user would, with keys: the Setup menu, the
# first variable of the Pseudocolor pop-up, Run (Ctrl+R), File > Write log, File > Exit. It
# checks that the caption names the file, that an image window appeared on the screen, that
# ZEPH.LOG holds the open line and that the program ends cleanly.
#
# usage: real_display_test.sh ZEPH DATA.hvx
# Exit status 0 passed, 1 failed, 77 skipped (no X server can be started here). Every wait has
# a time limit; Xvfb and zeph are ended when it ends. zeph runs from a copy in a temporary
# folder with its own HOME, ZEPH_INI and user name, so no setting or file of the user's is
# touched. With ZEPH_SCREENSHOTS=FOLDER the screenshots it takes are kept there.
set -u

zeph=$1
data=$2
shots=${ZEPH_SCREENSHOTS:-}

skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$zeph" ] || { echo "FAIL: no program $zeph"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zeph-display-XXXXXX")
xvfb_pid=
zeph_pid=
cleanup() {
  [ -n "$zeph_pid" ] && kill "$zeph_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in zeph.err xvfb.err; do
    [ -s "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }
  done
  exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; false on timeout.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# The X server, on a display number of its own: a free one in a range no desktop uses.
start_xvfb() {
  local n=$1
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && return 1
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.err" &
  xvfb_pid=$!
  if wait_until 10 bash -c "[ -S /tmp/.X11-unix/X$n ] || ! kill -0 $xvfb_pid 2>/dev/null" &&
     kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    return 0
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}
first=$((200 + $$ % 500))
for n in $(seq "$first" $((first + 20))); do
  start_xvfb "$n" && break
done
[ -n "$xvfb_pid" ] || skip "Xvfb did not start: $(head -c 300 "$work/xvfb.err" 2>/dev/null)"
wait_until 5 xdotool getdisplaygeometry >/dev/null 2>&1 || skip "no X server answers on $DISPLAY"

# The program from a copy of its own: ZEPH.LOG is written beside the executable.
mkdir -p "$work/bin" "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$zeph" "$work/bin/zeph"
[ -f "$(dirname "$zeph")/COASTLINE.BIN" ] && cp "$(dirname "$zeph")/COASTLINE.BIN" "$work/bin/"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  TMPDIR="$work" ZEPH_INI="$work/ZEPH.INI" USER="zeph-display-test-$$" LOGNAME= \
  QT_QPA_PLATFORM=xcb "$work/bin/zeph" "$data" >"$work/zeph.out" 2>"$work/zeph.err" &
zeph_pid=$!

frame_window() { xdotool search --name "^ZEPH: .*$(basename "$data")\$" 2>/dev/null | head -n 1; }
frame_shown() { [ -n "$(frame_window)" ]; }
wait_until 15 frame_shown || fail "no window captioned 'ZEPH: ...$(basename "$data")'"
frame=$(frame_window)
timeout 5 xdotool windowfocus --sync "$frame" || fail "the main window does not take the focus"
sleep 0.5

shot() { timeout 10 import -window root "$work/$1.png" || fail "no screenshot"; }
# The number of pixels that differ between two screenshots.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | awk '{ printf "%d", $1 }'; }
keep() { [ -n "$shots" ] && mkdir -p "$shots" && cp "$work/$1.png" "$shots/"; }

shot before
keep before

# Setup: the Pseudocolor pop-up is the first item; its first variable follows "none".
xdotool key --clearmodifiers alt+s
sleep 0.7
shot setup
keep setup
[ "$(differing before setup)" -gt 2000 ] || fail "Alt+S opened no menu"
xdotool key Right
sleep 0.5
shot pseudocolor
keep pseudocolor
xdotool key Down Return
sleep 0.5

# Run: an image window appears in the main window.
xdotool key --clearmodifiers ctrl+r
image_shown() {
  shot after
  [ "$(differing before after)" -gt 5000 ]
}
wait_until 15 image_shown || fail "Run showed no image window"
# ... and not a message box instead.
if xdotool search --name '^ZEPH (Error|Warning|Status)$' >/dev/null 2>&1; then
  fail "Run showed a message box"
fi
keep after

# File > Write log: ZEPH.LOG beside the program holds the open line.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key w
wait_until 10 test -s "$work/bin/ZEPH.LOG" || fail "File > Write log wrote no ZEPH.LOG"
grep -qF "Load HVX: $data - successful" "$work/bin/ZEPH.LOG" ||
  fail "ZEPH.LOG lacks the open line: $(cat "$work/bin/ZEPH.LOG")"
grep -q $'\r$' "$work/bin/ZEPH.LOG" || fail "ZEPH.LOG lines do not end with CR LF"

# File > Exit ends the program.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
wait_until 10 bash -c "! kill -0 $zeph_pid 2>/dev/null" || fail "File > Exit did not end zeph"
wait "$zeph_pid"
status=$?
zeph_pid=
[ "$status" -eq 0 ] || fail "zeph ended with status $status"
if grep -q "Ambiguous shortcut" "$work/zeph.err"; then fail "ambiguous keys"; fi

echo "PASS: zeph on $DISPLAY opened $(basename "$data"), showed an image and logged the open"
