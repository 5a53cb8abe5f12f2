#!/usr/bin/env bash
# The Unicode cases under the Central European code page (1250) and then the
# Western one (1252); the second run compares its picture of the control
# window with the first's.
set -euo pipefail
exe=$1
source "$(dirname "$0")/../../scripts/env.sh"
tavimor_session "${CTEST_RESOURCE_GROUP_0_SESSION:-}"
shots=$(mktemp -d)
trap '[ -n "${TAVIMOR_KEEP_SHOTS:-}" ] || rm -rf "$shots"' EXIT
echo "pictures in $shots"
export TAVIMOR_SHOT_DIR="Z:${shots//\//\\}"
export WINEDEBUG=${WINEDEBUG:--all}
for locale in cs_CZ.UTF-8 en_US.UTF-8; do
  echo "== UnicodeTest under $locale"
  LC_ALL=$locale wine "$exe" --gtest_filter='UnicodeTest.*'
done
