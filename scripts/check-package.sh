#!/usr/bin/env bash
# Checks the library as another project sees it: installs a finished build into a temporary
# prefix, compiles every installed header on its own, checks the installed programs, their
# manual pages (found by man, rendered by groff without warnings) and the demo's desktop entry
# and icon, builds examples/ and the starter project examples/starter/ against the prefix with
# CMake (find_package) and one example with pkg-config, builds a program that names its own
# things as the demo names its data, runs each converter on a small input and
# with bad arguments, and photographs each scene and the starter off-screen (VORN_PICTURE):
# every scene's picture must be the one committed in docs/examples/. Every installed header's
# usage block is compiled against the package and run (scripts/usage-blocks.py), and the
# installed examples are built with their plain Makefile and pkg-config.
#
#   scripts/check-package.sh [BUILD_DIR]    (default: build; it must be built already)
#
# Prints one line per failed check and ends with "check-package: N passed, N failed"; the status
# is non-zero when a check failed or the package could not be installed or built.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn4019-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
log=$work/log

step() { # step WHAT COMMAND...: runs a preparing command, showing its output only on failure
  local what=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "check-package: $what failed" >&2
    exit 1
  fi
}

step "installing $build" cmake --install "$build" --prefix "$prefix"
pc_file=$(find "$prefix" -name vorn4019.pc | head -n 1)
[ -n "$pc_file" ] || { echo "check-package: no vorn4019.pc was installed" >&2; exit 1; }
PKG_CONFIG_PATH="$(dirname "$pc_file")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
export PKG_CONFIG_PATH
read -r -a pc_cflags <<<"$(pkg-config --cflags vorn4019)"
read -r -a pc_flags <<<"$(pkg-config --cflags --libs vorn4019)"
# With SDL's libraries too, for what uses platform/ (SDL is a private requirement).
read -r -a pc_static_flags <<<"$(pkg-config --static --cflags --libs vorn4019)"
step "configuring examples/" cmake -S examples -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror
step "building examples/" cmake --build "$work/build" -j"$(nproc)"
bin=$work/build
step "configuring examples/starter/" cmake -S examples/starter -B "$work/starter" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror"
step "building examples/starter/" cmake --build "$work/starter" -j"$(nproc)"
# With the small header of command-line conventions the examples share.
cp examples/fontbanner.cpp examples/options.h "$work/"
step "building fontbanner with pkg-config" g++ -std=c++20 -Wall -Wextra -Werror -o "$work/fontbanner-pc" \
  "$work/fontbanner.cpp" "${pc_flags[@]}"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAILED: $*" >&2
}
# bytes FILE: the file's bytes as one line of hexadecimal pairs.
bytes() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# raster FILE COUNT: the last COUNT bytes of the file (a P6 raster) as hexadecimal pairs.
raster() { tail -c "$2" "$1" >"$work/tail" && bytes "$work/tail"; }
# expect_usage NAME COMMAND...: the command fails with status 2 and a "usage:" line.
expect_usage() {
  local name=$1 status=0
  shift
  "$@" >/dev/null 2>"$work/err" || status=$?
  if [ "$status" -eq 2 ] && grep -q '^usage: ' "$work/err"; then pass; else fail "$name: status $status, $(cat "$work/err")"; fi
}
# expect_error NAME TEXT COMMAND...: the command fails (not with status 0) and says TEXT.
expect_error() {
  local name=$1 text=$2 status=0
  shift 2
  "$@" >/dev/null 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ] && grep -qF -- "$text" "$work/err"; then pass; else fail "$name: status $status, $(cat "$work/err")"; fi
}
# expect_equal NAME ACTUAL EXPECTED
expect_equal() {
  if [ "$2" = "$3" ]; then pass; else fail "$1: got '$2', expected '$3'"; fi
}

# Every installed header compiles on its own with only the package's include path.
while IFS= read -r header; do
  relative=${header#"$prefix/include/vorn4019/"}
  # Compiled in the work folder, so that no header of the source tree can stand in.
  if printf '#include "%s"\n' "$relative" | (cd "$work" && g++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -x c++ - "${pc_cflags[@]}") 2>"$work/err"; then
    pass
  else
    fail "header $relative does not compile alone: $(head -3 "$work/err")"
  fi
done < <(find "$prefix/include/vorn4019" -name '*.h' | sort)

# Every installed header's usage block, made a program by scripts/usage-blocks.py, compiles
# against the package and, unless it opens a window, runs to its end with status 0 in a folder of
# its own (the files it writes stay there). A header of the library's folders without a block
# fails.
mkdir -p "$work/usage"
if scripts/usage-blocks.py "$prefix/include/vorn4019" "$work/usage" --require core,raster,text,effects,audio,platform,program \
  >"$work/usage/list" 2>"$work/err"; then
  pass
else
  fail "usage blocks: $(cat "$work/err")"
fi
while read -r source mode; do
  name=${source%.cpp}
  if ! (cd "$work/usage" && g++ -std=c++20 -Wall -Wextra -Werror -o "$name" "$source" "${pc_static_flags[@]}") \
    2>"$work/err"; then
    fail "the usage block of $name does not compile: $(head -5 "$work/err")"
    continue
  fi
  pass
  [ "$mode" = run ] || continue
  mkdir -p "$work/usage/$name.run"
  status=0
  (cd "$work/usage/$name.run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "../$name") \
    >/dev/null 2>"$work/err" || status=$?
  expect_equal "the usage block of $name runs" "$status" "0"
done <"$work/usage/list"

# A program may name its own things as the demo names its data (display, font, xwave, ...)
# with every installed header but the demo's program/program.h included, and link beside the
# whole library.
find "$prefix/include/vorn4019" -name '*.h' ! -path '*/program/program.h' | sort |
  sed "s|^$prefix/include/vorn4019/\(.*\)|#include \"\1\"|" >"$work/names.cpp"
cat tests/program/names_probe.cpp >>"$work/names.cpp"
if (cd "$work" && g++ -std=c++20 -Wall -Wextra -Werror -o names names.cpp "${pc_static_flags[@]}") 2>"$work/err"; then
  expect_equal "a program's own names beside the library" "$("$work/names" 2>&1)" "assets"
else
  fail "a program's own names clash with the library: $(grep -m3 'error' "$work/err")"
fi

# The programs, their manual pages and the demo's desktop entry and icon, where man and a
# desktop's menu look for them.
share=$prefix/share
for program in vorn4019 vorn4019-record; do
  if [ -x "$prefix/bin/$program" ]; then pass; else fail "bin/$program is not installed"; fi
done
# expect_manual NAME SECTION: the page is installed, man finds it under the prefix, and groff
# renders it without a warning.
expect_manual() {
  local name=$1 section=$2 page=$share/man/man$2/$1.$2
  if [ ! -f "$page" ]; then
    fail "manual page $name($section) is not installed"
    return
  fi
  expect_equal "man finds $name($section)" "$(MANPATH="$share/man" man -w "$section" "$name" 2>&1)" "$page"
  if groff -man -Tutf8 -ww -z "$page" 2>"$work/err" && [ ! -s "$work/err" ]; then
    pass
  else
    fail "manual page $name($section) renders with warnings: $(head -3 "$work/err")"
  fi
  expect_equal "$name($section) names itself" "$(man -l "$page" 2>/dev/null | grep -m1 -A1 '^NAME$' | tail -n 1 |
    sed 's/^ *//; s/ .*//')" "$name"
}
expect_manual vorn4019 6
expect_manual vorn4019 3
expect_manual vorn4019-record 1
entry=$share/applications/vorn4019.desktop
icon=$share/icons/hicolor/48x48/apps/vorn4019.png
if [ -f "$entry" ]; then
  if desktop-file-validate "$entry" >"$work/err" 2>&1 && [ ! -s "$work/err" ]; then
    pass
  else
    fail "vorn4019.desktop does not validate: $(head -3 "$work/err")"
  fi
  # The entry starts the installed demo and names the installed icon.
  expect_equal "vorn4019.desktop: Exec" "$(sed -n 's/^Exec=//p' "$entry")" "vorn4019"
  expect_equal "vorn4019.desktop: Icon" "$(sed -n 's/^Icon=//p' "$entry")" "vorn4019"
else
  fail "share/applications/vorn4019.desktop is not installed"
fi
if [ -f "$icon" ]; then
  # A PNG's signature, then the IHDR chunk with the width and height as 32-bit big-endian.
  head -c 24 "$icon" >"$work/head"
  expect_equal "vorn4019.png: a 48 x 48 PNG" "$(bytes "$work/head")" \
    "89 50 4e 47 0d 0a 1a 0a 00 00 00 0d 49 48 44 52 00 00 00 30 00 00 00 30"
else
  fail "share/icons/hicolor/48x48/apps/vorn4019.png is not installed"
fi

# pnmturn: a 4 x 4 grey image (P2) resized and turned a quarter counterclockwise.
printf 'P2\n4 4\n255\n1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 15 16\n' >"$work/grey.pgm"
if "$bin/pnmturn" "$work/grey.pgm" "$work/small.ppm" size 2 1 2>"$work/err"; then
  expect_equal "pnmturn size: header" "$(sed -n 3p "$work/small.ppm")" "2 1"
  expect_equal "pnmturn size: raster" "$(raster "$work/small.ppm" 6)" "0e 0e 0e 10 10 10"
else
  fail "pnmturn size: $(cat "$work/err")"
fi
if "$bin/pnmturn" "$work/grey.pgm" "$work/turned.ppm" turn 90 2>"$work/err"; then
  expect_equal "pnmturn turn: header" "$(sed -n 3p "$work/turned.ppm")" "5 5"
  expected=""
  for v in 0 0 0 0 0 4 8 12 12 16 3 7 11 11 15 3 7 11 11 15 2 6 10 10 14; do
    expected+=$(printf ' %02x %02x %02x' "$v" "$v" "$v")
  done
  expect_equal "pnmturn turn: raster" "$(raster "$work/turned.ppm" 75)" "${expected# }"
else
  fail "pnmturn turn: $(cat "$work/err")"
fi
expect_usage "pnmturn without arguments" "$bin/pnmturn"
expect_usage "pnmturn with an unknown step" "$bin/pnmturn" "$work/grey.pgm" "$work/x.ppm" spin 3
expect_usage "pnmturn with a bad size" "$bin/pnmturn" "$work/grey.pgm" "$work/x.ppm" size 0 4
expect_error "pnmturn on a missing file" "$work/missing.pnm" "$bin/pnmturn" "$work/missing.pnm" "$work/x.ppm"
printf 'hello\n' >"$work/text.pnm"
expect_error "pnmturn on a text file" "not a netpbm image" "$bin/pnmturn" "$work/text.pnm" "$work/x.ppm"
expect_error "pnmturn into a missing folder" "cannot write" "$bin/pnmturn" "$work/grey.pgm" "$work/no/x.ppm"

# rows FILE COUNT WIDTH: the last COUNT bytes of the file, WIDTH bytes per line, hexadecimal.
rows() { tail -c "$2" "$1" >"$work/tail" && od -An -v -tx1 -w"$3" "$work/tail"; }

# fontbanner: two lines give a 16 x 16 picture; a space is a plain white cell, a letter is not,
# and "AB" holds the cell of "A" in its left half; the pkg-config build draws the same bytes.
if "$bin/fontbanner" "$work/banner.ppm" "Hi" "!" 2>"$work/err" &&
  "$bin/fontbanner" "$work/space.ppm" " " 2>>"$work/err" &&
  "$bin/fontbanner" "$work/letter.ppm" "A" 2>>"$work/err" &&
  "$bin/fontbanner" "$work/pair.ppm" "AB" 2>>"$work/err"; then
  expect_equal "fontbanner: header" "$(sed -n 3p "$work/banner.ppm")" "16 16"
  expect_equal "fontbanner: space" "$(raster "$work/space.ppm" 192 | tr ' ' '\n' | sort -u | tr '\n' ' ')" "ff "
  if [ -n "$(raster "$work/letter.ppm" 192 | tr ' ' '\n' | grep -v '^ff$')" ]; then pass; else fail "fontbanner: 'A' is blank"; fi
  expect_equal "fontbanner: 'A' leads 'AB'" "$(rows "$work/pair.ppm" 384 48 | cut -c1-72)" \
    "$(rows "$work/letter.ppm" 192 24)"
  if "$work/fontbanner-pc" "$work/banner-pc.ppm" "Hi" "!" && cmp -s "$work/banner.ppm" "$work/banner-pc.ppm"; then
    pass
  else
    fail "fontbanner: the pkg-config build draws differently"
  fi
else
  fail "fontbanner: $(cat "$work/err")"
fi
expect_usage "fontbanner without text" "$bin/fontbanner" "$work/x.ppm"
expect_error "fontbanner into a missing folder" "cannot write" "$bin/fontbanner" "$work/no/x.ppm" "Hi"

# The examples' sources installed under the package's doc folder, built there as the README
# says with their plain Makefile (pkg-config, PREFIX on the command line and in the
# environment's place), draw what the CMake builds draw.
docs=$share/doc/vorn4019/examples
if [ -f "$docs/Makefile" ] && [ -f "$docs/fontbanner.cpp" ] && [ -f "$docs/starter/intro.cpp" ]; then
  pass
else
  fail "the examples are not installed under share/doc/vorn4019/examples"
fi
cp -r "$docs" "$work/make"
if (unset PKG_CONFIG_PATH && make -C "$work/make" -j"$(nproc)" PREFIX="$prefix" CXXFLAGS="-O2 -Wall -Wextra -Werror") \
  >"$work/err" 2>&1; then
  pass
  if "$work/make/fontbanner" "$work/banner-make.ppm" "Hi" "!" && cmp -s "$work/banner.ppm" "$work/banner-make.ppm"; then
    pass
  else
    fail "fontbanner: the Makefile's build draws differently"
  fi
  # A scene's help comes from scenes.txt in both builds.
  expect_equal "console --help: the Makefile's build" "$("$work/make/console" --help 2>&1)" "$("$bin/console" --help 2>&1)"
else
  fail "make in the installed examples: $(tail -5 "$work/err")"
fi

# The README's Makefile and its minimal program, as they stand there, build and run.
mkdir -p "$work/readme"
awk '/^```make$/ { keep = 1; next } /^```$/ { keep = 0 } keep' README.md >"$work/readme/Makefile"
awk '/^A minimal program:$/ { seen = 1 } seen && /^```cpp$/ { keep = 1; next } keep && /^```$/ { exit } keep' \
  README.md >"$work/readme/dot.cpp"
if (unset PKG_CONFIG_PATH && cd "$work/readme" && make PREFIX="$prefix" CXXFLAGS="-Wall -Wextra -Werror" &&
  ./dot) >"$work/err" 2>&1; then
  expect_equal "the README's program: dot.ppm" "$(sed -n 3p "$work/readme/dot.ppm")" "16 16"
else
  fail "the README's Makefile and program: $(tail -5 "$work/err")"
fi

# pcmconvert: 16-bit values swap their bytes, 16 to 8 bits keeps the high byte, unsigned 8-bit
# data is centred on 0, and a last odd byte of 16-bit data is dropped.
printf '\x34\x12\xff\xff\x00\x80\x07' >"$work/s16le.raw"
printf '\x80\xff\x00' >"$work/u8.raw"
if "$bin/pcmconvert" "$work/s16le.raw" s16le "$work/s16be.raw" s16be 2>"$work/err" &&
  "$bin/pcmconvert" "$work/s16le.raw" s16le "$work/s8.raw" s8 2>>"$work/err" &&
  "$bin/pcmconvert" "$work/u8.raw" u8 "$work/u8-s16le.raw" s16le 2>>"$work/err" &&
  "$bin/pcmconvert" "$work/s16le.raw" s16le "$work/s24be.raw" s24be 2>>"$work/err"; then
  expect_equal "pcmconvert s16le to s16be" "$(bytes "$work/s16be.raw")" "12 34 ff ff 80 00"
  expect_equal "pcmconvert s16le to s8" "$(bytes "$work/s8.raw")" "12 ff 80"
  expect_equal "pcmconvert u8 to s16le" "$(bytes "$work/u8-s16le.raw")" "00 00 00 7f 00 80"
  expect_equal "pcmconvert s16le to s24be" "$(bytes "$work/s24be.raw")" "12 34 00 ff ff 00 80 00 00"
else
  fail "pcmconvert: $(cat "$work/err")"
fi
expect_usage "pcmconvert without arguments" "$bin/pcmconvert"
expect_usage "pcmconvert with an unknown format" "$bin/pcmconvert" "$work/u8.raw" s12 "$work/x.raw" s16le
expect_usage "pcmconvert writing unsigned" "$bin/pcmconvert" "$work/u8.raw" u8 "$work/x.raw" u8
expect_error "pcmconvert on a missing file" "$work/missing.raw" "$bin/pcmconvert" "$work/missing.raw" s8 "$work/x.raw" s8
expect_error "pcmconvert into a missing folder" "$work/no/x.raw" "$bin/pcmconvert" "$work/u8.raw" u8 "$work/no/x.raw" s8

# photograph NAME PROGRAM FRAMES KEYS: PROGRAM's picture after FRAMES frames with KEYS, in
# $work/NAME.ppm; a failure is counted and said.
photograph() {
  if VORN_PICTURE="$work/$1.ppm" VORN_PICTURE_FRAMES="$3" VORN_PICTURE_KEYS="$4" "$2" 2>"$work/err"; then
    return 0
  fi
  fail "$1: no picture: $(cat "$work/err")"
  return 1
}
# Each scene, built against the package, shows the picture committed for it.
while read -r name frames keys; do
  case "$name" in '' | '#'*) continue ;; esac
  keys=${keys%%|*} # what follows is what the scene shows and its keys
  if photograph "$name" "$bin/$name" "$frames" "$keys"; then
    differ=$(compare -metric AE "docs/examples/$name.png" "$work/$name.ppm" null: 2>&1) || true
    expect_equal "$name: the committed picture" "$differ" "0"
  fi
done <examples/scenes.txt
# The starter's empty scene is a black window of 256 x 256.
if photograph starter "$work/starter/intro" 3 ""; then
  expect_equal "starter: a 256 x 256 picture" "$(sed -n 3p "$work/starter.ppm")" "256 256"
  expect_equal "starter: all black" "$(raster "$work/starter.ppm" 196608 | tr ' ' '\n' | sort -u | tr '\n' ' ')" "00 "
fi

echo "check-package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
