#!/usr/bin/env bash
# How long the list window's check list takes to show a category of each
# size under Wine, beside a plain read of the same bytes. Prints figures; no
# pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target ListBench >/dev/null
tavimor_prefix
tavimor_display
stage=$TAVIMOR_BUILD/bench-list
rm -rf "$stage"
mkdir -p "$stage"
cp "$TAVIMOR_BUILD/win64/bin/ListBench.exe" "$stage/"
cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine ListBench.exe 2>/dev/null | tr -d '\r'
