#!/usr/bin/env bash
# Each program's window carries its own title on a virtual X server, as a window list, a task
# bar and xdotool's --name see it: the demo "VORN4019", each scene its name.
#
#   title_test.sh TITLE=PROGRAM...
#
# Exit status 77 means a tool is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (the test command installs it)"
    exit 77
  }
done
. tests/support/xvfb.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The titles the window manager reads: the old property and the UTF-8 one, each as
# NAME(TYPE) = "TEXT"; empty until the window exists.
names=""
titles_of_window() {
  local window
  names=""
  window=$(xdotool search --pid "$vorn_demopid" 2>/dev/null | head -n1) || return 1
  [ -n "$window" ] || return 1
  names=$(xprop -id "$window" WM_NAME _NET_WM_NAME 2>/dev/null) || return 1
}
# True once both properties hold TITLE, and only it.
titled() {
  titles_of_window || return 1
  [ "$names" = "WM_NAME(STRING) = \"$1\"
_NET_WM_NAME(UTF8_STRING) = \"$1\"" ]
}

vorn_xvfb_start 640x480x24 || fail "no X server"
# The title is the window's business: no sound device is needed for it.
export SDL_AUDIODRIVER=dummy
[ $# -gt 0 ] || fail "no program given"
for pair in "$@"; do
  title=${pair%%=*}
  program=${pair#*=}
  vorn_demo_start 60 "$program"
  # A window may be named after it appears: wait for the title, up to a deadline.
  vorn_await 20 titled "$title" ||
    fail "$program: no window titled \"$title\" within 20 s; its names: ${names:-none} $(cat "$vorn_work/err")"
  echo "PASS: $title: $(head -n1 <<<"$names")"
  vorn_demo_stop
done
