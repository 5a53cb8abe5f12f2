#!/usr/bin/env bash
# Builds Tavimor.exe and runs it under Wine beside the sample affirmations. On
# the caller's display it runs until the user ends it; with no display it runs on
# a virtual one, leaves a screenshot and then logs off.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
user_display=${DISPLAY:-}

cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target Tavimor

stage=$TAVIMOR_BUILD/run
mkdir -p "$stage"
cp "$TAVIMOR_BUILD/win64/bin/Tavimor.exe" "$stage/"
# The samples are copied once; what the user checks later stays theirs.
[ -d "$stage/Afirmace" ] || cp -r samples/Afirmace "$stage/"
tavimor_prefix
tavimor_display
cd "$stage"

if [ -n "$user_display" ]; then
    echo "Tavimor runs on $DISPLAY; end it with Exit."
    exec env LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe
fi

LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe &
pid=$!
tavimor_wait_window '^fmMain$|^Tavimor ' || true
sleep 1
shot=$TAVIMOR_BUILD/screenshot.png
import -window root "$shot"
echo "Tavimor ran on the virtual display $DISPLAY; screenshot: $shot"
wine wineboot --end-session >/dev/null 2>&1 || true
wait "$pid" || true
