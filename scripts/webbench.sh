#!/usr/bin/env bash
# The page's main-thread time per frame beside a bare page that writes one 256 x 256 ImageData
# a frame, in one headless Chromium run (web/bench.mjs), and their ratio.
#
#   scripts/webbench.sh [PAGE [SECONDS]]   PAGE: a built page's folder (default: the one
#                                          ./web.sh --build makes); SECONDS: each page's
#                                          measuring time (default 10)
#
# Installs what is missing first, as web/test.sh does (chromium, npm, the node packages).
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-}
if [ -z "$page" ]; then
  page=$(./web.sh --build | tail -n 1)
fi
. scripts/deps.sh
vorn_need_web_tests || exit 1
VORN_CHROMIUM=${VORN_CHROMIUM:-$(command -v chromium)} node web/bench.mjs "$page" "${2:-10}"
