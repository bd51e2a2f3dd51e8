#!/usr/bin/env bash
# Builds the demo and starts it. Installs what is missing on a Debian machine first.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
vorn_need_packages "${VORN_BUILD_PACKAGES[@]}"
vorn_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vorn4019
exec build/program/vorn4019 "$@"
