#!/bin/sh
# The program's windows need a Chromium-family browser; install Debian's chromium when none
# is on the search path. The names are the program's own list (src/host/browser_names.h).
list="$(dirname "$0")/../src/host/browser_names.h"
names=$(sed -n '/kBrowserNames/,/};/p' "$list" | grep -o '"[A-Za-z0-9._-]*"' | tr -d '"')
[ -n "$names" ] || { echo "no browser names in $list" >&2; exit 1; }
for b in $names; do
  command -v "$b" >/dev/null 2>&1 && exit 0
done
exec "$(dirname "$0")/install_packages.sh" chromium
