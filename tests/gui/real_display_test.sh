#!/usr/bin/env bash
# The real program on a real X display: starts Xvfb on a free display of its own, runs zeph
# there (xcb) on a data file and drives it as a user would, with keys: the Setup menu, the
# first variable of the Pseudocolor pop-up, Run (Ctrl+R), File > Write log, File > Exit. It
# checks that the caption names the file, that an image window appeared on the screen, that
# ZEPH.LOG holds the open line and that the program ends cleanly. Before the log is written it
# opens the Play Panel (Ctrl+P), chooses MONTH to name the records and steps through the 12
# records with the scroll bar's right arrow, Run at each: the record label must change at
# every step, every Run must open one more image window, and the arrow stops at the 12th.
# Then it closes every window, runs once more and Shift+clicks an ocean cell of the image: a
# plot window of the cell's 12 months must show, and the log must say so.
#
# With a second file GLOBE.hvx (latitude and longitude as its second and third variables) a
# second run draws its first variable as a Globe Bilinear map with coastlines and fiducial
# lines at 800x800, stops the drawing with the space bar (queued right behind Ctrl+R: the map
# takes well under a second), writes the log, which must say so, saves the image window
# through File > Save as (typing the name into the file dialog) and checks the file with
# ImageMagick's identify: an 8-bit palette BMP of 256 colours, the window's size.
#
# A third run turns a Globe Warp map of GLOBE.hvx with the mouse: a right-button drag
# (xdotool mousedown/mousemove/mouseup) must change the map and the status bar's view text,
# a right click opens the context menu whose "Use this view" the log must name, the wheel
# zooms the globe, and an as-is image of the same file zoomed with Ctrl+wheel must move under
# a middle-button drag.
#
# usage: real_display_test.sh ZEPH DATA.hvx [GLOBE.hvx]
# Exit status 0 passed, 1 failed, 77 skipped (no X server can be started here). Every wait has
# a time limit; Xvfb and zeph are ended when it ends. zeph runs from a copy in a temporary
# folder with its own HOME, ZEPH_INI and user name, so no setting or file of the user's is
# touched. With ZEPH_SCREENSHOTS=FOLDER the screenshots it takes are kept there.
set -u

zeph=$1
data=$2
globe=${3:-}
shots=${ZEPH_SCREENSHOTS:-}

skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool import compare identify convert; do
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
  for f in "$work"/zeph.err "$work"/xvfb*.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; cat "$f"; }
  done
  exit 1
}

source "$(dirname "$0")/xvfb_lib.sh"
# The X server, on a display number of its own.
start_xvfb 1280x1024x24 || skip "Xvfb did not start: $(cat "$work"/xvfb*.err 2>/dev/null | head -c 300)"
export DISPLAY=$xvfb_display
wait_until 5 xdotool getdisplaygeometry >/dev/null 2>&1 || skip "no X server answers on $DISPLAY"

# The program from a copy of its own: ZEPH.LOG is written beside the executable.
mkdir -p "$work/bin" "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$zeph" "$work/bin/zeph"
[ -f "$(dirname "$zeph")/COASTLINE.BIN" ] && cp "$(dirname "$zeph")/COASTLINE.BIN" "$work/bin/"

# start_zeph FILE [OPTION...]: zeph on FILE, its main window found and focused.
start_zeph() {
  opened=$1
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    TMPDIR="$work" ZEPH_INI="$work/ZEPH.INI" USER="zeph-display-test-$$" LOGNAME= \
    QT_QPA_PLATFORM=xcb "$work/bin/zeph" "$@" >"$work/zeph.out" 2>"$work/zeph.err" &
  zeph_pid=$!
  wait_until 15 frame_shown || fail "no window captioned 'ZEPH: ...$(basename "$opened")'"
  frame=$(frame_window)
  timeout 5 xdotool windowfocus --sync "$frame" || fail "the main window does not take the focus"
  sleep 0.5
}
frame_window() { xdotool search --name "^ZEPH: .*$(basename "$opened")\$" 2>/dev/null | head -n 1; }
frame_shown() { [ -n "$(frame_window)" ]; }

# exit_zeph: File > Exit, and zeph must end cleanly.
exit_zeph() {
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key x
  wait_until 10 bash -c "! kill -0 $zeph_pid 2>/dev/null" || fail "File > Exit did not end zeph"
  wait "$zeph_pid"
  local status=$?
  zeph_pid=
  [ "$status" -eq 0 ] || fail "zeph ended with status $status"
  if grep -q "Ambiguous shortcut" "$work/zeph.err"; then fail "ambiguous keys"; fi
}

start_zeph "$data"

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

# ---- The play panel: the 12 records, each Run, the record label following ----------------
# Ctrl+P shows the panel at the top left of the screen, over the frame. The panel is moved to
# the bottom of the screen and the frame fitted above it, as a user would arrange them, so
# that every image window Run opens is in sight: the image area places a new window on top.
# The panel's controls are found at fixed places from its top left corner: without a window
# manager it keeps the size its layout asks for, the same on every run.
xdotool key --clearmodifiers ctrl+p
panel_window() { xdotool search --name '^Play Panel$' 2>/dev/null | head -n 1; }
wait_until 5 bash -c '[ -n "$(xdotool search --name "^Play Panel\$" 2>/dev/null)" ]' ||
  fail "Ctrl+P showed no Play Panel"
panel=$(panel_window)
eval "$(xdotool getwindowgeometry --shell "$panel" | grep -E '^(WIDTH|HEIGHT)=')"
panel_width=$WIDTH
panel_height=$HEIGHT
[ "$panel_width" -ge 400 ] && [ "$panel_height" -ge 250 ] ||
  fail "the Play Panel is ${panel_width}x${panel_height}"
screen_height=$(xdotool getdisplaygeometry | awk '{ print $2 }')
panel_top=$((screen_height - panel_height))
timeout 5 xdotool windowmove --sync "$panel" 0 "$panel_top" || fail "the Play Panel did not move"
screen_width=$(xdotool getdisplaygeometry | awk '{ print $1 }')
timeout 5 xdotool windowmove --sync "$frame" 0 0 || fail "the main window did not move"
timeout 5 xdotool windowsize --sync "$frame" "$screen_width" "$panel_top" ||
  fail "the main window did not take its new size"
timeout 5 xdotool windowfocus --sync "$panel" || fail "the Play Panel does not take the focus"
sleep 0.5
# panel_click X Y: a click at X,Y from the panel's top left corner.
# (No --sync: xdotool waits for the pointer to move, forever when it is there already.)
panel_click() {
  timeout 5 xdotool mousemove "$1" $((panel_top + $2)) || fail "the pointer did not move"
  sleep 0.1
  timeout 5 xdotool click 1 || fail "no click"
}
# The regions compared: the record label right of the "Select record using:" box, the box
# itself, and the screen above the panel, where the frame shows its image windows.
label_region="200x22+292+$((panel_top + 221))"
box_region="150x22+137+$((panel_top + 221))"
images_region="${screen_width}x${panel_top}+0+0"
# differing_in GEOMETRY A B: the number of pixels of the region that differ between two shots.
differing_in() {
  compare -metric AE "$work/$2.png[$1]" "$work/$3.png[$1]" null: 2>&1 | awk '{ printf "%d", $1 }'
}
shot records-none
keep records-none

# "Select record using:" MONTH: a click opens the box's list, M finds MONTH (the only name
# starting with it), Return chooses it.
panel_click 210 231
sleep 0.5
xdotool key M
sleep 0.3
xdotool key Return
month_chosen() {
  shot records-month
  [ "$(differing_in "$box_region" records-none records-month)" -gt 100 ]
}
wait_until 5 month_chosen || { keep records-month; fail "the record label box did not take MONTH"; }
keep records-month
timeout 5 xdotool windowfocus --sync "$panel" || fail "the Play Panel does not take the focus"

# Each record: the scroll bar's right arrow moves it on (the first is shown as it is), the
# label beside the box must change to the next month, and Run (Ctrl+R, from the panel) must
# open one more image window above the panel. What the label says is only on the screen:
# the month numbers 1 to 12 of MONTH are 12 different label pictures, each compared with the
# one before; the image windows carry "Observation: N" in their annotation.
previous=records-month
for record in $(seq 1 12); do
  step=$(printf 'record-%02d' "$record")
  if [ "$record" -gt 1 ]; then
    panel_click $((panel_width - 20)) 255
    label_moved() {
      shot "$step-label"
      [ "$(differing_in "$label_region" "$previous" "$step-label")" -gt 10 ]
    }
    wait_until 5 label_moved || { keep "$step-label"; fail "record $record: the record label did not change"; }
    previous=$step-label
  fi
  xdotool key --clearmodifiers ctrl+r
  image_opened() {
    shot "$step"
    [ "$(differing_in "$images_region" "$previous" "$step")" -gt 2000 ]
  }
  wait_until 15 image_opened || { keep "$step"; fail "record $record: Run opened no image window"; }
  # The label stays what it was when Run was chosen.
  [ "$(differing_in "$label_region" "$previous" "$step")" -eq 0 ] ||
    { keep "$step"; fail "record $record: Run changed the record label"; }
  keep "$step"
  previous=$step
done
if xdotool search --name '^ZEPH (Error|Warning|Status)$' >/dev/null 2>&1; then
  fail "Run from the play panel showed a message box"
fi
# The label of record 1 ("1") and of record 12 ("12") differ; and the arrow has nothing past
# the 12th record: a further click leaves the label as it is.
[ "$(differing_in "$label_region" records-month record-12)" -gt 10 ] ||
  fail "the label of record 12 looks like that of record 1"
panel_click $((panel_width - 20)) 255
sleep 0.7
shot records-end
[ "$(differing_in "$label_region" record-12 records-end)" -eq 0 ] ||
  { keep records-end; fail "the record scroll bar went past the 12th record"; }
timeout 5 xdotool windowfocus --sync "$frame" || fail "the main window does not take the focus"
sleep 0.3

# ---- A plot: Shift+click on an ocean cell of the image ----------------------------------
# Window > Close All, then Run once more: one image window at the top left of the empty client
# area, found as the box where the screen changed. In it the image is the run of about 180
# coloured pixels (the legend bar beside it is 64): found on the lowest row of the box that
# has one, it is the image's last row, and the Shift+click goes 44 rows up (near the equator)
# and 90 columns in (the central Pacific). The plot window must show up, and the log must
# name a plot of 12 records with 12 values.
xdotool key --clearmodifiers alt+w
sleep 0.5
xdotool key l
sleep 0.7
shot plot-before
xdotool key --clearmodifiers ctrl+r
plot_image_shown() {
  shot plot-image
  [ "$(differing_in "$images_region" plot-before plot-image)" -gt 2000 ]
}
wait_until 15 plot_image_shown || { keep plot-image; fail "Run after Close All showed no image"; }
keep plot-image
read -r box_w box_h box_x box_y <<<"$(convert "$work/plot-before.png" "$work/plot-image.png" \
  -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null |
  tr 'x+' '  ')"
[ -n "${box_y:-}" ] && [ "$box_w" -gt 180 ] || fail "no image window found on the screen"
# image_run Y: the left edge of a run of 170 to 190 non-white pixels in row Y of the box.
image_run() {
  convert "$work/plot-image.png" -crop "${box_w}x1+${box_x}+$1" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' 'NR > 1 {
        white = index($0, "#FFFFFF") > 0
        if (!white) { if (run == 0) start = $1; run++ }
        else { if (run >= 170 && run <= 190) { print start; exit } run = 0 }
      }
      END { if (run >= 170 && run <= 190) print start }' | head -n 1
}
image_x=
for y in $(seq $((box_y + box_h - 1)) -1 $((box_y + box_h / 3))); do
  image_x=$(image_run "$y")
  if [ -n "$image_x" ]; then image_y=$y; break; fi
done
[ -n "$image_x" ] || { keep plot-image; fail "no image of 180 pixels in the image window"; }
timeout 5 xdotool mousemove $((box_x + image_x + 90)) $((image_y - 44)) || fail "the pointer did not move"
sleep 0.2
xdotool keydown shift click 1 keyup shift
plot_shown() {
  shot plot-shown
  [ "$(differing_in "$images_region" plot-image plot-shown)" -gt 5000 ]
}
wait_until 10 plot_shown || { keep plot-shown; fail "Shift+click showed no plot window"; }
keep plot-shown
if xdotool search --name '^ZEPH (Error|Warning|Status)$' >/dev/null 2>&1; then
  fail "Shift+click showed a message box"
fi

# File > Write log: ZEPH.LOG beside the program holds the open line.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key w
wait_until 10 test -s "$work/bin/ZEPH.LOG" || fail "File > Write log wrote no ZEPH.LOG"
grep -qF "Load HVX: $data - successful" "$work/bin/ZEPH.LOG" ||
  fail "ZEPH.LOG lacks the open line: $(cat "$work/bin/ZEPH.LOG")"
grep -qE "^Plot SST at row [0-9]+, column [0-9]+: 12 records, 12 values" "$work/bin/ZEPH.LOG" ||
  fail "ZEPH.LOG names no plot of 12 values: $(grep '^Plot' "$work/bin/ZEPH.LOG")"
grep -q $'\r$' "$work/bin/ZEPH.LOG" || fail "ZEPH.LOG lines do not end with CR LF"

# File > Exit ends the program.
exit_zeph
echo "PASS: zeph on $DISPLAY opened $(basename "$data"), showed an image and logged the open"
[ -n "$globe" ] || exit 0

# ---- A Globe map stopped with the space bar, saved as a bitmap --------------------------
rm -f "$work/bin/ZEPH.LOG"
start_zeph "$globe"
shot globe-before
keep globe-before
# setup_item DOWNS [KEYS...]: Alt+S, DOWNS times Down, then the keys, each menu given time.
setup_item() {
  local downs=$1
  shift
  xdotool key --clearmodifiers alt+s
  sleep 0.5
  for _ in $(seq "$downs"); do xdotool key Down; done
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.4
  done
  sleep 0.3
}
setup_item 2 Right Down Down Down Down Return  # Rendering Style > Globe Bilinear
setup_item 0 Right Down Return                 # Pseudocolor > the first variable
setup_item 3 Right Down Down Return            # Latitude > the second
setup_item 4 Right Down Down Down Return       # Longitude > the third
setup_item 6 Right Return                      # View parameters > Coastlines
setup_item 6 Right Down Return                 # View parameters > Fiducial lines
setup_item 8 Return                            # Map size...
shot map-size
keep map-size
wait_until 5 bash -c '[ -n "$(xdotool search --name "^Edit Image Size\$" 2>/dev/null)" ]' ||
  fail "Setup > Map size opened no dialog"
# The largest map, so that drawing it outlasts the space bar queued behind Ctrl+R.
xdotool key ctrl+a
xdotool type 800
xdotool key Tab ctrl+a
xdotool type 800
xdotool key Return
wait_until 5 bash -c '[ -z "$(xdotool search --name "^Edit Image Size\$" 2>/dev/null)" ]' ||
  fail "the map size dialog did not close"
# No window manager hands the focus back when a dialog closes.
timeout 5 xdotool windowfocus --sync "$frame" || fail "the main window does not take the focus"
sleep 0.3

# Run, and the space bar pressed and released while the map is drawn.
xdotool key --clearmodifiers ctrl+r space
globe_shown() {
  shot globe-after
  [ "$(differing globe-before globe-after)" -gt 5000 ]
}
wait_until 15 globe_shown || { keep globe-after; fail "Run showed no Globe image window"; }
keep globe-after
if xdotool search --name '^ZEPH (Error|Warning|Status)$' >/dev/null 2>&1; then
  fail "Run of the Globe map showed a message box"
fi
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key w
wait_until 10 test -s "$work/bin/ZEPH.LOG" || fail "File > Write log wrote no ZEPH.LOG"
grep -q "Drawing canceled by user" "$work/bin/ZEPH.LOG" ||
  fail "the space bar did not stop the drawing: $(cat "$work/bin/ZEPH.LOG")"

# File > Save as: the name typed into the file dialog's name field.
saved="$work/globe.bmp"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key a
wait_until 10 bash -c '[ -n "$(xdotool search --name "^Save As Bitmap\$" 2>/dev/null)" ]' ||
  fail "File > Save as opened no file dialog"
sleep 0.5
xdotool type --delay 5 "$saved"
xdotool key Return
wait_until 10 test -s "$saved" || fail "Save as wrote no $saved"
wait_until 5 bash -c '[ -n "$(xdotool search --name "^ZEPH\$" 2>/dev/null)" ]' ||
  fail "Save as did not say that the image was saved"
xdotool key Return
sleep 0.3
timeout 5 xdotool windowfocus --sync "$frame" || fail "the main window does not take the focus"
read -r width height depth class <<<"$(identify -format '%w %h %z %r\n' "$saved" 2>/dev/null | head -n 1)"
described=$(identify "$saved" 2>/dev/null)
[ "$depth" = 8 ] && [[ "$class" == PseudoClass* ]] && [[ "$described" == *" 256c "* ]] ||
  fail "the saved image is no 8-bit palette image of 256 colours: $described"
# The window's client area: the 800x800 map with the legend beside and the annotation above,
# the window held within the workspace (scroll bars for the rest).
[ "$width" -ge 860 ] && [ "$width" -le 1280 ] && [ "$height" -ge 600 ] && [ "$height" -le 1024 ] ||
  fail "the saved image is ${width}x${height}, not the window of an 800x800 map"

exit_zeph
echo "PASS: a Globe map of $(basename "$globe") stopped by the space bar and saved as ${width}x${height} 8-bit BMP"

# ---- A Globe map turned and zoomed with the mouse; an as-is image zoomed and panned --------
rm -f "$work/bin/ZEPH.LOG"
start_zeph "$globe"
shot live-before
setup_item 2 Right Down Down Return  # Rendering Style > Globe Warp
setup_item 0 Right Down Return       # Pseudocolor > the first variable
setup_item 3 Right Down Down Return  # Latitude > the second
setup_item 4 Right Down Down Down Return  # Longitude > the third
setup_item 6 Right Return            # View parameters > Coastlines
xdotool key --clearmodifiers ctrl+r
live_shown() {
  shot live-run
  [ "$(differing live-before live-run)" -gt 5000 ]
}
wait_until 15 live_shown || { keep live-run; fail "Run showed no Globe image window"; }
sleep 0.5
shot live-run
keep live-run
# Where the map lies: the image window is what Run changed on the screen; the 340x340 map
# ends 2c to the left of its content's right edge and c above its bottom (c: a character's
# width, about 7 pixels), so its centre is about 190 and 185 pixels in from there.
# The frame's place on the screen; new_window_box A B: width, height, left and top of what
# changed between two screenshots above the frame's status bar (a new image window).
eval "$(xdotool getwindowgeometry --shell "$frame" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
frame_x=$X frame_y=$Y frame_width=$WIDTH frame_height=$HEIGHT
new_window_box() {
  local area="${frame_width}x$((frame_height - 30))+${frame_x}+${frame_y}"
  compare "$work/$1.png[$area]" "$work/$2.png[$area]" -compose src -highlight-color white \
    -lowlight-color black miff:- 2>/dev/null |
    convert - +repage -trim -format "%w %h %[fx:page.x+$frame_x] %[fx:page.y+$frame_y]" info: 2>/dev/null
}
read -r bw bh bx by <<<"$(new_window_box live-before live-run)"
[ -n "${bw:-}" ] || fail "the image window's place could not be found"
cx=$((bx + bw - 190))
cy=$((by + bh - 185))
# The right end of the frame's status bar, where the view of the active window is named.
status_region="400x24+$((frame_x + frame_width - 400))+$((frame_y + frame_height - 24))"
# mouse_drag BUTTON X0 Y0 X1 Y1: press, four moves on the way, release.
mouse_drag() {
  local b=$1 x0=$2 y0=$3 x1=$4 y1=$5
  timeout 5 xdotool mousemove "$x0" "$y0" || fail "the pointer did not move"
  sleep 0.2
  xdotool mousedown "$b"
  for i in 1 2 3 4; do
    sleep 0.1
    xdotool mousemove $((x0 + (x1 - x0) * i / 4)) $((y0 + (y1 - y0) * i / 4))
  done
  sleep 0.2
  xdotool mouseup "$b"
}
mouse_drag 3 "$cx" "$cy" $((cx + 80)) $((cy - 50))
turned() {
  shot live-turned
  [ "$(differing live-run live-turned)" -gt 3000 ]
}
wait_until 10 turned || { keep live-turned; fail "a right-button drag did not turn the map"; }
sleep 1
shot live-turned
keep live-turned
[ "$(differing_in "$status_region" live-run live-turned)" -gt 30 ] ||
  fail "the status bar does not name the turned view"
# The wheel over the globe zooms it.
timeout 5 xdotool mousemove $((cx + 80)) $((cy - 50)) || fail "the pointer did not move"
xdotool click 4 click 4 click 4
zoomed() {
  shot live-zoomed
  [ "$(differing live-turned live-zoomed)" -gt 3000 ]
}
wait_until 10 zoomed || { keep live-zoomed; fail "the wheel did not zoom the globe"; }
sleep 1
shot live-zoomed
keep live-zoomed
# A right click without a move: the context menu, whose first item is "Use this view".
xdotool click 3
sleep 0.7
shot live-menu
keep live-menu
xdotool key Down Return
sleep 0.5
timeout 5 xdotool windowfocus --sync "$frame" || fail "the main window does not take the focus"

# An as-is image of the same file: Ctrl+wheel zooms it, the middle button drags it along.
setup_item 2 Right Return  # Rendering Style > As is in file
shot asis-before
xdotool key --clearmodifiers ctrl+r
asis_shown() {
  shot asis-run
  [ "$(differing asis-before asis-run)" -gt 2000 ]
}
wait_until 15 asis_shown || { keep asis-run; fail "Run showed no as-is image window"; }
sleep 0.5
shot asis-run
keep asis-run
read -r aw ah ax ay <<<"$(new_window_box asis-before asis-run)"
[ -n "${aw:-}" ] || fail "the as-is window's place could not be found"
# The image (360x180 at magnification 1) ends 2c left of the content's right edge.
px=$((ax + aw - 30))
py=$((ay + ah - 40))
timeout 5 xdotool mousemove "$px" "$py" || fail "the pointer did not move"
xdotool keydown ctrl click 4 click 4 click 4 keyup ctrl
asis_zoomed() {
  shot asis-zoomed
  [ "$(differing asis-run asis-zoomed)" -gt 3000 ]
}
wait_until 10 asis_zoomed || { keep asis-zoomed; fail "Ctrl+wheel did not zoom the as-is image"; }
sleep 0.5
shot asis-zoomed
keep asis-zoomed
mouse_drag 2 "$px" "$py" $((px - 60)) $((py - 40))
panned() {
  shot asis-panned
  [ "$(differing asis-zoomed asis-panned)" -gt 3000 ]
}
wait_until 10 panned || { keep asis-panned; fail "a middle-button drag did not pan the image"; }
keep asis-panned

xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key w
wait_until 10 test -s "$work/bin/ZEPH.LOG" || fail "File > Write log wrote no ZEPH.LOG"
grep -q "Use this view: centre " "$work/bin/ZEPH.LOG" ||
  fail "the log does not name the view taken: $(cat "$work/bin/ZEPH.LOG")"
exit_zeph
echo "PASS: a Globe map of $(basename "$globe") turned and zoomed with the mouse, its view taken; an as-is image zoomed and panned"

# ---- Images from the command line --------------------------------------------------------
# --style is zeph's, not the toolkit's widget style: the same file and variable shown as
# stored and then on the globe must give two different first images (the settings kept from
# the runs above would otherwise decide both).
start_zeph "$data" --var SST --style asis
sleep 3
shot cl-asis
keep cl-asis
exit_zeph
start_zeph "$data" --var SST --style warp --lat LAT --lon LON
globe_at_start() {
  shot cl-warp
  [ "$(differing cl-asis cl-warp)" -gt 20000 ]
}
wait_until 15 globe_at_start || { keep cl-warp; fail "--style asis and --style warp showed the same image"; }
keep cl-warp
exit_zeph
echo "PASS: zeph $(basename "$data") --var SST --style asis, then --style warp --lat LAT --lon LON"
