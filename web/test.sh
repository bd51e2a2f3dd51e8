#!/usr/bin/env bash
# The web page's tests: builds the page (./web.sh --build) and runs web/test.mjs and
# web/gallery.test.mjs in headless Chromium against the offline renderer and the examples of a
# native build.
#
#   web/test.sh [BUILD]     BUILD: the native build holding tools/record/vorn4019-record and
#                           examples/ (default build/, the one ./test.sh makes)
#
# Installs what the tests need on top of the page's build: chromium, npm and the node packages
# of web/package.json. Skipped only when the toolchain (emscripten, chromium, npm and the node
# packages) cannot be installed because a package registry is out of reach: its last line is
# then "web/test.sh: SKIPPED: REASON" and its status 77, which ./test.sh reports as a skip. Every
# other failure fails, an install that fails while the registries answer among them.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
recorder=$PWD/$native/tools/record/vorn4019-record
if [ ! -x "$recorder" ]; then
  echo "web/test.sh: $recorder is missing: build the native tree first (./test.sh does)" >&2
  exit 1
fi

if [ ! -x "$native/examples/console" ]; then
  echo "web/test.sh: $PWD/$native/examples/ holds no examples: build the native tree first (./test.sh does)" >&2
  exit 1
fi

. scripts/deps.sh
# skip WHAT: WHAT could not be installed. A skip (77) when a registry is out of reach, else a
# failure.
skip() {
  if vorn_out_of_reach; then
    echo "web/test.sh: SKIPPED: $1 could not be installed, a package registry being out of reach" >&2
    exit 77
  fi
  echo "web/test.sh: $1 could not be installed, though the package registries answer (see above)" >&2
  exit 1
}

status=0
page=$(./web.sh --build | tail -n 1) || status=$?
[ "$status" -ne 3 ] || skip "the web toolchain (emscripten, nodejs, the node packages of web/package.json)"
[ "$status" -eq 0 ] || exit "$status"

vorn_need_web_tests || skip "the page's test tools (chromium, npm, its node packages)"
chromium=${VORN_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
  echo "web/test.sh: chromium is installed but not on the PATH" >&2
  exit 1
fi
log=$(mktemp "${TMPDIR:-/tmp}/vorn4019-web.XXXXXX")
trap 'rm -f "$log"' EXIT
# The intro's page (test.mjs) and the gallery's (gallery.test.mjs), against the native build's
# renderer and examples.
VORN_WEB_PAGE="$page" VORN_RECORD="$recorder" VORN_EXAMPLES="$PWD/$native/examples" VORN_CHROMIUM="$chromium" \
  node --test web/test.mjs web/gallery.test.mjs web/record.test.mjs | tee "$log"
# node's report ends on its timing; the last line says what passed, as the other phases do.
echo "$(sed -n 's/^# pass //p' "$log") tests passed in headless Chromium"
