#!/usr/bin/env bash
# The long soak of the demo's scene: builds the soak program into build-soak/ (an optimised
# build like the demo's) and runs FRAMES frames (100,000 by default) on the headless driver
# with keys pressed at intervals, checking that no frame after the first allocates and that
# the resident memory stays flat. The test command runs the same program for 20,000 frames.
#
#   scripts/soak.sh [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" "${VORN_TEST_PACKAGES[@]}"

frames=${1:-100000}
vorn_configure build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON -DVORN_SANITIZE=
cmake --build build-soak -j"$(nproc)" --target soak
build-soak/tests/soak/soak --frames "$frames"
