#!/usr/bin/env bash
# Runs zeph_monkey on an Xvfb display of its own (a free display number it picks itself):
# SECONDS of random input with SEED, zeph opening the files of the pool.
#
# usage: run_monkey.sh ZEPH_MONKEY ZEPH SECONDS SEED [FILE-OR-FOLDER...]
# Exit status 0 passed, 1 failed, 77 skipped (no X server can be started here). The work folder
# (zeph's copy, its error output, the pool) is removed when the run passed and kept otherwise.
set -u

monkey=$1
zeph=$2
seconds=$3
seed=$4
shift 4

skip() { echo "SKIP: $*"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/zeph-monkey-XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

source "$(dirname "$0")/../gui/xvfb_lib.sh"
start_xvfb 1280x1024x24 || skip "Xvfb did not start: $(cat "$work"/xvfb*.err 2>/dev/null | head -c 300)"
display=$xvfb_display

"$monkey" --zeph "$zeph" --display "$display" --work "$work" --seconds "$seconds" \
  --seed "$seed" --suppressions "$(cd "$(dirname "$0")" && pwd)/lsan.supp" "$@"
status=$?
if [ "$status" -eq 0 ]; then
  rm -rf "$work"
else
  echo "the run's files are kept in $work"
fi
exit "$status"
