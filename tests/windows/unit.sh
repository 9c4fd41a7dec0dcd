#!/bin/sh
# Runs the cross-built unit tests under wine, in one wine start.
set -e
cd "$(dirname "$0")/../.."
. tests/windows/wine_env.sh
DISPLAY= wine "$WIN_BUILD/unit_tests.exe" --gtest_brief=1 "$@"
