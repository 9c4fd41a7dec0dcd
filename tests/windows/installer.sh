#!/bin/sh
# The Windows installer under wine, in a fresh prefix of its own, checked from Linux: a
# silent install puts the program, its shortcuts and its registry values in place; a .hunt
# file opened by the registered command starts the installed program, whose editor
# window (the address it asks the shell to open) holds that hunt; a second file is handed
# to the running copy; a file that is no hunt is told in the message box; an installer
# started while the program runs gives up; a reinstall and the silent uninstaller keep the
# person's settings, and the uninstaller removes every file and key the installer wrote.
#
# The shell's opener is the unit test program in its "record" role, as in smoke.sh.
set -eu
cd "$(dirname "$0")/../.."
WORK=$(mktemp -d)
export HUNT_WINEPREFIX="$WORK/wine"
# Wine mirrors shortcuts and file types into the Linux desktop's menus (winemenubuilder,
# which the DLL override alone does not stop): those land in folders of the test's own.
export XDG_DATA_HOME="$WORK/xdg/data" XDG_CONFIG_HOME="$WORK/xdg/config"
. tests/windows/wine_env.sh
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
SETUP="$WIN_BUILD/TovrelHunt-Setup-1.0.0.exe"
PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "installer: FAIL: $*" >&2; exit 1; }

SIZE=$(stat -c %s "$SETUP")
echo "installer: $SETUP is $SIZE bytes"
[ "$SIZE" -lt 4194304 ] || fail "the installer is 4 MB or more"

USERDIR=$(dirname "$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v Public | head -1)")
PROGRAMS="$USERDIR/AppData/Local/Programs/TovrelHunt"
MENU="$USERDIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/dod ev ivadid.lnk"
DESKTOP="$USERDIR/Desktop/dod ev ivadid.lnk"
SETTINGS="$USERDIR/AppData/Roaming/TovrelHunt"
WINDIR=$(winepath -w "$PROGRAMS")
CLASSES='HKCU\Software\Classes'
UNINSTALL='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TovrelHunt'
# A value as reg.exe exports it (UTF-16), read back as UTF-8: "" when the key or value is
# missing.
regValue() {
  rm -f "$WORK/key.reg"
  wine reg export "$1" "$(winepath -w "$WORK/key.reg")" /y >/dev/null 2>&1 || { echo ""; return; }
  /usr/bin/python3 - "$WORK/key.reg" "$2" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-16").read()
want = "@=" if sys.argv[2] == "" else '"%s"=' % sys.argv[2]
sections = 0
for line in text.splitlines():
    sections += line.startswith("[")
    if sections == 1 and line.startswith(want):  # the key's own values, not its subkeys'

        v = line[len(want):]
        if v.startswith('"'):
            v = v[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        print(v)
PY
}
keyExists() { wine reg query "$1" >/dev/null 2>&1; }

# 1. A silent install: files, shortcuts and registry values.
wine "$SETUP" /S || fail "the silent install failed"
for f in "$PROGRAMS/TovrelHunt.exe" "$PROGRAMS/uninstall.exe" "$MENU" "$DESKTOP"; do
  [ -f "$f" ] || fail "not installed: $f"
done
check() { GOT=$(regValue "$1" "$2"); [ "$GOT" = "$3" ] || fail "$1 [$2] is '$GOT', not '$3'"; }
check "$CLASSES\\.hunt" "" "TovrelHunt.hunt"
check "$CLASSES\\TovrelHunt.hunt" "" "חיפוש dod ev ivadid"
check "$CLASSES\\TovrelHunt.hunt\\DefaultIcon" "" "$WINDIR\\TovrelHunt.exe,0"
check "$CLASSES\\TovrelHunt.hunt\\shell\\open\\command" "" "\"$WINDIR\\TovrelHunt.exe\" \"%1\""
check "$UNINSTALL" DisplayName "dod ev ivadid"
check "$UNINSTALL" DisplayIcon "$WINDIR\\TovrelHunt.exe,0"
check "$UNINSTALL" Publisher "טוברל"
check "$UNINSTALL" DisplayVersion "1.0.0"
check "$UNINSTALL" UninstallString "\"$WINDIR\\uninstall.exe\""
check "$UNINSTALL" QuietUninstallString "\"$WINDIR\\uninstall.exe\" /S"
regValue "$UNINSTALL" EstimatedSize | grep -q '^dword:0000' || fail "no size in Apps & features"

# 2. A .hunt file opened by its registered command: the installed program starts with its
# path and opens an editor window that holds the hunt.
PORT=$(/usr/bin/python3 tests/free_port.py)
BASE="http://127.0.0.1:$PORT"
mkdir -p "$WORK/rec"
export HUNT_BROWSER='C:\Program Files\No Such Edge\msedge.exe' HUNT_PORT="$PORT" HUNT_RUNNER_ROLE=record
export HUNT_OPENER="$(winepath -w "$WIN_BUILD/unit_tests.exe")"
export HUNT_RECORD_DIR="$(winepath -w "$WORK/rec")"
export DISPLAY=
FIRST='{"kind":"hunt","title":"ציד בגן","stations":[]}'
SECOND='{"kind":"hunt","title":"שני"}'
printf '%s' "$FIRST" >"$WORK/ציד בגן.hunt"
printf '%s' "$SECOND" >"$WORK/שני.hunt"
printf '%s' '{"packed":"AAA","n":1}' >"$WORK/משחק.hunt"
# Waits up to a minute for a recorded window at a file's address, other than those in $1; prints
# its job id.
fileWindow() {
  i=0
  while :; do
    ID=$(cat "$WORK"/rec/* 2>/dev/null | sed -n "s|^$BASE/?open=\([0-9a-f]\{20\}\)\$|\1|p" |
      grep -v -x -e "${1:-none}" | head -1)
    [ -n "$ID" ] && { echo "$ID"; return; }
    i=$((i + 1)); [ $i -lt 600 ] || return 1; sleep 0.1
  done
}
# The registered command, checked above to the letter, run as the shell runs it (wine's own
# ShellExecute needs a display to open a document).
wine "$PROGRAMS/TovrelHunt.exe" "$(winepath -w "$WORK/ציד בגן.hunt")" >/dev/null 2>&1 &
ID1=$(fileWindow) || fail "the program did not open an editor window for the file"
TOKEN=$(curl -sf "$BASE/" | sed -n 's/.*var TOKEN = "\([0-9a-f]*\)".*/\1/p' | head -1)
api() { curl -sf -H "X-Token: $TOKEN" -H 'Content-Type: application/json' --data-binary "$2" "$BASE/api/$1"; }
[ "$(api file "{\"id\":\"$ID1\"}")" = "$FIRST" ] || fail "the window does not hold the file's hunt"

# 3. A second file goes to the running copy, which opens a window holding it.
timeout 60 wine "$PROGRAMS/TovrelHunt.exe" "$(winepath -w "$WORK/שני.hunt")" ||
  fail "the second start did not end by itself"
ID2=$(fileWindow "$ID1") || fail "the running copy did not open the second file"
[ "$(api file "{\"id\":\"$ID2\"}")" = "$SECOND" ] || fail "the second window does not hold its hunt"

# 4. A file that is no hunt: the message (also written to the error stream, which the test
# reads; the box itself waits for a person), and no window.
# The program writes to an error stream that is a pipe or a console, not to a file.
WINDOWS=$(ls "$WORK/rec" | wc -l)
mkfifo "$WORK/err"
cat "$WORK/err" >"$WORK/box.log" &
wine "$PROGRAMS/TovrelHunt.exe" "$(winepath -w "$WORK/משחק.hunt")" 2>"$WORK/err" &
PID=$!
i=0
until grep -q 'הקובץ הזה לא קובץ חיפוש.' "$WORK/box.log"; do
  i=$((i + 1)); [ $i -lt 200 ] || fail "no message for a file that is no hunt: $(cat "$WORK/box.log")"
  sleep 0.1
done
kill "$PID" 2>/dev/null || true
PID=""
[ "$(ls "$WORK/rec" | wc -l)" -eq "$WINDOWS" ] || fail "a file that is no hunt opened a window"

# 5. The person's work: a saved work. An installer started now gives up, and changes nothing.
ID=$(api save '{"data":{"kind":"hunt","title":"שמור"}}' | sed -n 's/.*"id":"\([0-9a-f]*\)".*/\1/p')
[ -f "$SETTINGS/saved/$ID.json" ] || fail "the saved work is not in the settings folder"
STAMP=$(stat -c %Y "$PROGRAMS/TovrelHunt.exe")
CODE=0; wine "$SETUP" /S || CODE=$?
[ "$CODE" -eq 2 ] || fail "an installer started while the program runs went on (exit $CODE)"
api quit '{}' >/dev/null
i=0
while curl -s -o /dev/null "$BASE/alive"; do
  i=$((i + 1)); [ $i -lt 100 ] || fail "the program did not end"; sleep 0.1
done
wineserver -w

# 6. Installing over it keeps the saved work.
wine "$SETUP" /S || fail "the reinstall failed"
[ -f "$SETTINGS/saved/$ID.json" ] || fail "the reinstall removed the saved work"

# 7. The quiet uninstall command removes every file and key the installer wrote, and
# leaves the settings folder.
wine "$PROGRAMS/uninstall.exe" /S || fail "the silent uninstall failed"
wineserver -w  # the uninstaller finishes from a copy of itself
for f in "$PROGRAMS" "$MENU" "$DESKTOP"; do
  [ ! -e "$f" ] || fail "left behind: $f"
done
for k in "$CLASSES\\.hunt" "$CLASSES\\TovrelHunt.hunt" "$UNINSTALL"; do
  keyExists "$k" && fail "key left behind: $k"
done
[ -f "$SETTINGS/saved/$ID.json" ] || fail "the uninstall removed the saved work"
echo "installer: all checks passed"
