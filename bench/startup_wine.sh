#!/bin/sh
# Start to first answer, in one run, of the Linux build and of TovrelHunt.exe under wine:
# the time from starting the program to its first 200 answer of GET /, over ROUNDS rounds
# (default 10), the two alternating so that both meet the same machine. The wine figures
# are taken with wine's server already running (as a program on Windows finds its system
# running); the first, cold start (wine's server and the prefix loaded) is printed apart.
# Also prints the size of TovrelHunt.exe. Prints figures; asserts nothing.
#
#   bench/startup_wine.sh [ROUNDS]      (after `make build windows`)
set -eu
cd "$(dirname "$0")/.."
. tests/windows/wine_env.sh
LINUX_EXE=${BUILD:-build}/tovrel-hunt
WIN_EXE="$WIN_BUILD/TovrelHunt.exe"
WORK=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$WORK/rec"
export HUNT_RUNNER_ROLE=record
export HUNT_RECORD_DIR="$(winepath -w "$WORK/rec")"
# Windows opened by the program are recorded, never shown: the opener is the unit test
# program in its "record" role (see tests/unit/runner_windows_test.cpp).
export HUNT_OPENER_WIN="$(winepath -w "$WIN_BUILD/unit_tests.exe")"
[ -f "$WIN_BUILD/unit_tests.exe" ] || cmake --build "$WIN_BUILD" --target unit_tests >/dev/null
wineserver -k 2>/dev/null || true
/usr/bin/python3 - "$LINUX_EXE" "$WIN_EXE" "$WORK" "${1:-10}" <<'PY'
import os, random, socket, statistics, subprocess, sys, time

linux_exe, win_exe, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])


def free_port():
    # Outside Linux's ephemeral range, and free now.
    for _ in range(200):
        p = random.randint(20000, 30000)
        s = socket.socket()
        try:
            s.bind(("127.0.0.1", p))
            return p
        except OSError:
            pass
        finally:
            s.close()
    sys.exit("no free port")


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
            s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % port)
            return s.recv(12) == b"HTTP/1.1 200"
    except OSError:
        return False


def once(argv, env):
    port = free_port()
    env = dict(env, HUNT_PORT=str(port))
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not answers(port):
            if time.monotonic() - t0 > 60:
                sys.exit("no answer from " + argv[-1])
            time.sleep(0.002)
        return (time.monotonic() - t0) * 1000
    finally:
        p.kill()
        p.wait()


home = os.path.join(work, "home")
linux_env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/c", XDG_DATA_HOME=home + "/d",
                 XDG_DOCUMENTS_DIR=home + "/docs", HUNT_BROWSER="/bin/true",
                 HUNT_OPENER="/bin/true")
win_env = dict(os.environ, HUNT_BROWSER="C:\\no\\msedge.exe", HUNT_OPENER=os.environ["HUNT_OPENER_WIN"],
               DISPLAY="")
cold = once(["wine", win_exe], win_env)
lin, win = [], []
for _ in range(rounds):
    lin.append(once([linux_exe], linux_env))
    win.append(once(["wine", win_exe], win_env))
size = os.path.getsize(win_exe)
print(f"TovrelHunt.exe: {size / 1e6:.1f} MB ({size} bytes)")
print(f"start to first answer, median of {rounds} (min-max), in one run:")
print(f"  Linux build:           {statistics.median(lin):7.1f} ms ({min(lin):.1f}-{max(lin):.1f})")
print(f"  TovrelHunt.exe, wine:  {statistics.median(win):7.1f} ms ({min(win):.1f}-{max(win):.1f})")
print(f"  TovrelHunt.exe, wine, first start (wine's server cold): {cold:.0f} ms")
PY
