# Sourced by the wine test scripts: a wine prefix of the build's own (never the user's),
# quiet, without the .NET and HTML installers wine would otherwise offer, and made once.
WIN_BUILD=${WIN_BUILD:-build/windows}
export WINEPREFIX="$(cd "$WIN_BUILD" && pwd)/wine"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the wine prefix $WINEPREFIX (once)"
  DISPLAY= wine wineboot --init >/dev/null 2>&1
  wineserver -w
  # Wine links Documents, Desktop and the like to the Linux home folder; tests must write
  # inside the prefix only, so they become plain folders there.
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
fi
