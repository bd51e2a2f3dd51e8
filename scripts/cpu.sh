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

# The X server, the demo and their clean-up (the demo killed and waited for before the server
# stops, on any exit or signal) as the window tests have them.
. tests/support/xvfb.sh
vorn_xvfb_start 640x480x24 || exit 1
# CPU time far above what two stretches of SECONDS can use.
vorn_demo_start $((2 * seconds + 60)) env SDL_AUDIODRIVER=dummy "$demo"
window=$(timeout 20 xdotool search --sync --name '^VORN4019$' | head -n1) || true
[ -n "$window" ] || {
  echo "cpu.sh: no window titled VORN4019 appeared: $(cat "$vorn_work/err")" >&2
  exit 1
}

ticks_per_second=$(getconf CLK_TCK)
used() { awk '{ print $14 + $15 }' "/proc/$vorn_demopid/stat"; }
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
vorn_demo_await_end 5 >/dev/null || echo "cpu.sh: the demo did not end within 5 s of ESC: killed" >&2
