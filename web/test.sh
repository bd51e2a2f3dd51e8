#!/usr/bin/env bash
# The web page's tests: builds the page (./web.sh --build) and runs web/test.mjs and
# web/gallery.test.mjs in headless Chromium against the offline renderer and the examples of a
# native build.
#
#   web/test.sh [BUILD]     BUILD: the native build holding tools/record/vorn4019-record and
#                           examples/ (default build/, the one ./test.sh makes)
#
# Installs what the tests need on top of the page's build: chromium, npm and the node packages
# of web/package.json. Skipped, with a message saying so, only when the toolchain (emscripten,
# chromium, npm and the node packages) cannot be installed on this machine; every other failure
# fails.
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

status=0
page=$(./web.sh --build | tail -n 1) || status=$?
if [ "$status" -eq 3 ]; then
  echo "web/test.sh: SKIPPED: the web toolchain cannot be installed here (see above); the page is not tested" >&2
  exit 0
fi
[ "$status" -eq 0 ] || exit "$status"

. scripts/deps.sh
if ! vorn_need_web_tests; then
  echo "web/test.sh: SKIPPED: the page's test tools cannot be installed here (see above); the page is not tested" >&2
  exit 0
fi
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
