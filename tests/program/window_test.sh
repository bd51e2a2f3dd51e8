#!/usr/bin/env bash
# The demo in a real window on a virtual X server (Xvfb), driven as a person would drive it.
#
#   window_test.sh DEMO PROBE keys       window titled "VORN4019", 256 x 256, showing the console;
#                                        keys 1 and 3 empty the console and bring it back; ESC
#                                        ends the process with status 0 within a second
#   window_test.sh DEMO PROBE close      the window manager's close request ends it with status 0
#   window_test.sh DEMO PROBE silent     without a sound device the console shows all the same
#   window_test.sh DEMO PROBE scaled     SDL's window scaling (3 times, nearest) gives a 768 x 768
#                                        window whose every 3 x 3 block is one colour
#   window_test.sh DEMO PROBE nocard     the sound library opening a device that does not
#                                        exist prints nothing; the console shows all the same
#   window_test.sh DEMO PROBE cpu        10 seconds at 25 frames per second use well under half
#                                        a core (prints the share measured)
#   window_test.sh DEMO PROBE lost       when the X server goes away under it, the demo ends
#                                        within 2 seconds with status 1 and one line saying so
#   window_test.sh DEMO PROBE nodisplay  without any display it says so on one line and exits 1
#                                        ("no DISPLAY set"; "cannot connect to display :N"
#                                        when DISPLAY names a display no server answers on)
#
# Whatever fails, no demo is left behind: a demo that does not end when asked is killed before
# its X server is stopped, the clean-up runs on an interrupt or terminate signal as well, and
# each demo runs under a CPU-time limit that ends it should this script itself be killed.
#
# DEMO is the built demo, PROBE the window_probe helper. Sound goes to SDL's dummy driver (to no
# device at all in the silent test, to a sound card that does not exist in the nocard test).
# Exit status 77 (reported as skipped) when a tool the test needs is not installed.
set -euo pipefail

demo=$1
probe=$2
mode=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
xvfbpid=""
demopid=""
# Kills the demo, if one runs, and waits until it is gone.
stop_demo() {
  if [ -n "$demopid" ]; then
    kill -KILL "$demopid" 2>/dev/null || true
    wait "$demopid" 2>/dev/null || true
    demopid=""
  fi
  return 0
}
# The demo goes first and for good, then the X server. Every step runs even when one before it
# fails (no errexit here: a failed kill or the killed demo's status would end the clean-up).
cleanup() {
  set +e
  stop_demo
  if [ -n "$xvfbpid" ]; then
    kill "$xvfbpid" 2>/dev/null
    wait "$xvfbpid" 2>/dev/null
  fi
  rm -rf "$work"
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Starts the demo in the background with standard output and error in the work folder. The
# CPU-time limit (far above what any mode uses) ends a demo that spins should this script be
# killed before its clean-up can run.
start_demo() {
  (
    ulimit -t 120
    exec "$demo" >"$work/out" 2>"$work/err"
  ) &
  demopid=$!
}

export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

sanitized=0
# The loader's whole list is read first: with pipefail, grep -q leaving at the first match would
# make ldd's SIGPIPE fail the test whenever ldd is still writing.
case "$(ldd "$demo" 2>/dev/null)" in *libasan*) sanitized=1 ;; esac

if [ "$mode" = nodisplay ]; then
  # Reaching no display, SDL falls back to its off-screen driver, whose Mesa EGL driver leaks and
  # is unloaded before the leak check runs; its report would add lines to the one checked here.
  if [ "$sanitized" -eq 1 ]; then
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
    echo "leak check off for this run: the leak at exit lies in the EGL driver SDL unloads"
  fi
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 20 "$demo" >"$work/out" 2>"$work/err" || status=$?
  cat "$work/err" >&2
  [ "$status" -eq 1 ] || fail "exit status $status without a display, expected 1"
  # The libraries SDL tries on the way are kept quiet: the demo's line is the only one.
  [ "$(cat "$work/err")" = "VORN4019: cannot open a 256x256 window: no DISPLAY set" ] ||
    fail "standard error is not the one line saying that no DISPLAY is set"
  echo "PASS: without a display: $(cat "$work/err")"

  # A display no server answers on: a free number, its socket absent.
  number=4019
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  status=0
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=":$number" timeout 20 "$demo" >"$work/out" 2>"$work/err" ||
    status=$?
  cat "$work/err" >&2
  [ "$status" -eq 1 ] || fail "exit status $status with an unreachable display, expected 1"
  [ "$(cat "$work/err")" = "VORN4019: cannot open a 256x256 window: cannot connect to display :$number" ] ||
    fail "standard error is not the one line saying that display :$number cannot be reached"
  echo "PASS: with an unreachable display: $(cat "$work/err")"
  exit 0
fi

tools="Xvfb xdotool xwininfo"
[ "$mode" = scaled ] && tools="$tools convert"
for tool in $tools; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (the test command installs it)"
    exit 77
  }
done

# A virtual screen on the first free display number, room for the scaled window too.
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfbpid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# How long a demo may take to end once asked: it ends within a frame or two, but a loaded machine
# may delay the frame that sees the key. A demo built with the address sanitizer checks for
# leaks as it exits, which takes time of its own, and gets twice as long.
endlimit=3
[ "$sanitized" -eq 1 ] && endlimit=6

if [ "$mode" = scaled ]; then
  export SDL12COMPAT_WINDOW_SCALING=3 SDL12COMPAT_SCALE_METHOD=nearest
fi
# The sound library itself, asked for a device no machine has, fails as it does without a card.
if [ "$mode" = nocard ]; then
  export SDL_AUDIODRIVER=alsa AUDIODEV=vorn-no-such-device
fi
# The silent test runs without any sound device: the demo then plays nothing and shows the same.
if [ "$mode" = silent ]; then
  export SDL_AUDIODRIVER=no-such-device
  # Without a sound device Mesa's GL driver, which SDL loads for the window, leaks at exit and is
  # unloaded before the leak check runs, so no suppression can name it. Every other run of the
  # same code keeps the leak check.
  if [ "$sanitized" -eq 1 ]; then
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
    echo "leak check off for this run: the leak at exit lies in the GL driver SDL unloads"
  fi
fi

start_demo
window=$(timeout 20 xdotool search --sync --name '^VORN4019$' | head -n1) || true
[ -n "$window" ] || fail "no window titled VORN4019 appeared: $(cat "$work/err")"

# Waits up to LIMIT seconds for the demo to end; sets `ended` to the status, or kills the demo
# and fails.
await_end() {
  local limit=$1 tenths=0
  while kill -0 "$demopid" 2>/dev/null; do
    if [ "$tenths" -ge $((limit * 10)) ]; then
      stop_demo
      fail "the demo did not end within $limit s: killed"
    fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
  ended=0
  wait "$demopid" || ended=$?
  demopid=""
  echo "ended with status $ended after about $((tenths * 100)) ms"
}

# Checks that the window is SIZE x SIZE pixels as the X server sees it.
window_is() {
  local size=$1 geometry
  geometry=$(xwininfo -id "$window")
  grep -q "Width: $size\$" <<<"$geometry" || fail "the window is not $size wide: $geometry"
  grep -q "Height: $size\$" <<<"$geometry" || fail "the window is not $size high: $geometry"
}

# Presses ESC and checks that it ends the demo within LIMIT seconds with status 0.
esc_ends() {
  local limit=$1
  xdotool keydown --window "$window" Escape
  await_end "$limit"
  [ "$ended" -eq 0 ] || fail "ESC ended the demo with status $ended"
}

# Presses and releases KEY (an X key name) several frames apart, so that the keyboard sees the
# press even when a frame comes late; a held key acts once.
press() {
  xdotool keydown --window "$window" "$1"
  sleep 0.3
  xdotool keyup --window "$window" "$1"
  sleep 0.2
}

# Photographs the window into FILE and sets width, height, white, black and cells from it.
shot() {
  local line
  line=$("$probe" shot "$window" "$1") || fail "cannot photograph the window"
  read -r _ width _ height _ white _ black _ cells <<<"$line"
  echo "$1: $line"
}

case "$mode" in
keys)
  window_is 256
  sleep 1
  shot "$work/console.ppm"
  [ "$width" -eq 256 ] && [ "$height" -eq 256 ] || fail "the picture is ${width}x$height"
  [ "$black" -eq 0 ] || fail "$black black pixels: the console covers the whole window in white and colour"
  [ "$white" -gt 32768 ] || fail "only $white white pixels: the console's background is white"
  # Three trails and five logos: more than the logos alone can fill (5 x 18 cells).
  [ "$cells" -gt 90 ] || fail "only $cells coloured cells: no trails to be seen"
  full=$cells

  press 1
  press 3
  sleep 0.3
  for n in 1 2; do
    shot "$work/logos$n.ppm"
    [ "$black" -eq 0 ] || fail "$black black pixels with the effects off"
    [ "$cells" -le 90 ] || fail "$cells coloured cells with scrollers and trails off: more than the five logos"
    [ "$cells" -gt 0 ] || fail "the logos are gone"
    sleep 0.2
  done
  cmp -s "$work/logos1.ppm" "$work/logos2.ppm" && fail "two pictures 0.2 s apart are the same: the logos stand still"

  press 3
  press 1
  sleep 0.3
  shot "$work/again.ppm"
  [ "$cells" -gt 90 ] || fail "only $cells coloured cells after 3 and 1 again: the trails did not come back"
  echo "coloured cells: $full with everything on, at most 90 with the effects off, $cells on again"

  esc_ends "$endlimit"
  ;;
silent)
  sleep 1
  shot "$work/silent.ppm"
  [ "$black" -eq 0 ] && [ "$cells" -gt 90 ] || fail "without sound the console does not show"
  esc_ends "$endlimit"
  ;;
scaled)
  window_is 768
  sleep 1
  shot "$work/scaled.ppm"
  [ "$black" -eq 0 ] && [ "$white" -gt $((768 * 768 / 2)) ] || fail "the scaled window does not show the console"
  # Nearest scaling repeats each pixel 3 x 3 times: taking one pixel of each block and repeating
  # it again gives the same picture, which no smoothing would.
  convert "$work/scaled.ppm" ppm:"$work/scaled-again.ppm"
  convert "$work/scaled.ppm" -sample 256x256 -sample 768x768 ppm:"$work/resampled.ppm"
  cmp -s "$work/scaled-again.ppm" "$work/resampled.ppm" || fail "the scaled picture is not made of 3 x 3 blocks"
  esc_ends "$endlimit"
  ;;
nocard)
  sleep 1
  shot "$work/nocard.ppm"
  [ "$black" -eq 0 ] && [ "$cells" -gt 90 ] || fail "without a sound card the console does not show"
  esc_ends "$endlimit"
  [ ! -s "$work/err" ] || fail "the demo printed on standard error: $(cat "$work/err")"
  ;;
close)
  sleep 0.5
  "$probe" close "$window" || fail "cannot send the close request"
  await_end "$endlimit"
  [ "$ended" -eq 0 ] || fail "the close request ended the demo with status $ended"
  ;;
lost)
  sleep 0.5
  kill "$xvfbpid"
  wait "$xvfbpid" 2>/dev/null || true
  xvfbpid=""
  await_end 2
  cat "$work/err" >&2
  [ "$ended" -eq 1 ] || fail "the demo ended with status $ended when its X server went away, expected 1"
  [ "$(cat "$work/err")" = "VORN4019: lost the connection to the display $DISPLAY" ] ||
    fail "standard error is not the one line saying that the connection to $DISPLAY was lost"
  ;;
cpu)
  ticks_per_second=$(getconf CLK_TCK)
  used() { awk '{ print $14 + $15 }' "/proc/$demopid/stat"; }
  before=$(used)
  sleep 10
  after=$(used)
  percent=$(((after - before) * 100 / (ticks_per_second * 10)))
  echo "CPU use over 10 s at 25 frames per second: $((after - before)) ticks of $((ticks_per_second * 10)), about $percent % of one core"
  [ "$percent" -lt 50 ] || fail "the demo used $percent % of a core: it spins instead of sleeping"
  esc_ends 5
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "PASS: $mode"
