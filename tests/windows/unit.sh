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
# The site's certificate names 127.0.0.1 as a DNS name besides an IP address: wine's check
# of the name reads DNS names only (Windows reads both).
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj /CN=127.0.0.1 -addext 'subjectAltName=DNS:127.0.0.1,IP:127.0.0.1' \
  -keyout "$SITE/key.pem" -out "$SITE/cert.pem" >/dev/null 2>&1
/usr/bin/python3 tests/server/site_fake.py "$SITE" &
SITE_PID=$!
i=0
until [ -s "$SITE/port" ]; do
  i=$((i + 1)); [ $i -lt 300 ] || { echo "unit: the stand-in site did not start" >&2; exit 1; }
  sleep 0.1
done
export HUNT_TEST_SITE_DIR="$(winepath -w "$SITE")"
DISPLAY= wine "$WIN_BUILD/unit_tests.exe" --gtest_brief=1 "$@"
