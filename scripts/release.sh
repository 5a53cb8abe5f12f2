#!/usr/bin/env bash
# Builds the release: the per-user installer and the portable zip of the
# shipped Tavimor.exe, named with the project's version, with SHA256SUMS and
# the winget and Scoop manifests, in build/win64/release. Signs them when
# TAVIMOR_SIGN_PKCS12 and TAVIMOR_SIGN_PASSWORD_FILE name a certificate (see
# packaging/release.sh and the README).
set -euo pipefail
cd "$(dirname "$0")/.."
TAVIMOR_WANT_RELEASE=1 bash scripts/setup.sh
source scripts/env.sh
cmake --preset win64 -B "$TAVIMOR_BUILD/win64" >/dev/null
cmake --build "$TAVIMOR_BUILD/win64" -j2 --target release
