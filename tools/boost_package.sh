#!/bin/sh
# Prints the Debian package of Boost's headers (Boost.Beast) at 1.81 or later, so that the
# same Makefile installs on Debian 12 and 13: `libboost-dev` where the release's default is
# new enough (Debian 13: 1.83), else the newest versioned package that is (Debian 12:
# libboost1.81-dev, its default being 1.74). One already installed is kept.
MIN=1.81
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
candidate() { apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v none; }
fresh() { dpkg --compare-versions "$1" ge "$MIN"; }

for p in libboost-dev $(apt-cache pkgnames libboost1 2>/dev/null | grep -E '^libboost1\.[0-9]+-dev$'); do
  v=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null)
  if installed "$p" && fresh "$v"; then echo "$p"; exit 0; fi
done
# A machine that has never read its package lists knows no candidates yet.
if [ -z "$(candidate libboost-dev)" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q >&2
fi
v=$(candidate libboost-dev)
if [ -n "$v" ] && fresh "$v"; then echo libboost-dev; exit 0; fi
best=""
for p in $(apt-cache pkgnames libboost1 2>/dev/null | grep -E '^libboost1\.[0-9]+-dev$'); do
  v=$(candidate "$p")
  [ -n "$v" ] && fresh "$v" || continue
  if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$bestv"; then best=$p; bestv=$v; fi
done
# Nothing fits: name the default, so that the installer's own error says what is missing.
echo "${best:-libboost-dev}"
