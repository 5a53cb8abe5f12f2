#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds (default 600) on
# the settings readers. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
TAVIMOR_WANT_FUZZ=1 bash scripts/setup.sh
build=build/fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j2
# Seeds: the documented default record in both forms and a few edge cases.
mkdir -p "$build/corpus/text" "$build/corpus/file"
cp tests/fuzz/seeds/text/* "$build/corpus/text/"
cp tests/fuzz/seeds/file/* "$build/corpus/file/"
for target in FuzzTextForm:text FuzzConfigFile:file; do
    name=${target%%:*}
    corpus=$build/corpus/${target##*:}
    echo "== $name for $seconds s"
    "$build/bin/$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        "$corpus" 2>&1 | grep -E 'stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY|Done' || true
done
