#!/usr/bin/env bash
# Builds everything and runs every test, in these phases (each folder is configured with the
# options its phase needs every time, so a folder made by ./run.sh or by hand is brought back):
#
#   format            clang-format --dry-run -Werror over the tracked C++ sources
#   normal suite      RelWithDebInfo build with -Werror in build/, every CTest test
#   package           cmake --install into a temporary prefix, examples/ built against it and
#                     run, manual pages and desktop files checked (scripts/check-package.sh)
#   fuzz              every parser's libFuzzer target for 20 seconds (clang, build-fuzz/)
#   soak              20,000 frames of the demo with keys: nothing allocated after the first
#   web page          the WebAssembly build in headless Chromium against the offline renderer
#                     (web/test.sh; skipped when its toolchain cannot be installed because a
#                     package registry is out of reach, and then named in the last line)
#   sanitized suite   Debug build under AddressSanitizer and UndefinedBehaviorSanitizer in
#                     build-asan/, every CTest test
#   thread sanitizer  the threaded sound tests under ThreadSanitizer (build-tsan/)
#
# Every phase runs every time, also when nothing changed. The output ends with one line per
# phase and "all phases passed", or, when a phase was skipped, "7 of 8 phases passed; skipped:
# NAME (REASON)"; the first failing phase stops the run. A phase skips (status 77) only for a
# cause outside the project (a package registry out of reach), so the status is then still 0.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" "${VORN_TEST_PACKAGES[@]}"

jobs=$(nproc)
# SDL's own libraries leak a little at exit; those leaks (and only those) are suppressed.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1"

logs=$(mktemp -d "${TMPDIR:-/tmp}/vorn4019-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT
summary=()
phases=0
skipped=()

# phase NAME COMMAND...: runs one phase with its output shown as it comes. The last line it
# prints is the phase's summary line, "NAME: LINE" (a command that names itself at the start of
# that line is not named twice). Status 77 is a skip, whose last line says why after
# "SKIPPED: ". A failure prints the summary so far and stops. A function given as COMMAND runs
# where errexit does not hold, so it returns on each failure itself.
phase() {
  local name=$1 log=$logs/phase.log status=0
  shift
  phases=$((phases + 1))
  echo "== $name" >&2
  "$@" 2>&1 | tee "$log" || status=$?
  local last
  last=$(grep -v '^[[:space:]]*$' "$log" | tail -n 1)
  if [ "$status" -eq 77 ]; then
    local why=${last#*SKIPPED: }
    skipped+=("$name ($why)")
    summary+=("$name: SKIPPED: $why")
    return 0
  fi
  if [ "$status" -ne 0 ]; then
    summary+=("$name: FAILED")
    printf '%s\n' "" "${summary[@]}"
    exit 1
  fi
  summary+=("$name: ${last#"$(basename "$1" .sh): "}")
}

# format: the tracked C++ sources as .clang-format lays them out.
format() {
  local files=()
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
  [ ${#files[@]} -gt 0 ] || { echo "no tracked C++ sources found (is this a git checkout?)"; return 1; }
  clang-format --dry-run -Werror "${files[@]}" || return 1
  echo "${#files[@]} files formatted"
}

# suite DIR TARGET REGEX [cmake options...]: configures DIR with the options, builds TARGET
# (everything when empty), runs the tests matching REGEX (all when empty) and ends with
# "N tests passed" ("1 test passed"), with ", M skipped" when some only skipped. No test run is
# a failure.
suite() {
  local dir=$1 target=$2 regex=$3
  shift 3
  vorn_configure "$dir" "$@" || return 1
  cmake --build "$dir" -j"$jobs" ${target:+--target "$target"} || return 1
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" ${regex:+-R "$regex"} | tee "$logs/ctest.log" || return 1
  local count skipped passed
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$logs/ctest.log")
  # CTest counts a skipped test as passed; the summary says how many of them only skipped.
  skipped=$(grep -c '(Skipped)$' "$logs/ctest.log" || true)
  passed=$((${count:-0} - skipped))
  [ "$passed" -gt 0 ] || { echo "no tests ran"; return 1; }
  local line="$passed tests passed"
  [ "$passed" -eq 1 ] && line="1 test passed"
  [ "$skipped" -eq 0 ] || line="$line, $skipped skipped"
  echo "$line"
}

phase "format" format
phase "normal suite" suite build "" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON -DVORN_SANITIZE= \
  -DVORN_BUILD_TESTS=ON
phase "package" scripts/check-package.sh build
phase "fuzz" fuzz/run.sh all 20
phase "soak" build/tests/soak/soak --frames 20000
phase "web page" web/test.sh build
phase "sanitized suite" suite build-asan "" "" -DCMAKE_BUILD_TYPE=Debug -DVORN_WERROR=ON \
  -DVORN_SANITIZE=address,undefined -DVORN_BUILD_TESTS=ON
phase "thread sanitizer" suite build-tsan platform_tests '^SdlsndThreads\.' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_WERROR=ON -DVORN_SANITIZE=thread -DVORN_BUILD_TESTS=ON

printf '%s\n' "" "${summary[@]}"
if [ ${#skipped[@]} -eq 0 ]; then
  echo "all phases passed"
else
  list=$(printf '%s; ' "${skipped[@]}")
  echo "$((phases - ${#skipped[@]})) of $phases phases passed; skipped: ${list%; }"
fi
