#!/usr/bin/env bash
# Category library figures under Wine (default 1,000 files of 1,000 lines).
# Prints figures; no pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
tavimor_bench_stage bench-library LibraryBench
cp "$TAVIMOR_BUILD/win64/bin/LibraryBench.exe" "$stage/"
cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine LibraryBench.exe "${1:-1000}" "${2:-1000}" 2>/dev/null | tr -d '\r'
