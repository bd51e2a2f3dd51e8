#!/usr/bin/env bash
# Builds the demo and its offline renderer (vorn4019-record) and starts the demo. Installs what
# is missing on a Debian machine first. build/ is shared with test.sh: this sets only what the
# demo needs (an optimised build without sanitizers) and leaves -Werror as it is, so switching
# between the two commands rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}"
vorn_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=
cmake --build build -j"$(nproc)" --target vorn4019 vorn4019-record
exec build/program/vorn4019 "$@"
