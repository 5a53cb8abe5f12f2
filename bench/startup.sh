#!/usr/bin/env bash
# Start-up cost against the platform's floor: Tavimor.exe and a program that only
# opens one window, started alternately under one Wine server. Prints figures; no
# pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bash scripts/setup.sh
source scripts/env.sh
tavimor_bench_stage bench Tavimor BenchMinimal FirstWindow
bin=$TAVIMOR_BUILD/win64/bin
cp "$bin/Tavimor.exe" "$bin/BenchMinimal.exe" "$bin/FirstWindow.exe" "$stage/"
cp -r samples/Afirmace "$stage/"
cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine FirstWindow.exe "$runs" 'Tavimor.exe' 'BenchMinimal.exe' 2>/dev/null |
    tr -d '\r'
