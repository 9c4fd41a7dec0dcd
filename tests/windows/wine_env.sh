# Sourced by the wine test scripts: a wine prefix of the build's own (never the user's),
# quiet, without the .NET and HTML installers wine would otherwise offer, and made once.
# Nothing here waits for a person: wineboot runs without a display, and the prefix is ready
# (its wineserver ended) before the first test starts.
WIN_BUILD=${WIN_BUILD:-build/windows}
mkdir -p "$WIN_BUILD"
export WINEPREFIX="$(cd "$WIN_BUILD" && pwd)/wine"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the wine prefix $WINEPREFIX (once)"
  rm -rf "$WINEPREFIX"
  DISPLAY= timeout 300 wine wineboot --init >/dev/null 2>&1
  wineserver -w
  # Wine links Documents, Desktop and the like to the Linux home folder; tests must write
  # inside the prefix only, so they become plain folders there.
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
fi
# Dialog text in a face that has Hebrew letters: wine's own Tahoma has none, and what wine
# would fall back to is left to chance. The prefix maps the dialog faces to DejaVu Sans
# (Debian's fonts-dejavu-core), once.
if [ ! -f "$WINEPREFIX/hebrew-fonts.reg" ]; then
  cat >"$WINEPREFIX/hebrew-fonts.reg.new" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"
"Tahoma"="DejaVu Sans"
"Segoe UI"="DejaVu Sans"
REG
  DISPLAY= wine regedit /S "$(winepath -w "$WINEPREFIX/hebrew-fonts.reg.new")" >/dev/null 2>&1
  wineserver -w
  mv "$WINEPREFIX/hebrew-fonts.reg.new" "$WINEPREFIX/hebrew-fonts.reg"
fi
