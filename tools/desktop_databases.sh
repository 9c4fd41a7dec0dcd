#!/bin/sh
# Brings the MIME and desktop databases under a prefix up to date with the files there, after
# `make install` or `make uninstall`, where the tools for them exist. A database that no
# longer describes anything (its last file type or desktop entry is gone) is removed rather
# than rewritten empty, so an uninstall leaves a prefix as it found it.
#   tools/desktop_databases.sh PREFIX
set -eu
share="$1/share"
mime="$share/mime"
apps="$share/applications"
if [ -d "$mime" ]; then
  if [ -n "$(ls -A "$mime/packages" 2>/dev/null)" ]; then
    if command -v update-mime-database >/dev/null 2>&1; then update-mime-database "$mime"; fi
  else
    # Only the database's own files are left: update-mime-database wrote all of them.
    rm -rf "$mime"
  fi
fi
if [ -d "$apps" ]; then
  if ls "$apps"/*.desktop >/dev/null 2>&1; then
    if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$apps"; fi
  else
    rm -f "$apps/mimeinfo.cache"
  fi
fi
