#!/usr/bin/env bash
# Source coverage of the parsers reached by the fuzz corpora: builds the targets once more with
# clang's coverage instrumentation into build-fuzz/coverage/, runs each over its seeds and what
# fuzz/run.sh has learnt (build-fuzz/corpus/TARGET/) without fuzzing, and prints the line and
# branch coverage of the sources the parsers live in, function by function with --functions.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz/coverage
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

objects=()
rm -f "$build"/*.profraw
for t in $(fuzz/run.sh list); do
  mkdir -p "build-fuzz/corpus/$t"
  LLVM_PROFILE_FILE="$build/$t.profraw" "$build/$t" -runs=0 "build-fuzz/corpus/$t" "$(fuzz/run.sh seeds "$t")" \
    >"$build/$t.log" 2>&1
  objects+=(-object "$build/$t")
done
llvm-profdata merge -sparse "$build"/*.profraw -o "$build/fuzz.profdata"
show=()
[ "${1:-}" = --functions ] && show=(-show-functions -Xdemangler=c++filt)
llvm-cov report "${objects[@]:1}" -instr-profile="$build/fuzz.profdata" "${show[@]}" \
  raster/twin.h raster/twin_forms.h audio/sample.cpp audio/sample_forms.cpp
