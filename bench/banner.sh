#!/usr/bin/env bash
# Banner figures under Wine: flash accuracy over <flashes> flashes (default 200,
# one a second) and CPU use over <seconds> (default 60) of a permanent run at the
# 20 ms beat against an idle program, with the Wine server's share. Prints
# figures; no pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
flashes=${1:-200}
seconds=${2:-60}
bash scripts/setup.sh
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target TavimorTest BannerBench >/dev/null
tavimor_prefix
tavimor_display
stage=$TAVIMOR_BUILD/bench-banner
rm -rf "$stage"
mkdir -p "$stage"
cp "$TAVIMOR_BUILD/win64/bin/TavimorTest.exe" "$stage/Tavimor.exe"
cp "$TAVIMOR_BUILD/win64/bin/BannerBench.exe" "$stage/"
printf 'A\r\nB\r\nC\r\n' > "$stage/active-list.txt"
cd "$stage"
run() { LC_ALL=cs_CZ.UTF-8 wine BannerBench.exe "$@" 2>/dev/null | tr -d '\r'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run flash "$flashes"
hz=$(getconf CLK_TCK)
for mode in idle permanent; do
    rm -f measuring done
    run cpu "$seconds" "$mode" &
    while [ ! -e measuring ]; do sleep 0.05; done
    program=$(pgrep -f 'Tavimor.exe' | head -n 1)
    server=$(pgrep -o wineserver)
    p0=$(ticks "$program"); s0=$(ticks "$server")
    while [ ! -e done ]; do sleep 0.05; done
    p1=$(ticks "$program"); s1=$(ticks "$server")
    wait
    awk -v p=$((p1 - p0)) -v w=$((s1 - s0)) -v hz="$hz" -v s="$seconds" -v m="$mode" 'BEGIN {
        printf "%s over %d s: program %.2f %%, Wine server %.2f %% of one core\n",
            m, s, 100 * p / hz / s, 100 * w / hz / s }'
done
