#!/usr/bin/env bash
# Builds everything and runs every test: the portable code natively (with
# AddressSanitizer and UBSan), the Windows code and the whole program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
TAVIMOR_WANT_FUZZ=1 TAVIMOR_WANT_RELEASE=1 bash scripts/setup.sh
source scripts/env.sh

echo "== formatting"
clang-format --dry-run -Werror $(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h')

echo "== native build and tests"
cmake --preset native -B "$TAVIMOR_BUILD/native" >/dev/null
cmake --build "$TAVIMOR_BUILD/native" -j2
started=$SECONDS
ctest --test-dir "$TAVIMOR_BUILD/native" --output-on-failure -j2
native_tests=$((SECONDS - started))

echo "== fuzz targets, built and run briefly (scripts/fuzz.sh runs them long)"
bash scripts/fuzz.sh --brief

echo "== Windows build"
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2

echo "== tests under Wine"
started=$SECONDS
tavimor_wine_tests "$TAVIMOR_BUILD/win64"
echo "== test phases: native ${native_tests} s, under Wine $((SECONDS - started)) s"

echo "== the release built twice from the commit in two folders, compared byte for byte (the program, the zip and the installer)"
bash scripts/reproducible.sh
