# shellcheck shell=bash
# A virtual X server (Xvfb) with the demo in a window on it, for the scripts that drive the demo
# as a person would: the window tests (tests/program/window_test.sh) and scripts/cpu.sh.
# Sourced by a bash script running with set -euo pipefail:
#
#   . tests/support/xvfb.sh            makes the work folder $vorn_work and sets the traps
#   vorn_xvfb_start 1024x1024x24       Xvfb on the first free display; exports DISPLAY
#   vorn_demo_start 120 DEMO ARGS...   runs DEMO in the background under a limit of 120 s of
#                                      CPU time, output in $vorn_work/out and $vorn_work/err;
#                                      its process id in $vorn_demopid
#   vorn_await 10 CHECK ARGS...        runs CHECK until it succeeds: status 0, or 1 once 10 s
#                                      have passed (CHECK runs at least once)
#   vorn_demo_await_end 3              waits up to 3 s for the demo to end: status 0 and the
#                                      demo's own status in $vorn_ended, or 1 with the demo
#                                      killed
#   vorn_demo_stop, vorn_xvfb_stop     end the demo (killed, and waited for) or the X server
#
# Whatever ends the script (its end, a failure under set -e, an interrupt, a terminate or
# hang-up signal), the clean-up ends the demo for certain and waits until it is gone, then
# stops the X server, then removes the work folder. The CPU-time limit ends a demo that spins
# should the script itself be killed before its clean-up can run. The script keeps EXIT, INT,
# TERM and HUP to this file; it may trap other signals.

vorn_work=$(mktemp -d)
vorn_xvfbpid=""
vorn_demopid=""
vorn_ended=""

vorn_demo_stop() {
  if [ -n "$vorn_demopid" ]; then
    kill -KILL "$vorn_demopid" 2>/dev/null || true
    wait "$vorn_demopid" 2>/dev/null || true
    vorn_demopid=""
  fi
  return 0
}

vorn_xvfb_stop() {
  if [ -n "$vorn_xvfbpid" ]; then
    kill "$vorn_xvfbpid" 2>/dev/null || true
    wait "$vorn_xvfbpid" 2>/dev/null || true
    vorn_xvfbpid=""
  fi
  return 0
}

# The demo goes first and for good, then the X server. Every step runs even when one before it
# fails (no errexit here: a failed kill or the killed demo's status would end the clean-up).
vorn_xvfb_cleanup() {
  set +e
  vorn_demo_stop
  vorn_xvfb_stop
  rm -rf "$vorn_work"
  return 0
}
trap vorn_xvfb_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Starts Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH) on the first free display number,
# waits up to 10 s for it to say which, and exports DISPLAY. Fails with a line saying why.
vorn_xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$vorn_work/display" 2>"$vorn_work/xvfb.log" &
  vorn_xvfbpid=$!
  vorn_await 10 test -s "$vorn_work/display" || {
    echo "Xvfb did not start: $(cat "$vorn_work/xvfb.log")" >&2
    return 1
  }
  DISPLAY=":$(head -n1 "$vorn_work/display")"
  export DISPLAY
}

# Starts COMMAND... in the background under a CPU-time LIMIT in seconds (far above what it
# needs), standard output and error in the work folder.
vorn_demo_start() {
  local limit=$1
  shift
  (
    ulimit -t "$limit"
    exec "$@" >"$vorn_work/out" 2>"$vorn_work/err"
  ) &
  vorn_demopid=$!
}

# Microseconds of the wall clock (from date where the shell is older than bash 5).
vorn_now() {
  if [ -n "${EPOCHREALTIME:-}" ]; then
    echo "${EPOCHREALTIME//[.,]/}"
  else
    date +%s%6N
  fi
}

# Runs CHECK ARGS... every 50 ms until it succeeds (status 0) or LIMIT seconds have passed
# (status 1). CHECK runs once more at the deadline, so a slow machine that delays the loop
# still gets its last look.
vorn_await() {
  local limit=$1 deadline
  shift
  deadline=$(($(vorn_now) + limit * 1000000))
  while [ "$(vorn_now)" -lt "$deadline" ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  if "$@"; then return 0; fi
  return 1
}

vorn_demo_gone() {
  ! kill -0 "$vorn_demopid" 2>/dev/null
}

# Waits up to LIMIT seconds for the demo to end. Sets vorn_ended to its status and prints how
# long it took; at the deadline kills it and returns 1.
vorn_demo_await_end() {
  local limit=$1 start
  start=$(vorn_now)
  if ! vorn_await "$limit" vorn_demo_gone; then
    vorn_demo_stop
    return 1
  fi
  vorn_ended=0
  wait "$vorn_demopid" || vorn_ended=$?
  vorn_demopid=""
  echo "ended with status $vorn_ended after about $((($(vorn_now) - start) / 1000)) ms"
}
