#!/usr/bin/env bash
# Builds everything and runs every test: once as a normal build (build/) and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" "${VORN_TEST_PACKAGES[@]}"

jobs=$(nproc)
# SDL's own libraries leak a little at exit; those leaks (and only those) are suppressed.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== normal build" >&2
vorn_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== package: install into a temporary prefix, build and run the examples" >&2
scripts/check-package.sh build

echo "== fuzzing, bounded: every parser's target for 20 seconds (clang, build-fuzz/)" >&2
fuzz/run.sh all 20

echo "== soak: 20,000 frames of the demo with keys, nothing allocated after the first" >&2
build/tests/soak/soak --frames 20000

# ---- web page: the WebAssembly build in headless Chromium (one block; all of it is web/test.sh)
echo "== web page: frames, keys and sound in headless Chromium against the offline renderer" >&2
web/test.sh build
# ---- end of the web page block

echo "== sanitized build (address, undefined)" >&2
vorn_configure build-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_WERROR=ON -DVORN_SANITIZE=address,undefined
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== threaded sound test (thread sanitizer)" >&2
vorn_configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON -DVORN_SANITIZE=thread
cmake --build build-tsan -j"$jobs" --target platform_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan --output-on-failure -R '^SdlsndThreads\.'
