# Sourced by the wine test scripts: a wine prefix of the build's own (never the user's),
# quiet, without the .NET and HTML installers wine would otherwise offer, and made once.
# Nothing here waits for a person: wineboot runs without a display, and the prefix is ready
# (its wineserver ended) before the first test starts.
WIN_BUILD=${WIN_BUILD:-build/windows}
mkdir -p "$WIN_BUILD"
# HUNT_WINEPREFIX names another prefix, for a test that needs a fresh one of its own.
export WINEPREFIX="${HUNT_WINEPREFIX:-$(cd "$WIN_BUILD" && pwd)/wine}"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine names files on the Linux side in the locale's character set: without a UTF-8 locale
# (as in a bare CI environment) a Hebrew name cannot be made at all.
export LC_ALL=C.UTF-8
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
# would fall back to is left to chance. The dialog faces are mapped to DejaVu Sans (Debian's
# fonts-dejavu-core). Wine writes its own mapping back whenever a process starts under other
# code pages than the last one did: TovrelHunt.exe runs with UTF-8, while wine's tools and
# the unit test program run with the locale's. So a test calls this just before it shows a
# dialog from the unit test program, after the last run of TovrelHunt.exe.
map_dialog_fonts() {
  cat >"$WINEPREFIX/hebrew-fonts.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="DejaVu Sans"
"MS Shell Dlg 2"="DejaVu Sans"
"Tahoma"="DejaVu Sans"
"Segoe UI"="DejaVu Sans"
REG
  DISPLAY= wine regedit /S "$(winepath -w "$WINEPREFIX/hebrew-fonts.reg")" >/dev/null 2>&1
}

# Starts the stand-in for the maker's site (tests/server/site_fake.py) serving from the
# folder $1 and waits until it listens; its process id is left in SITE_PID. Its certificate
# names 127.0.0.1 as a DNS name besides an IP address: wine's check of the name reads DNS
# names only (Windows reads both).
start_fake_site() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj /CN=127.0.0.1 -addext 'subjectAltName=DNS:127.0.0.1,IP:127.0.0.1' \
    -keyout "$1/key.pem" -out "$1/cert.pem" >/dev/null 2>&1
  /usr/bin/python3 tests/server/site_fake.py "$1" &
  SITE_PID=$!
  i=0
  until [ -s "$1/port" ]; do
    i=$((i + 1)); [ $i -lt 300 ] || { echo "the stand-in site did not start" >&2; return 1; }
    sleep 0.1
  done
}
