#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds (default 600) on
# the settings readers and the category files. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# "--brief": the test command's run, a few thousand inputs each, to keep the
# targets building and their harnesses sound.
seconds=${1:-600}
limit=(-max_total_time="$seconds")
if [ "$seconds" = --brief ]; then limit=(-runs=3000); fi
TAVIMOR_WANT_FUZZ=1 bash scripts/setup.sh
build=build/fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j2
# Seeds: the documented default record in both forms and a few edge cases.
mkdir -p "$build/corpus/text" "$build/corpus/file" "$build/corpus/category"
cp tests/fuzz/seeds/text/* "$build/corpus/text/"
cp tests/fuzz/seeds/file/* "$build/corpus/file/"
cp tests/fuzz/seeds/category/* "$build/corpus/category/"
for target in FuzzTextForm:text FuzzConfigFile:file FuzzCategoryFile:category; do
    name=${target%%:*}
    corpus=$build/corpus/${target##*:}
    echo "== $name ${limit[*]}"
    # A crash fails the run: the fuzzer's own exit code, not what it printed.
    "$build/bin/$name" "${limit[@]}" -max_len=4096 -print_final_stats=1 "$corpus" \
        > "$build/$name.log" 2>&1 || { cat "$build/$name.log"; exit 1; }
    grep -E 'stat::number_of_executed_units|stat::peak_rss|Done' "$build/$name.log" || true
done
