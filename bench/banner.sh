#!/usr/bin/env bash
# Banner figures under Wine: flash accuracy over <flashes> flashes (default 200,
# one a second) and CPU use over <seconds> (default 60) of a permanent run at the
# 20 ms beat against an idle program and against a bare program whose 20 ms
# timer does nothing, each with the Wine server's share, and the ratio of the
# beat to the bare timer; for the flashes also the frames each was planned for,
# where in its frame each show and hide came, and how many came late. Prints
# figures; no pass or fail.
set -euo pipefail
cd "$(dirname "$0")/.."
flashes=${1:-200}
seconds=${2:-60}
bash scripts/setup.sh
source scripts/env.sh
tavimor_bench_stage bench-banner TavimorTest BannerBench BareTimer
cp "$TAVIMOR_BUILD/win64/bin/TavimorTest.exe" "$stage/Tavimor.exe"
cp "$TAVIMOR_BUILD/win64/bin/BannerBench.exe" "$TAVIMOR_BUILD/win64/bin/BareTimer.exe" "$stage/"
printf 'A\r\nB\r\nC\r\n' > "$stage/active-list.txt"
cd "$stage"
run() { LC_ALL=cs_CZ.UTF-8 wine BannerBench.exe "$@" 2>/dev/null | tr -d '\r'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Only this run's processes count, whatever other Wine sessions the machine
# has: the program started in this stage under this prefix, and the prefix's
# own Wine server, which works in a folder named after the prefix's device and
# inode.
own_program() {
    local p
    for p in $(pgrep -f "$1"); do
        [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$stage" ] || continue
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        echo "$p"
        return
    done
    echo "no $1 of this run's stage and prefix runs" >&2
    return 1
}
own_server() {
    local p folder
    folder=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for p in $(pgrep wineserver); do
        [ "$(basename "$(readlink "/proc/$p/cwd" 2>/dev/null)")" = "$folder" ] || continue
        echo "$p"
        return
    done
    echo "no Wine server of $WINEPREFIX runs" >&2
    return 1
}

run flash "$flashes"
hz=$(getconf CLK_TCK)
# Prints a line and leaves the program's plus the server's ticks in $total.
report() {
    total=$(($2 + $3))
    awk -v p="$2" -v w="$3" -v hz="$hz" -v s="$seconds" -v m="$1" 'BEGIN {
        printf "%-9s over %d s: program %.2f %%, Wine server %.2f %% of one core\n",
            m, s, 100 * p / hz / s, 100 * w / hz / s }'
}
for mode in idle permanent; do
    rm -f measuring done
    run cpu "$seconds" "$mode" &
    job=$!
    while [ ! -e measuring ]; do sleep 0.05; done
    program=$(own_program 'Tavimor\.exe')
    server=$(own_server)
    p0=$(ticks "$program"); s0=$(ticks "$server")
    while [ ! -e done ]; do sleep 0.05; done
    p1=$(ticks "$program"); s1=$(ticks "$server")
    # Only this job: the display may be a child of this shell as well.
    wait "$job" || true
    report "$mode" $((p1 - p0)) $((s1 - s0))
    if [ "$mode" = permanent ]; then beat=$total; fi
done
LC_ALL=cs_CZ.UTF-8 wine BareTimer.exe &
job=$!
for _ in $(seq 100); do own_program 'BareTimer\.exe' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
program=$(own_program 'BareTimer\.exe')
server=$(own_server)
p0=$(ticks "$program"); s0=$(ticks "$server")
sleep "$seconds"
p1=$(ticks "$program"); s1=$(ticks "$server")
kill "$program" 2>/dev/null || true
wait "$job" || true
report "bare 50 Hz" $((p1 - p0)) $((s1 - s0))
awk -v b="$beat" -v t="$total" 'BEGIN {
    if (t > 0) printf "permanent beat against the bare timer, program and server: %.2f times\n", b / t }'
