#!/usr/bin/env bash
# Runs a Windows test program under Wine for CTest, in the Czech locale (ANSI
# code page 1250, as on a Czech system). A test that holds one of the Wine
# sessions (the CTest resource "session", see tests/wine-sessions.json) runs
# on that session's display and prefix, so that two tests side by side never
# share a focus, a registry or a running copy of the program.
source "$(dirname "$0")/../scripts/env.sh"
tavimor_session "${CTEST_RESOURCE_GROUP_0_SESSION:-}"
exec env LC_ALL=cs_CZ.UTF-8 wine "$@"
