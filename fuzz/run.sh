#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs them.
#
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]   one target for SECONDS seconds
#   fuzz/run.sh all SECONDS                              every target at once, SECONDS each,
#                                                        then one line for all of them
#   fuzz/run.sh list                                     the targets' names
#   fuzz/run.sh seeds TARGET                             the folder of the target's seeds
#
# The targets, their seeds and their dictionaries are listed in fuzz/targets.txt. A run starts
# from the target's seeds in fuzz/corpus/ (read, never written) and keeps what it learns in
# build-fuzz/corpus/TARGET/, so later runs go on from there. A finding is saved in
# build-fuzz/findings/TARGET/ and makes the run, and this script, fail. Each input gets at most
# 10 seconds and the process at most 2048 MB, so a hang or a runaway allocation is a finding too.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
declare -A seeds dictionaries
while read -r name seed dict; do
  [[ -z $name || $name == \#* ]] && continue
  targets+=("$name")
  seeds[$name]=fuzz/corpus/$seed
  dictionaries[$name]=""
  [ "$dict" = - ] || dictionaries[$name]=fuzz/$dict
done <fuzz/targets.txt
build=build-fuzz

usage() {
  echo "usage: fuzz/run.sh TARGET|all SECONDS [libFuzzer options...] | fuzz/run.sh list | fuzz/run.sh seeds TARGET" >&2
  exit 2
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ "$1" = seeds ]; then
  [ $# -eq 2 ] && [ -n "${seeds[$2]:-}" ] || usage
  echo "${seeds[$2]}"
  exit 0
fi
[ $# -ge 2 ] || usage
target=$1
seconds=$2
shift 2
[[ $seconds =~ ^[0-9]+$ ]] || usage

# Configured every time, so a folder made with other options is brought back to these.
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ_COVERAGE=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# run_one TARGET SECONDS [options...]: the target's output goes to build-fuzz/logs/TARGET.log.
run_one() {
  local t=$1 s=$2
  shift 2
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs"
  local dict=()
  [ -n "${dictionaries[$t]}" ] && dict=(-dict="${dictionaries[$t]}")
  if "$build/$t" -max_total_time="$s" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" "${dict[@]}" "$@" \
    "$build/corpus/$t" "${seeds[$t]}" >"$build/logs/$t.log" 2>&1; then
    echo "$t: $(grep -E '^stat::number_of_executed_units' "$build/logs/$t.log" | awk '{print $2}') runs," \
      "$(grep -oE 'cov: [0-9]+' "$build/logs/$t.log" | tail -1), nothing found" >&2
  else
    echo "$t: FINDING, see $build/logs/$t.log and $build/findings/$t/" >&2
    tail -n 40 "$build/logs/$t.log" >&2
    return 1
  fi
}

if [ "$target" = all ]; then
  pids=()
  for t in "${targets[@]}"; do
    run_one "$t" "$seconds" "$@" &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  if [ $status -eq 0 ]; then
    runs=0
    for t in "${targets[@]}"; do
      runs=$((runs + $(awk '/^stat::number_of_executed_units/ { n = $2 } END { print n + 0 }' "$build/logs/$t.log")))
    done
    echo "all ${#targets[@]} targets: $runs runs, nothing found" >&2
  fi
  exit $status
fi

[ -n "${seeds[$target]:-}" ] || usage
run_one "$target" "$seconds" "$@"
