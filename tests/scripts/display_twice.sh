#!/usr/bin/env bash
# The virtual display that a first call of tavimor_display started and
# exported is not taken for the caller's own by a second call from the same
# shell: that would tell Wine to wait for a window manager that is not there,
# two seconds at every hide of a window. Wine, the X server and its tools are
# stand-ins here that only note how they were called.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# A number no real display has, and none of a run beside this one.
display=$((20000 + $$ % 10000))
socket=/tmp/.X11-unix/X$display
trap 'rm -rf "$work"; rm -f "$socket"' EXIT
mkdir -p "$work/bin" "$work/build/wineprefix" /tmp/.X11-unix
for tool in wine wineserver xdotool; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
done
printf '#!/bin/sh\necho "Xvfb $*" >> "%s/calls"\ntouch "%s"\n' "$work" "$socket" > "$work/bin/Xvfb"
chmod +x "$work/bin"/*
echo N > "$work/build/wineprefix/.tavimor-managed"

unset DISPLAY TAVIMOR_OWN_DISPLAY
export PATH="$work/bin:$PATH" TAVIMOR_BUILD=$work/build TAVIMOR_XVFB_DISPLAY=$display
source "$root/scripts/env.sh"
tavimor_display
first=$DISPLAY
tavimor_display

fail=0
[ "$first" = ":$display" ] && [ "$DISPLAY" = ":$display" ] ||
  { echo "FAIL: the displays were $first and $DISPLAY, not :$display"; fail=1; }
[ "$(cat "$WINEPREFIX/.tavimor-managed")" = N ] ||
  { echo "FAIL: the prefix was set for a window manager"; fail=1; }
if grep -q '^wine' "$work/calls"; then
  echo "FAIL: Wine was called:"
  grep '^wine' "$work/calls"
  fail=1
fi
[ "$(grep -c '^Xvfb' "$work/calls")" = 1 ] || { echo "FAIL: Xvfb was not started once"; fail=1; }
exit $fail
