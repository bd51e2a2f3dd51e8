#!/usr/bin/env bash
# How fast vorn4019-record makes a video with --video, beside ffmpeg making the same video from
# the same frames written first as PPM files (the two-step recipe), in one run. Builds the
# recorder in Release into build-bench/, writes FRAMES frames (1000 by default) and their sound
# once, then times each way ROUNDS times (3 by default) for .mp4 and .webm and prints the
# medians in frames per second, with the ratio. The PPM files' own writing is timed apart.
#
#   scripts/video-bench.sh [FRAMES] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" ffmpeg

frames=${1:-1000}
rounds=${2:-3}
# The pictures' length, which ends the sound with them.
length=$(awk -v f="$frames" 'BEGIN { printf "%.2f", f / 25 }')
vorn_configure build-bench -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON -DVORN_SANITIZE=
cmake --build build-bench -j6 --target vorn4019-record >/dev/null
record=build-bench/tools/record/vorn4019-record
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Nanoseconds a command takes, by the wall clock.
seconds() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  echo $(($(date +%s%N) - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fps() { awk -v f="$frames" -v t="$1" 'BEGIN { printf "%.0f", f * 1e9 / t }'; }

ppm=()
for _ in $(seq "$rounds"); do
  rm -rf "$work/frames"
  ppm+=("$(seconds "$record" --frames "$frames" --out "$work/frames" --audio "$work/sound.wav")")
done
ppm_median=$(printf '%s\n' "${ppm[@]}" | median)

echo "frames: $frames, rounds: $rounds, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| video | %s | %s | %s | %s |\n' "--video" "PPM files, then ffmpeg" "ffmpeg alone, from the PPM files" "two-step time / --video time"
printf '| --- | --- | --- | --- | --- |\n'
for ending in mp4 webm; do
  direct=() twostep=()
  for _ in $(seq "$rounds"); do
    rm -f "$work/direct.$ending" "$work/twostep.$ending"
    direct+=("$(seconds "$record" --frames "$frames" --video "$work/direct.$ending")")
    # The README's recipe, with the encoder threads --video gives ffmpeg, so that both do one job.
    twostep+=("$(seconds ffmpeg -nostdin -y -framerate 25 -i "$work/frames/frame-%06d.ppm" -i "$work/sound.wav" \
      -vf scale=512:512:flags=neighbor -pix_fmt yuv420p -threads 4 -t "$length" "$work/twostep.$ending")")
  done
  d=$(printf '%s\n' "${direct[@]}" | median)
  t=$(printf '%s\n' "${twostep[@]}" | median)
  both=$((ppm_median + t))
  printf '| .%s | %s frames/s | %s frames/s | %s frames/s | %s |\n' "$ending" "$(fps "$d")" "$(fps "$both")" \
    "$(fps "$t")" "$(awk -v a="$both" -v b="$d" 'BEGIN { printf "%.2f", a / b }')"
done
