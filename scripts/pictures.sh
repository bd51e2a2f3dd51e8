#!/usr/bin/env bash
# Remakes the pictures committed under docs/ from the demo's own frames and font, so that each
# one can be made again the same way after a change:
#
#   docs/screenshot.png   frame 300, enlarged three times (nearest neighbour, 768 x 768)
#   docs/preview.png      frames 201 to 300 as an animated PNG, 25 frames per second (4 s)
#   docs/font.png         the font sheet, enlarged three times
#   docs/vorn4019.png     the demo's 48 x 48 icon: four of the font's pictures (smiley, cherries,
#                         note, star) as 2 x 2 cells enlarged three times, white transparent
#   docs/examples/*.png   each scene of examples/ as examples/scenes.txt says: its frames run
#                         off-screen with its keys (VORN_PICTURE, platform/picture.h)
#
#   scripts/pictures.sh
#
# Builds the offline renderer into build/ as ./run.sh does and uses netpbm and apngasm.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" "${VORN_PICTURE_PACKAGES[@]}"

vorn_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=
scenes=$(sed -n 's/^\([a-z][a-z0-9]*\) .*/\1/p' examples/scenes.txt)
# shellcheck disable=SC2086 # one target per word
cmake --build build -j"$(nproc)" --target vorn4019-record $scenes >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn4019-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
font=build/generated/program/font.ppm

echo "recording frames 1 to 300" >&2
build/tools/record/vorn4019-record --frames 300 --out "$work"
pnmenlarge 3 "$work/frame-000300.ppm" | pnmtopng >docs/screenshot.png

frames=()
for n in $(seq 201 300); do
  pnmtopng "$work/frame-000$n.ppm" >"$work/frame-000$n.png"
  frames+=("$work/frame-000$n.png")
done
# A delay of 4/100 s is the recorder's 25 frames per second; -kp keeps the few colours as a
# palette, which keeps the file small.
apngasm docs/preview.png "${frames[@]}" 4 100 -kp >/dev/null

pnmenlarge 3 "$font" | pnmtopng >docs/font.png

# cell N: the Nth 8 x 8 picture of the font sheet's first row.
cell() { pamcut -left $(($1 * 8)) -top 0 -width 8 -height 8 "$font"; }
cell 3 >"$work/smiley.ppm"
cell 9 >"$work/cherries.ppm"
cell 7 >"$work/note.ppm"
cell 2 >"$work/star.ppm"
pnmcat -lr "$work/smiley.ppm" "$work/cherries.ppm" >"$work/top.ppm"
pnmcat -lr "$work/note.ppm" "$work/star.ppm" >"$work/bottom.ppm"
pnmcat -tb "$work/top.ppm" "$work/bottom.ppm" | pnmenlarge 3 | pnmtopng -transparent white \
  >docs/vorn4019.png

mkdir -p docs/examples
while read -r name frames keys; do
  case "$name" in '' | '#'*) continue ;; esac
  keys=${keys%%|*} # what follows is what the scene shows and its keys
  VORN_PICTURE="$work/$name.ppm" VORN_PICTURE_FRAMES="$frames" VORN_PICTURE_KEYS="$keys" "build/examples/$name"
  pnmtopng "$work/$name.ppm" >"docs/examples/$name.png"
done <examples/scenes.txt

ls -l docs/examples/*.png >&2
ls -l docs/screenshot.png docs/preview.png docs/font.png docs/vorn4019.png >&2
