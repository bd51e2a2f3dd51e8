#!/usr/bin/env bash
# The running demo's CPU use: the demo in a real 256 x 256 window on a virtual X server (Xvfb),
# with SDL's dummy sound driver, switched to 25 and then to 50 frames per second with its keys 5
# and 6, and its processor time (every thread, user and system) measured over SECONDS seconds
# at each rate, printed as the share of one core. Builds the demo in Release into build-bench/
# unless a demo program is given.
#
#   scripts/cpu.sh [SECONDS [DEMO]]      SECONDS: 10 by default
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

seconds=${1:-10}
demo=${2:-}
vorn_need_packages xvfb xauth xdotool
if [ -z "$demo" ]; then
  vorn_need_packages "${VORN_BUILD_PACKAGES[@]}"
  vorn_configure build-bench -DCMAKE_BUILD_TYPE=Release
  cmake --build build-bench -j"${VORN_JOBS:-$(nproc)}" --target vorn4019 >/dev/null
  demo=build-bench/program/vorn4019
fi
[ -x "$demo" ] || {
  echo "cpu.sh: $demo is not a program" >&2
  exit 2
}

work=$(mktemp -d)
xvfbpid=""
demopid=""
# Ends the demo for certain before its X server, then the server; every step runs whatever the
# one before it did (errexit is off here: a demo already ended by ESC must not stop the rest).
cleanup() {
  set +e
  if [ -n "$demopid" ]; then
    kill -KILL "$demopid" 2>/dev/null
    wait "$demopid" 2>/dev/null
  fi
  if [ -n "$xvfbpid" ]; then
    kill "$xvfbpid" 2>/dev/null
    wait "$xvfbpid" 2>/dev/null
  fi
  rm -rf "$work"
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfbpid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || {
  echo "cpu.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
}
export DISPLAY=":$(head -n1 "$work/display")"

SDL_AUDIODRIVER=dummy "$demo" >"$work/out" 2>"$work/err" &
demopid=$!
window=$(timeout 20 xdotool search --sync --name '^VORN4019$' | head -n1) || true
[ -n "$window" ] || {
  echo "cpu.sh: no window titled VORN4019 appeared: $(cat "$work/err")" >&2
  exit 1
}

ticks_per_second=$(getconf CLK_TCK)
used() { awk '{ print $14 + $15 }' "/proc/$demopid/stat"; }
echo "load average (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; demo $demo"
for rate in 25 50; do
  key=5
  [ "$rate" -eq 50 ] && key=6
  # Held for a few frames, so that the keyboard sees the press even when a frame comes late.
  xdotool keydown --window "$window" "$key"
  sleep 0.3
  xdotool keyup --window "$window" "$key"
  sleep 1 # the frame pacing settles at the new rate
  before=$(used)
  sleep "$seconds"
  after=$(used)
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v r="$rate" \
    'BEGIN { printf "%d frames per second: %.1f %% of one core (%d ticks in %d s)\n", r, 100 * t / (hz * s), t, s }'
done
xdotool keydown --window "$window" Escape
for _ in $(seq 50); do
  kill -0 "$demopid" 2>/dev/null || break
  sleep 0.1
done
