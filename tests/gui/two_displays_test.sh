#!/usr/bin/env bash
# One running zeph per session and display, on real X displays: two Xvfb servers of their own,
# one user and one session folder ($XDG_RUNTIME_DIR). zeph starts on the first display; a second
# zeph on the second display must show its main window without asking anything; a third on the
# first display must ask "ZEPH session is already running ..." there, and Escape (No) must end
# it with status 0 while the first goes on.
#
# usage: two_displays_test.sh ZEPH DATA.hvx
# Exit status 0 passed, 1 failed, 77 skipped (no X server can be started here). Every zeph runs
# from a copy in a temporary folder with its own HOME, ZEPH_INI, runtime folder and user name.
set -u

zeph=$1
data=$2

skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$zeph" ] || { echo "FAIL: no program $zeph"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zeph-two-displays-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; cat "$f"; }
  done
  exit 1
}

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb 1024x768x24 || skip "Xvfb did not start"
display_a=$xvfb_display
pids+=("$xvfb_pid")
start_xvfb 1024x768x24 || skip "a second Xvfb did not start"
display_b=$xvfb_display
pids+=("$xvfb_pid")
for d in "$display_a" "$display_b"; do
  DISPLAY=$d wait_until 5 xdotool getdisplaygeometry >/dev/null 2>&1 || skip "no X server answers on $d"
done

mkdir -p "$work/bin" "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$zeph" "$work/bin/zeph"

# start_zeph NAME DISPLAY: a zeph on DISPLAY, its pid in zeph_pid; stderr in NAME.err.
start_zeph() {
  DISPLAY=$2 HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work" ZEPH_INI="$work/ZEPH.INI" \
    USER="zeph-two-displays-$$" LOGNAME= QT_QPA_PLATFORM=xcb \
    "$work/bin/zeph" "$data" >"$work/$1.out" 2>"$work/$1.err" &
  zeph_pid=$!
  pids+=("$zeph_pid")
}
# on DISPLAY PATTERN: whether a window whose caption matches PATTERN is on DISPLAY.
on() { [ -n "$(DISPLAY=$1 xdotool search --name "$2" 2>/dev/null)" ]; }
frame_on() { on "$1" "^ZEPH: .*$(basename "$data")\$"; }
asked_on() { on "$1" '^ZEPH Warning$'; }

start_zeph first "$display_a"
first_pid=$zeph_pid
wait_until 15 frame_on "$display_a" || fail "the first zeph showed no main window on $display_a"

# Another display of the same session: no question, a main window of its own.
start_zeph second "$display_b"
second_pid=$zeph_pid
wait_until 15 frame_on "$display_b" || {
  asked_on "$display_b" && fail "zeph on $display_b was asked about the one on $display_a"
  fail "the zeph on $display_b showed no main window"
}
asked_on "$display_b" && fail "zeph on $display_b was asked about the one on $display_a"
kill -0 "$second_pid" 2>/dev/null || fail "the zeph on $display_b ended"

# The same display again: the question, and No (Escape) ends the later start.
start_zeph third "$display_a"
third_pid=$zeph_pid
wait_until 15 asked_on "$display_a" || fail "a second zeph on $display_a was not asked"
box=$(DISPLAY=$display_a xdotool search --name '^ZEPH Warning$' | head -n 1)
DISPLAY=$display_a timeout 5 xdotool windowfocus --sync "$box" || fail "the question takes no focus"
DISPLAY=$display_a xdotool key Escape
wait_until 10 bash -c "! kill -0 $third_pid 2>/dev/null" || fail "No did not end the later zeph"
wait "$third_pid"
status=$?
[ "$status" -eq 0 ] || fail "the later zeph answered No ended with status $status"
kill -0 "$first_pid" 2>/dev/null || fail "the first zeph ended"
kill -0 "$second_pid" 2>/dev/null || fail "the zeph on $display_b ended"
echo "PASS: zeph on $display_a and $display_b both ran unasked; a second start on $display_a asked"
