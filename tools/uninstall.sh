#!/bin/sh
# `make uninstall`: removes from PREFIX exactly the files that `make install` writes there,
# then the folders that this leaves empty (never PREFIX itself), and brings the MIME and
# desktop databases up to date. The list of files comes from the install rules themselves:
# they are run once into a scratch folder (DESTDIR) with the same prefix.
#   tools/uninstall.sh BUILD PREFIX
set -eu
build="$1"
prefix="${2%/}"
case "$prefix" in /*) ;; *) echo "PREFIX must be an absolute path: $prefix" >&2; exit 1 ;; esac
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$stage$prefix" && find . ! -type d) | while IFS= read -r f; do
  f="${f#./}"
  rm -f "$prefix/$f"
  echo "-- Removed: $prefix/$f"
  # Folders that held only our files go too, up to the prefix.
  d=$(dirname "$prefix/$f")
  while [ "$d" != "$prefix" ] && rmdir "$d" 2>/dev/null; do d=$(dirname "$d"); done
done
"$(dirname "$0")/desktop_databases.sh" "$prefix"
# The databases' folders may be empty now too.
for d in "$prefix/share/applications" "$prefix/share/mime" "$prefix/share"; do
  rmdir "$d" 2>/dev/null || true
done
