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
# Each step waits for what it checks, with a deadline: the window appearing, the photograph
# showing the console or changing (a later frame), the process ending. A key is held until two
# later frames have shown, so that the demo has seen it however slowly frames come.
#
# Whatever fails, no demo is left behind (tests/support/xvfb.sh): a demo that does not end when
# asked is killed before its X server is stopped, the clean-up runs on an interrupt, terminate
# or hang-up signal as well, and each demo runs under a CPU-time limit that ends it should this
# script itself be killed.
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

. "$(dirname "$0")/../support/xvfb.sh"
work=$vorn_work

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
vorn_xvfb_start 1024x1024x24 || fail "no X server"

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

vorn_demo_start 120 "$demo"
window=$(timeout 20 xdotool search --sync --name '^VORN4019$' | head -n1) || true
[ -n "$window" ] || fail "no window titled VORN4019 appeared: $(cat "$work/err")"

# Waits up to LIMIT seconds for the demo to end; sets `ended` to the status, or fails with the
# demo killed.
await_end() {
  vorn_demo_await_end "$1" || fail "the demo did not end within $1 s: killed"
  ended=$vorn_ended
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

# Photographs the window into FILE and sets width, height, white, black and cells from it.
shot() {
  local line
  line=$("$probe" shot "$window" "$1") || fail "cannot photograph the window"
  read -r _ width _ height _ white _ black _ cells <<<"$line"
}
# Prints what the last photograph held.
said() {
  echo "$1: width $width height $height white $white black $black cells $cells"
}

# True when a new photograph differs from $work/earlier.ppm: the demo has shown a later frame.
changed() {
  shot "$work/later.ppm"
  ! cmp -s "$work/earlier.ppm" "$work/later.ppm"
}
# Waits until the window's picture has changed N times, each change a later frame, and leaves
# the last photograph in $work/earlier.ppm; fails when one takes longer than 10 s.
await_frames() {
  local k
  shot "$work/earlier.ppm"
  for ((k = 0; k < $1; k++)); do
    vorn_await 10 changed || fail "the picture did not change within 10 s"
    mv "$work/later.ppm" "$work/earlier.ppm"
  done
}

# A frame shows the picture, then drains the key events. After the press, the first change
# may come from a frame whose drain went before it, the second cannot: only then is the key let
# go, so that press and release never fall into one drain (which would leave no key).
press() {
  xdotool keydown --window "$window" "$1"
  await_frames 2
  xdotool keyup --window "$window" "$1"
}

# The console as the demo shows it: no black, the white background over half the window, and
# more coloured cells than the logos alone fill (5 x 18).
console_shows() {
  shot "$work/$1.ppm"
  [ "$black" -eq 0 ] && [ "$white" -gt $((width * height / 2)) ] && [ "$cells" -gt 90 ]
}
# Only the logos: scrollers and trails off.
logos_only() {
  shot "$work/$1.ppm"
  [ "$black" -eq 0 ] && [ "$cells" -le 90 ] && [ "$cells" -gt 0 ]
}

# Every mode waits for the first frames to show the console: the demo's loop is then running.
case "$mode" in
keys)
  window_is 256
  vorn_await 20 console_shows console || true
  said console
  [ "$width" -eq 256 ] && [ "$height" -eq 256 ] || fail "the picture is ${width}x$height"
  [ "$black" -eq 0 ] || fail "$black black pixels: the console covers the whole window in white and colour"
  [ "$white" -gt 32768 ] || fail "only $white white pixels: the console's background is white"
  # Three trails and five logos: more than the logos alone can fill (5 x 18 cells).
  [ "$cells" -gt 90 ] || fail "only $cells coloured cells: no trails to be seen"
  full=$cells

  press 1
  press 3
  vorn_await 10 logos_only logos1 || true
  said logos1
  [ "$black" -eq 0 ] || fail "$black black pixels with the effects off"
  [ "$cells" -le 90 ] || fail "$cells coloured cells with scrollers and trails off: more than the five logos"
  [ "$cells" -gt 0 ] || fail "the logos are gone"
  # The logos go on moving: a later frame shows another picture, of the logos alone too.
  cp "$work/logos1.ppm" "$work/earlier.ppm"
  vorn_await 10 changed || fail "no picture within 10 s differs from the first with the effects off: the logos stand still"
  said logos2
  [ "$black" -eq 0 ] || fail "$black black pixels with the effects off"
  [ "$cells" -le 90 ] || fail "$cells coloured cells with scrollers and trails off: more than the five logos"
  [ "$cells" -gt 0 ] || fail "the logos are gone"

  press 3
  press 1
  vorn_await 10 console_shows again || true
  said again
  [ "$cells" -gt 90 ] || fail "only $cells coloured cells after 3 and 1 again: the trails did not come back"
  echo "coloured cells: $full with everything on, at most 90 with the effects off, $cells on again"

  esc_ends "$endlimit"
  ;;
silent)
  vorn_await 20 console_shows silent || true
  said silent
  [ "$black" -eq 0 ] && [ "$cells" -gt 90 ] || fail "without sound the console does not show"
  esc_ends "$endlimit"
  ;;
scaled)
  window_is 768
  vorn_await 20 console_shows scaled || true
  said scaled
  [ "$black" -eq 0 ] && [ "$white" -gt $((768 * 768 / 2)) ] || fail "the scaled window does not show the console"
  # Nearest scaling repeats each pixel 3 x 3 times: taking one pixel of each block and repeating
  # it again gives the same picture, which no smoothing would.
  convert "$work/scaled.ppm" ppm:"$work/scaled-again.ppm"
  convert "$work/scaled.ppm" -sample 256x256 -sample 768x768 ppm:"$work/resampled.ppm"
  cmp -s "$work/scaled-again.ppm" "$work/resampled.ppm" || fail "the scaled picture is not made of 3 x 3 blocks"
  esc_ends "$endlimit"
  ;;
nocard)
  vorn_await 20 console_shows nocard || true
  said nocard
  [ "$black" -eq 0 ] && [ "$cells" -gt 90 ] || fail "without a sound card the console does not show"
  esc_ends "$endlimit"
  [ ! -s "$work/err" ] || fail "the demo printed on standard error: $(cat "$work/err")"
  ;;
close)
  vorn_await 20 console_shows close || fail "the console did not show within 20 s"
  "$probe" close "$window" || fail "cannot send the close request"
  await_end "$endlimit"
  [ "$ended" -eq 0 ] || fail "the close request ended the demo with status $ended"
  ;;
lost)
  vorn_await 20 console_shows lost || fail "the console did not show within 20 s"
  vorn_xvfb_stop
  await_end 2
  cat "$work/err" >&2
  [ "$ended" -eq 1 ] || fail "the demo ended with status $ended when its X server went away, expected 1"
  [ "$(cat "$work/err")" = "VORN4019: lost the connection to the display $DISPLAY" ] ||
    fail "standard error is not the one line saying that the connection to $DISPLAY was lost"
  ;;
cpu)
  vorn_await 20 console_shows cpu || fail "the console did not show within 20 s"
  ticks_per_second=$(getconf CLK_TCK)
  used() { awk '{ print $14 + $15 }' "/proc/$vorn_demopid/stat"; }
  # A share of the processor over a stretch of time: the stretch is what is measured, not a
  # wait for something to happen.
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
