#!/bin/sh
# Smoke test of the real TovrelHunt.exe under wine, checked from Linux: it serves the editor
# page on 127.0.0.1; a second copy defers to the first and ends; settings and output land in
# the prefix's AppData and Documents; a hunt with a Hebrew title saves, lists, loads, and
# exports an item file and a phone file whose Hebrew names read back exactly; bad input is
# refused with the Linux form's texts and no name leaves the output folder; news from a
# stand-in for the maker's site come through HUNT_SITE and HUNT_SITE_CA; a PDF without
# Edge answers with the message that names Edge; the message box shows Hebrew right to left
# (a screenshot under Xvfb, left in the build folder, to be looked at).
#
# The program's opener is the unit test program in its "record" role, which writes down
# every address and path the program asks the shell to open or show.
set -eu
cd "$(dirname "$0")/../.."
. tests/windows/wine_env.sh
EXE="$WIN_BUILD/TovrelHunt.exe"
WORK=$(mktemp -d)
OUT="$WIN_BUILD/smoke"
rm -rf "$OUT" && mkdir -p "$OUT"
PID=""
SITE_PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  [ -n "$SITE_PID" ] && kill "$SITE_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "smoke: FAIL: $*" >&2; exit 1; }
# Waits up to a minute for the opener to have recorded a line matching the pattern.
recorded() {
  i=0
  until grep -q "$1" "$WORK"/rec/* 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 600 ] || return 1; sleep 0.1
  done
}

USERDIR=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v Public | head -1)
USERDIR=$(dirname "$USERDIR")
rm -rf "$USERDIR/AppData/Roaming/TovrelHunt" "$USERDIR/Documents/dod ev ivadid"
# A port outside Linux's ephemeral range that nothing holds now.
PORT=$(/usr/bin/python3 tests/free_port.py)
BASE="http://127.0.0.1:$PORT"
mkdir -p "$WORK/rec"
# The maker's site is a stand-in on this machine, named by the same variables as on Linux.
mkdir -p "$WORK/site"
start_fake_site "$WORK/site"
export HUNT_SITE="https://127.0.0.1:$(cat "$WORK/site/port")"
export HUNT_SITE_CA="$(winepath -w "$WORK/site/cert.pem")"
# No Edge: a browser path that does not exist, so the program must do without one.
export HUNT_BROWSER='C:\Program Files\No Such Edge\msedge.exe'
export HUNT_PORT="$PORT" HUNT_RUNNER_ROLE=record
export HUNT_OPENER="$(winepath -w "$WIN_BUILD/unit_tests.exe")"
export HUNT_RECORD_DIR="$(winepath -w "$WORK/rec")"
export DISPLAY=

# 1. Start and serve.
T0=$(date +%s%N)
wine "$EXE" >"$WORK/first.log" 2>&1 &
PID=$!
i=0
until curl -sf -o "$WORK/editor.html" "$BASE/"; do
  i=$((i + 1)); [ $i -lt 1200 ] || fail "no answer on $BASE"; sleep 0.05
done
T1=$(date +%s%N)
echo "smoke: start to first answer under wine: $(( (T1 - T0) / 1000000 )) ms"
grep -q 'data-app="TovrelHunt"' "$WORK/editor.html" || fail "editor page lacks data-app"
TOKEN=$(sed -n 's/.*var TOKEN = "\([0-9a-f]*\)".*/\1/p' "$WORK/editor.html" | head -1)
[ ${#TOKEN} -eq 48 ] || fail "no token in the editor page"
api() { curl -sf -H "X-Token: $TOKEN" -H 'Content-Type: application/json' --data-binary "$2" "$BASE/api/$1"; }

# The first window: no Edge in the prefix, so the address went to the default browser.
recorded "^$BASE/\$" || fail "the editor window was not opened"

# 2. A second copy of the same version opens a window of the first and ends.
rm -f "$WORK"/rec/*
timeout 60 wine "$EXE" >/dev/null 2>&1 || fail "the second copy did not end by itself"
recorded "^$BASE/\$" || fail "the second copy did not open the first's editor"
curl -sf -o /dev/null "$BASE/" || fail "the first copy stopped answering"

# 3. Save, list and load a hunt with a Hebrew title.
TITLE='ציד אוצרות 🧭 בגן'
HUNT="{\"title\":\"$TITLE\",\"stations\":[]}"
ID=$(api save "{\"data\":$HUNT}" | sed -n 's/.*"id":"\([0-9a-f]*\)".*/\1/p')
[ ${#ID} -eq 20 ] || fail "save gave no id"
SAVED="$USERDIR/AppData/Roaming/TovrelHunt/saved/$ID.json"
[ "$(cat "$SAVED")" = "$HUNT" ] || fail "saved work not in AppData\\Roaming\\TovrelHunt\\saved"
LIST=$(api saved "{}"); echo "$LIST" | grep -q "\"title\":\"$TITLE\"" || fail "the list lacks the title: $LIST"
api load "{\"id\":\"$ID\"}" | grep -q "$TITLE" || fail "load did not give the work back"

# 4. The item file and the phone file, in Documents, named after the title.
rm -f "$WORK"/rec/*
DOCS="$USERDIR/Documents/dod ev ivadid"
api itemfile "{\"name\":\"$TITLE\",\"data\":$HUNT}" >/dev/null || fail "item file refused"
[ "$(cat "$DOCS/$TITLE.hunt")" = "$HUNT" ] || fail "item file not in Documents under its Hebrew name"
api export "{\"name\":\"$TITLE\",\"data\":$HUNT}" >/dev/null || fail "phone file refused"
[ -s "$DOCS/$TITLE - משחק לטלפון.html" ] || fail "phone file not in Documents under its Hebrew name"
api itemfile "{\"name\":\"con\",\"data\":$HUNT}" >/dev/null || fail "item file named con refused"
[ -s "$DOCS/con_.hunt" ] || fail "a device name was not changed"
recorded "^C:.*\\\\Documents\\\\dod ev ivadid\\\\$TITLE.hunt\$" ||
  fail "the item file was not shown by its Windows path"
grep -q "^--select$" "$WORK"/rec/* || fail "the file was not shown selected"

# Bad input is refused as on Linux, with the same texts, and no name from a request leaves
# the program's folders: Windows separators and a drive in a title become part of a name.
errorOf() { /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin).get("error", ""))'; }
# The answer of a refused call (curl -f would hide it).
refused() { curl -s -H "X-Token: $TOKEN" -H 'Content-Type: application/json' --data-binary "$2" "$BASE/api/$1" | errorOf; }
GOT=$(refused load '{"id":"..\\..\\..\\win.ini"}')
[ "$GOT" = "לא נמצא" ] || fail "a path as an id was not refused as unknown: $GOT"
GOT=$(refused save '{"data":')
[ "$GOT" = "המידע שנשלח לא תקין" ] || fail "a cut-off body was not refused: $GOT"
for NAME in '..\\..\\גנב' 'C:\\Windows\\גנב' '../../גנב'; do
  api itemfile "{\"name\":\"$NAME\",\"data\":$HUNT}" >/dev/null || fail "item file $NAME refused"
done
[ -z "$(find "$WINEPREFIX/drive_c" -name 'גנב*' ! -path "$DOCS/*")" ] ||
  fail "a name left the output folder: $(find "$WINEPREFIX/drive_c" -name 'גנב*')"
[ "$(ls -A "$DOCS" | grep -c 'גנב')" -eq 3 ] || fail "the three odd names did not land in Documents"

# The site channel through WinHTTP: the version record and an announcement, fetched
# without a cache, come back as plain data.
printf '%s' '{"/apps/treasure-hunt/version.json": {"body": "{\"version\":\"9.1.0\",\"url\":\"https://dl.example/get\"}"},
  "/apps/treasure-hunt/ads.json": {"body": "{\"ads\":[{\"id\":\"a1\",\"title\":\"שלום <b>\"}]}"}}' \
  >"$WORK/site/routes.json"
NEWS=$(api news '{}') || fail "news refused"
[ "$NEWS" = '{"latest":"9.1.0","url":"https://dl.example/get","newer":true,"ads":[{"id":"a1","title":"שלום \u003cb\u003e","text":""}]}' ] ||
  fail "the site's news did not come through: $NEWS"
grep -q "^/apps/treasure-hunt/version.json	no-cache\$" "$WORK/site/log" ||
  fail "the version record was not asked for without a cache"

# 5. A PDF without Edge: the route answers with the message that names Edge and the way
# through printing, and leaves no file behind.
GOT=$(refused pdf "{\"name\":\"$TITLE\",\"data\":$HUNT}")
WANT='לשמירה כ-PDF צריך את הדפדפן Edge שמגיע עם ווינדוס. אפשר להשתמש ב"הדפסה" ולבחור שם "Microsoft Print to PDF".'
[ "$GOT" = "$WANT" ] || fail "a PDF without Edge answered: $GOT"
ls "$DOCS" | grep -q '\.pdf' && fail "a PDF without Edge left a file: $(ls "$DOCS")"

# 6. Quit ends the process.
api quit '{}' >/dev/null
i=0
while kill -0 "$PID" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 100 ] || fail "quit did not end the program"; sleep 0.1
done
PID=""

# 7. The message box, on a virtual screen whose frame buffer is a file; the picture is
# taken once something has been drawn, and again a moment later, when the text is in.
mkdir -p "$WORK/fb"
Xvfb :97 -nocursor -dpi 96 -screen 0 800x600x24 -fbdir "$WORK/fb" -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
sleep 1
map_dialog_fonts
DISPLAY=:97 HUNT_RUNNER_ROLE=box wine "$WIN_BUILD/unit_tests.exe" \
  "התוכנה לא הצליחה להיפתח. נסו להפעיל מחדש את המחשב." >/dev/null 2>&1 &
i=0
until /usr/bin/python3 tests/windows/xwd_to_png.py "$WORK/fb/Xvfb_screen0" "$OUT/messagebox.png" \
  2>/dev/null; do
  i=$((i + 1)); [ $i -lt 60 ] || fail "the message box did not appear"; sleep 1
done
sleep 2
/usr/bin/python3 tests/windows/xwd_to_png.py "$WORK/fb/Xvfb_screen0" "$OUT/messagebox.png"
echo "smoke: message box screenshot in $OUT/messagebox.png"
echo "smoke: all checks passed"
