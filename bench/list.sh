#!/usr/bin/env bash
# How long the list window's check list takes to show a category of each
# size under Wine, beside a plain read of the same bytes. Prints figures; no
# pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
tavimor_bench_stage bench-list ListBench
cp "$TAVIMOR_BUILD/win64/bin/ListBench.exe" "$stage/"
cd "$stage"
LC_ALL=cs_CZ.UTF-8 wine ListBench.exe 2>/dev/null | tr -d '\r'
