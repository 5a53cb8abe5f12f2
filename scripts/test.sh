#!/usr/bin/env bash
# Builds everything and runs every test: the portable code natively (with
# AddressSanitizer and UBSan), the Windows code and the whole program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
TAVIMOR_WANT_FUZZ=1 bash scripts/setup.sh
source scripts/env.sh

echo "== formatting"
clang-format --dry-run -Werror $(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h')

echo "== native build and tests"
cmake --preset native -B "$TAVIMOR_BUILD/native" >/dev/null
cmake --build "$TAVIMOR_BUILD/native" -j2
ctest --test-dir "$TAVIMOR_BUILD/native" --output-on-failure -j2

echo "== fuzz targets, built and run briefly (scripts/fuzz.sh runs them long)"
bash scripts/fuzz.sh --brief

echo "== Windows build"
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2

echo "== tests under Wine"
tavimor_prefix
tavimor_display
tavimor_second_session
# Two Wine sessions, each up for the whole run: a program started in a
# session that is up already starts about three seconds sooner than one that
# brings it up, and two tests run side by side, one in each.
stop_sessions() {
  wineserver -k 2>/dev/null || true
  WINEPREFIX=$TAVIMOR_SECOND_PREFIX wineserver -k 2>/dev/null || true
}
trap stop_sessions EXIT
wineserver -p
LC_ALL=cs_CZ.UTF-8 wine cmd /c exit >/dev/null 2>&1 || true
(
  tavimor_session id:1
  wineserver -p
  LC_ALL=cs_CZ.UTF-8 wine cmd /c exit >/dev/null 2>&1 || true
)
ctest --test-dir "$TAVIMOR_BUILD/win64" --output-on-failure -j2 \
  --resource-spec-file "$TAVIMOR_ROOT/tests/wine-sessions.json"
