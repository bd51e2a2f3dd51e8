#!/usr/bin/env bash
# The page's main-thread time per frame beside a bare page that writes one 256 x 256 ImageData
# a frame, in one headless Chromium run (web/bench.mjs), and their ratio; 10 s each.
#
#   scripts/webbench.sh [PAGE...]   PAGE: a built page's folder (default: the one ./web.sh
#                                   --build makes); several (say, a page as it was and as it
#                                   is) are measured in the same run
#
# Installs what is missing first, as web/test.sh does (chromium, npm, the node packages).
set -euo pipefail
cd "$(dirname "$0")/.."
pages=("$@")
if [ ${#pages[@]} -eq 0 ]; then
  pages=("$(./web.sh --build | tail -n 1)")
fi
. scripts/deps.sh
vorn_need_web_tests || exit 1
VORN_CHROMIUM=${VORN_CHROMIUM:-$(command -v chromium)} node web/bench.mjs "${pages[@]}"
