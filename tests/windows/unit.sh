#!/bin/sh
# Runs the cross-built unit tests under wine, in one wine start, with the stand-in site
# (tests/server/site_fake.py) serving on Linux for the WinHTTP client's tests.
set -eu
cd "$(dirname "$0")/../.."
. tests/windows/wine_env.sh
SITE=$(mktemp -d)
SITE_PID=""
cleanup() {
  [ -n "$SITE_PID" ] && kill "$SITE_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$SITE"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
start_fake_site "$SITE"
export HUNT_TEST_SITE_DIR="$(winepath -w "$SITE")"
DISPLAY= wine "$WIN_BUILD/unit_tests.exe" --gtest_brief=1 "$@"
