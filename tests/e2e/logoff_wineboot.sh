#!/usr/bin/env bash
# Logs off for real: Wine's end-session sends the session messages to every
# window and then ends every process of the prefix at once. What the program
# must keep has to be written by then.
set -u
exe=$1
source "$(dirname "$0")/../../scripts/env.sh"
tavimor_session "${CTEST_RESOURCE_GROUP_0_SESSION:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/Tavimor.exe"
cd "$dir"
LC_ALL=cs_CZ.UTF-8 wine Tavimor.exe &
pid=$!
for _ in $(seq 100); do grep -q '^running' lifecycle.log 2>/dev/null && break; sleep 0.1; done
grep -q '^running' lifecycle.log || { echo "program did not start"; exit 1; }
wine wineboot --end-session >/dev/null 2>&1
wait "$pid"
code=$?
tr -d '\r' < lifecycle.log > events.txt
cat events.txt
fail=0
[ "$code" = 0 ] || { echo "exit code $code, expected 0"; fail=1; }
expected="session ending
fmAffirmations.FormDestroy
TfmAffirmations destroyed
TfmBanner destroyed
fmMain.FormDestroy
TfmMain destroyed
AppVersion released
Options released"
# The settings' save reads its store before it writes: a mark of the read,
# not a step of the shutdown.
tail_events=$(sed -n '/^session ending$/,$p' events.txt | grep -v -e '^process ending$' -e '^settings read$')
[ "$tail_events" = "$expected" ] || { echo "shutdown events differ from:"; echo "$expected"; fail=1; }
exit $fail
