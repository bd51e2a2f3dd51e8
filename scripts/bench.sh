#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs every bench/*_bench program, each case
# 7 times, then prints one table of the medians: for each job its case "ours", its peer (another
# library doing the same job, where one is installed) and its limit (a memcpy/memset of the same
# bytes), and the ratios ours/peer and ours/limit. Cases are paired by the part of their name
# before the slash ("Console/ours", "Console/peer", "Console/limit"), within one program, so the
# two sides of a ratio ran in the same process. A job whose cases set the counter "units" (the
# rotation's output pixels) is shown and compared per unit, in ns.
#
# Times are CPU time, which a loaded machine disturbs less than wall time, except for cases timed
# by the wall clock (the file reads and writes, named ".../real_time"); the load average is
# printed before and after the run. Nothing is pinned.
#
#   scripts/bench.sh [FILTER]     FILTER: a regular expression of case names (all by default)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" libgtest-dev libbenchmark-dev libsdl-gfx1.2-dev libnetpbm-dev

filter=${1:-.}
dir=build-bench
vorn_configure "$dir" -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON -DVORN_SANITIZE= -DVORN_BUILD_TESTS=ON
# Every benchmark program the configuration has (one whose package is missing may have none).
mapfile -t targets < <(cmake --build "$dir" --target help | sed -n 's/^\.\.\. \(.*_bench\)$/\1/p')
[ ${#targets[@]} -gt 0 ] || {
  echo "bench.sh: no benchmark programs in $dir" >&2
  exit 1
}
cmake --build "$dir" -j"${VORN_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
for target in "${targets[@]}"; do
  echo "running $target" >&2
  "$dir/bench/$target" --benchmark_filter="$filter" --benchmark_repetitions=7 \
    --benchmark_report_aggregates_only=true --benchmark_out_format=json \
    --benchmark_out="$results/$target.json" >/dev/null
done
loadafter=$(cut -d' ' -f1-3 /proc/loadavg)

echo "load average (1, 5, 15 min): $loadbefore before, $loadafter after; $(nproc) cores"
# Google Benchmark's JSON has one field per line; each result object closes with "}".
awk '
  function field(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
  function us(t, unit) { return unit == "ns" ? t / 1000 : unit == "ms" ? t * 1000 : unit == "s" ? t * 1e6 : t }
  FNR == 1 { prog = FILENAME; sub(/.*\//, "", prog); sub(/\.json$/, "", prog) }
  # A case timed by the wall clock (UseRealTime) is named ".../real_time" and read by that time;
  # that and a fixed iteration count (".../iterations:3") are not part of the job and side.
  /"run_name":/ { run = field($0); wall = run ~ /\/real_time$/; gsub(/\/(real_time|iterations:[0-9]+)/, "", run) }
  /"aggregate_name":/ { agg = field($0) }
  /"cpu_time":/ { if (!wall) t = field($0) }
  /"real_time":/ { if (wall) t = field($0) }
  /"time_unit":/ { unit = field($0) }
  /"units":/ { units = field($0) }
  /^ *}/ {
    if (agg == "median" && run ~ /\/(ours|peer|limit)$/) {
      job = run; sub(/\/[^\/]*$/, "", job); side = run; sub(/.*\//, "", side)
      key = prog SUBSEP job
      if (!(key in seen)) { seen[key] = 1; order[++n] = key; name[key] = job }
      time[key, side] = us(t, unit); per[key, side] = units + 0
    }
    run = ""; wall = 0; agg = ""; t = ""; unit = ""; units = ""
  }
  function shown(key, side,   v) {
    if (!((key, side) in time)) return "-"
    v = time[key, side]
    if (per[key, side] > 0) return sprintf("%.3f ns/px", v * 1000 / per[key, side])
    return sprintf("%.1f us", v)
  }
  function ratio(key, a, b,   both) {
    if (!((key, a) in time) || !((key, b) in time) || time[key, b] == 0) return "-"
    both = per[key, a] > 0 && per[key, b] > 0
    if (!both) return sprintf("%.2f", time[key, a] / time[key, b])
    return sprintf("%.2f", (time[key, a] / per[key, a]) / (time[key, b] / per[key, b]))
  }
  END {
    printf "%-22s %16s %16s %16s %10s %11s\n", "job", "ours", "peer", "limit", "ours/peer", "ours/limit"
    for (i = 1; i <= n; i++) {
      k = order[i]
      printf "%-22s %16s %16s %16s %10s %11s\n", name[k], shown(k, "ours"), shown(k, "peer"), shown(k, "limit"),
        ratio(k, "ours", "peer"), ratio(k, "ours", "limit")
    }
  }
' "$results"/*.json
