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

# start_xvfb SIZE: an X server of SIZE (WxHxDEPTH) on a display number it picks itself among
# the free ones (so that tests started together never share one), its errors in
# $work/xvfbN.err; sets xvfb_display and xvfb_pid. False when it did not start.
start_xvfb() {
  local number_file pid n
  number_file=$(mktemp "$work/xvfb-display-XXXXXX")
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$number_file" 2>"$number_file.err" &
  pid=$!
  if wait_until 10 bash -c "[ -s '$number_file' ] || ! kill -0 $pid 2>/dev/null" && [ -s "$number_file" ]; then
    n=$(tr -dc 0-9 <"$number_file")
    mv "$number_file.err" "$work/xvfb$n.err"
    xvfb_display=":$n"
    xvfb_pid=$pid
    return 0
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 1
}
