#!/usr/bin/env bash
# Runs each libFuzzer target for the given number of seconds (default 600) on
# the settings readers, the category files and the working hours' text. Not
# part of the tests.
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
mkdir -p "$build/corpus/text" "$build/corpus/file" "$build/corpus/category" "$build/corpus/hours"
cp tests/fuzz/seeds/text/* "$build/corpus/text/"
cp tests/fuzz/seeds/file/* "$build/corpus/file/"
cp tests/fuzz/seeds/category/* "$build/corpus/category/"
cp tests/fuzz/seeds/hours/* "$build/corpus/hours/"
for target in FuzzTextForm:text FuzzConfigFile:file FuzzCategoryFile:category FuzzHours:hours; do
    name=${target%%:*}
    corpus=$build/corpus/${target##*:}
    echo "== $name ${limit[*]}"
    # A crash fails the run: the fuzzer's own exit code, not what it printed.
    "$build/bin/$name" "${limit[@]}" -max_len=4096 -print_final_stats=1 "$corpus" \
        > "$build/$name.log" 2>&1 || { cat "$build/$name.log"; exit 1; }
    grep -E 'stat::number_of_executed_units|stat::peak_rss|Done' "$build/$name.log" || true
done
# The long run also reads one text of ten megabytes, as a whole: its entries
# repeated far past any 16-bit size or count (the native tests read one of a
# megabyte; under their sanitizers ten took most of their time).
if [ "$seconds" != --brief ]; then
    large=$build/large.txt
    pair=$'  Flash = 5\r\n  BannerFont.Name = \'Tahoma\' + \'x\'\r'
    # Two lines a pair, 48 bytes: 10 MiB of them, cut at a line's end.
    { printf 'object TOptions\r\n  Interval = 7\r\n'
      { yes "$pair" || true; } | head -n 436908
      printf 'end\r\n'; } > "$large"
    echo "== FuzzTextForm on a text of $(wc -c < "$large") bytes"
    "$build/bin/FuzzTextForm" "$large" > "$build/large.log" 2>&1 || { cat "$build/large.log"; exit 1; }
fi
