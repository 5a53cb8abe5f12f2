#!/usr/bin/env bash
# Start-up cost against the platform's floor: Tavimor.exe and a program that only
# opens one window, started alternately under one Wine server. Prints figures; no
# pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bash scripts/setup.sh
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target Tavimor BenchMinimal FirstWindow >/dev/null
tavimor_prefix
tavimor_display
stage=$TAVIMOR_BUILD/bench
rm -rf "$stage"
mkdir -p "$stage"
bin=$TAVIMOR_BUILD/win64/bin
cp "$bin/Tavimor.exe" "$bin/BenchMinimal.exe" "$bin/FirstWindow.exe" "$stage/"
cp -r samples/Afirmace "$stage/"
cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine FirstWindow.exe "$runs" 'Tavimor.exe' 'BenchMinimal.exe' 2>/dev/null |
    tr -d '\r'
