#!/bin/sh
# The program's windows need a Chromium-family browser; install Debian's chromium when none
# is on the search path.
for b in microsoft-edge microsoft-edge-stable google-chrome google-chrome-stable chromium chromium-browser; do
  command -v "$b" >/dev/null 2>&1 && exit 0
done
exec "$(dirname "$0")/install_packages.sh" chromium
