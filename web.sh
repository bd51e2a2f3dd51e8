#!/usr/bin/env bash
# Builds the intro as a web page and serves it on 127.0.0.1, printing the address:
#
#   ./web.sh           build, then serve build-web/page/ until Ctrl-C (port 8019, or a free one;
#                      VORN_WEB_PORT=N asks for another)
#   ./web.sh --build   only build; the last line printed is the page's folder
#
# The page's folder holds index.html with its script and style (page.js, page.css), vorn4019.js
# and vorn4019.wasm, and examples/, the gallery of the examples (index.html, gallery.css, and
# each example's NAME.html, NAME.js, NAME.wasm and NAME.png), each page, script, style and
# module beside its gzip and brotli forms (FILE.gz, FILE.br), and nothing else: any static web
# server can host it; the intro is at / and the gallery at /examples/. Installs what is
# missing first: the build packages, Debian's emscripten and node, and the node packages of
# web/package.json (the bundler and the video's muxer; Chromium for the tests web/test.sh
# installs).
#
# The build: the generators of the built-in assets and the sine table are host programs, built
# natively in build-web/host/ and imported into the cross build in build-web/wasm/.
set -euo pipefail
cd "$(dirname "$0")"

mode=serve
case "${1:-}" in
--build) mode=build ;;
"") ;;
*)
  echo "usage: ./web.sh [--build]" >&2
  exit 2
  ;;
esac

# Status 3 says that the toolchain could not be installed (web/test.sh skips then); any other
# failure is the build's.
cannot_install() {
  echo "web.sh: cannot install $1" >&2
  exit 3
}
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}" "${VORN_WEB_PACKAGES[@]}" ||
  cannot_install "the packages: ${VORN_BUILD_PACKAGES[*]} ${VORN_WEB_PACKAGES[*]}"
# The bundler and the video's muxer, bundled into the page's folder.
vorn_need_node_packages || cannot_install "the node packages of web/package.json"

# Debian installs the JavaScript parser emcc's optimiser needs (acorn) under /usr/share/nodejs,
# which a node from another source does not search; without it every build above -O0 fails.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)

vorn_configure build-web/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_BUILD_TESTS=OFF
cmake --build build-web/host -j"$jobs" --target gensintable genassets >/dev/null

# Configured every time, as the other commands do: a configuration that changes nothing takes a
# second. emcmake names node with options of its own as the emulator, which node 20 rejects;
# nothing in the build runs WebAssembly, but a plain node is given all the same.
emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON -DVORN_BUILD_TESTS=OFF \
  -DVORN_HOST_TOOLS="$PWD/build-web/host/host-tools.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
# The examples too, for the gallery (web/gallery/): one page per example under examples/.
mapfile -t scenes < <(node web/gallery/make.mjs --names)
cmake --build build-web/wasm -j"$jobs" --target vorn4019 vorn4019-video "${scenes[@]}" >/dev/null

page=build-web/page
mkdir -p "$page"
for file in web/page.js web/page.css web/keylist.js web/replay.js web/video.js \
  build-web/wasm/program/vorn4019.js build-web/wasm/program/vorn4019.wasm \
  build-web/wasm/tools/record/vorn4019-video.js build-web/wasm/tools/record/vorn4019-video.wasm; do
  cmp -s "$file" "$page/$(basename "$file")" || cp "$file" "$page/"
done
# The video maker and its muxer, one script.
node web/build.mjs "$page"
node web/gallery/make.mjs "$page/examples" build-web/wasm/examples docs/examples
# The intro's page (web/index.html with its module's size), and each text file's gzip and
# brotli forms beside it, which the server sends to a browser that takes them.
node web/pack.mjs "$page"

if [ "$mode" = build ]; then
  echo "$PWD/$page"
  exit 0
fi
exec node web/serve.mjs "$page" "${VORN_WEB_PORT:-8019}"
