#!/bin/sh
# Installs the named Debian packages that are not installed yet; a second run does nothing.
# Needs root (or sudo) only when something is missing. With --check first, installs nothing:
# names what is missing and the command that installs it, and fails.
set -e
check=""
if [ "$1" = "--check" ]; then
  check=1
  shift
fi
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ -n "$check" ]; then
  echo "Missing Debian packages:$missing" >&2
  echo "Install them with: make deps (as root or with sudo), or build with: make run" >&2
  exit 1
fi
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# Wait for another apt run to finish rather than fail on its lock.
APT="apt-get -o DPkg::Lock::Timeout=600"
$SUDO $APT update -q
DEBIAN_FRONTEND=noninteractive $SUDO $APT install -y -q --no-install-recommends $missing
