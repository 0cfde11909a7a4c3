# Shell helpers of the tests that run zeph on X displays of their own; sourced, with $work set
# to the test's temporary folder.

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; false on timeout.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# start_xvfb FIRST SIZE: an X server of SIZE (WxHxDEPTH) on the first free display number from
# FIRST on, its errors in $work/xvfbN.err; sets xvfb_display and xvfb_pid. False when none of
# 30 numbers gave one.
start_xvfb() {
  local n pid
  for n in $(seq "$1" $(($1 + 30))); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$2" -nolisten tcp 2>"$work/xvfb$n.err" &
    pid=$!
    if wait_until 10 bash -c "[ -S /tmp/.X11-unix/X$n ] || ! kill -0 $pid 2>/dev/null" &&
      kill -0 "$pid" 2>/dev/null; then
      xvfb_display=":$n"
      xvfb_pid=$pid
      return 0
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 1
}
