#!/usr/bin/env bash
# The page's "save video" beside vorn4019-record --video making the same WebM, in one run
# (web/videobench.mjs): frames per second of each, the page's as a multiple of real time.
#
#   scripts/webvideobench.sh [FRAMES]   FRAMES: the video's length (default 750, 30 s)
#
# Builds the page (./web.sh --build) and the recorder in Release (build-bench/), and installs
# what is missing first, as web/test.sh does (chromium, npm, the node packages).
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-750}
page=$(./web.sh --build | tail -n 1)
. scripts/deps.sh
vorn_need_web_tests || exit 1
vorn_need_packages ffmpeg || exit 1
vorn_configure build-bench -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON -DVORN_SANITIZE=
cmake --build build-bench -j"$(nproc)" --target vorn4019-record >/dev/null
VORN_BENCH_FRAMES=$frames VORN_CHROMIUM=${VORN_CHROMIUM:-$(command -v chromium)} \
  node web/videobench.mjs "$page" "$PWD/build-bench/tools/record/vorn4019-record"
