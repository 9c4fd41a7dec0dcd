#!/bin/sh
# The program installed as a desktop program of this system, checked from outside: `make
# install` into a fresh prefix writes the executable, a desktop entry that desktop-file-
# validate accepts, the icon at each size and the hunt file type, which xdg-mime then gives
# for a .hunt file, with the program as its default; the entry's own command line, given a
# .hunt file, opens an editor window (the browser is a recorder) that holds that hunt;
# `make uninstall` leaves the prefix as it was; and `make deb` packs exactly the installed
# files, under /usr.
set -eu
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
WORK=$(mktemp -d)
PREFIX="$WORK/prefix with space"
PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "install test: FAIL: $*" >&2; exit 1; }
files() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }

mkdir -p "$PREFIX/share/applications"
echo keep >"$PREFIX/share/applications/other.desktop.txt"
BEFORE=$(cd "$PREFIX" && find . | sort)

# 1. Install.
make -s install BUILD="$BUILD" PREFIX="$PREFIX" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "make install failed"; }
ENTRY="$PREFIX/share/applications/tovrel-hunt.desktop"
for f in bin/tovrel-hunt share/applications/tovrel-hunt.desktop share/mime/packages/tovrel-hunt.xml \
  share/icons/hicolor/16x16/apps/tovrel-hunt.png share/icons/hicolor/256x256/apps/tovrel-hunt.png; do
  [ -f "$PREFIX/$f" ] || fail "$f was not installed"
done
[ -x "$PREFIX/bin/tovrel-hunt" ] || fail "the program is not executable"
[ -f "$PREFIX/share/mime/mime.cache" ] || fail "the MIME database was not brought up to date"
[ -f "$PREFIX/share/applications/mimeinfo.cache" ] || fail "the desktop database was not brought up to date"
desktop-file-validate "$ENTRY" || fail "the desktop entry is not valid"
grep -q '^MimeType=application/x-tovrel-hunt;$' "$ENTRY" || fail "the entry lacks the hunt type"
grep -qx "Exec=\"$PREFIX/bin/tovrel-hunt\" %f" "$ENTRY" || fail "the entry's command: $(grep ^Exec "$ENTRY")"

# 2. The file type, as a desktop session with this prefix's data folder sees it.
printf '%s' '{"kind":"hunt","title":"ציד בגן"}' >"$WORK/ציד בגן.hunt"
export XDG_DATA_HOME="$PREFIX/share" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME
TYPE=$(xdg-mime query filetype "$WORK/ציד בגן.hunt")
[ "$TYPE" = "application/x-tovrel-hunt" ] || fail "xdg-mime gives $TYPE for a .hunt file"
# The type's program, as the desktop asks for it (xdg-mime's own search of the entries does
# not take a data folder whose path has a space).
LC_ALL=C.UTF-8 gio mime application/x-tovrel-hunt | grep -q ': tovrel-hunt.desktop$' ||
  fail "the hunt type does not open with the program: $(gio mime application/x-tovrel-hunt)"

# 3. The entry's command line with a .hunt file: an editor window that holds the hunt.
mkdir -p "$WORK/home/rec"
cat >"$WORK/browser.sh" <<REC
#!/bin/sh
printf '%s\n' "\$@" >"$WORK/home/rec/win.tmp" && mv "$WORK/home/rec/win.tmp" "$WORK/home/rec/win"
REC
chmod +x "$WORK/browser.sh"
PORT=$(/usr/bin/python3 tests/free_port.py)
EXEC=$(sed -n 's/^Exec="\(.*\)" %f$/\1/p' "$ENTRY")
env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" \
  HUNT_BROWSER="$WORK/browser.sh" HUNT_OPENER=/bin/true HUNT_PORT="$PORT" \
  "$EXEC" "$WORK/ציד בגן.hunt" &
PID=$!
i=0
until [ -f "$WORK/home/rec/win" ]; do
  i=$((i + 1)); [ $i -lt 200 ] || fail "no window was opened"; sleep 0.05
done
ADDRESS=$(sed -n 's/^--app=//p' "$WORK/home/rec/win")
/usr/bin/python3 - "$ADDRESS" "$PORT" <<'PY' || fail "the window does not hold the hunt ($ADDRESS)"
import json, re, sys, urllib.request
address, port = sys.argv[1], sys.argv[2]
m = re.fullmatch(r"http://127\.0\.0\.1:%s/\?open=([0-9a-f]{20})" % port, address)
assert m, address
page = urllib.request.urlopen("http://127.0.0.1:%s/" % port).read().decode()
token = re.search(r'var TOKEN = "([0-9a-f]+)"', page).group(1)
req = urllib.request.Request("http://127.0.0.1:%s/api/file" % port, json.dumps({"id": m.group(1)}).encode(),
                             {"X-Token": token})
got = json.loads(urllib.request.urlopen(req).read())
assert got == {"kind": "hunt", "title": "ציד בגן"}, got
PY
kill "$PID"; PID=""

# 4. Uninstall: the prefix as it was.
# What the install rules wrote, without the databases' own files.
INSTALLED=$(files "$PREFIX" | grep -v -e 'mimeinfo.cache$' -e 'other.desktop.txt$' |
  awk '!/^share\/mime\// || /^share\/mime\/packages\//')
make -s uninstall BUILD="$BUILD" PREFIX="$PREFIX" >"$WORK/uninstall.log" 2>&1 ||
  { cat "$WORK/uninstall.log"; fail "make uninstall failed"; }
AFTER=$(cd "$PREFIX" && find . | sort)
[ "$AFTER" = "$BEFORE" ] || fail "uninstall left: $(printf '%s\n' "$AFTER" | grep -vxF "$BEFORE")"

# 5. The Debian package holds the same files, under /usr, and asks for a browser.
make -s deb BUILD="$BUILD" >"$WORK/deb.log" 2>&1 || { cat "$WORK/deb.log"; fail "make deb failed"; }
DEB="$BUILD/tovrel-hunt_1.0.0_amd64.deb"
[ -f "$DEB" ] || fail "no package at $DEB"
PACKED=$(dpkg-deb --contents "$DEB" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
[ "$PACKED" = "$INSTALLED" ] || fail "the package holds $PACKED; the install wrote $INSTALLED"
dpkg-deb --field "$DEB" Depends | grep -q 'chromium |' || fail "the package does not ask for a browser"
dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/share/applications/tovrel-hunt.desktop |
  grep -qx 'Exec="/usr/bin/tovrel-hunt" %f' || fail "the package's entry does not name /usr/bin"
echo "install test: all checks passed"
