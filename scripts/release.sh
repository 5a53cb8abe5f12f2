#!/usr/bin/env bash
# Builds the release: the per-user installer and the portable zip of the
# shipped Tavimor.exe, named with the project's version, in build/win64/release.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target release
