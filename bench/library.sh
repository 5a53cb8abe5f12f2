#!/usr/bin/env bash
# Category library figures under Wine (default 1,000 files of 1,000 lines).
# Prints figures; no pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target LibraryBench >/dev/null
tavimor_prefix
stage=$TAVIMOR_BUILD/bench-library
rm -rf "$stage"
mkdir -p "$stage"
cp "$TAVIMOR_BUILD/win64/bin/LibraryBench.exe" "$stage/"
cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine LibraryBench.exe "${1:-1000}" "${2:-1000}" 2>/dev/null | tr -d '\r'
