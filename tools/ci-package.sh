#!/usr/bin/env bash
# CI: builds the Debian package, checks it with lintian, installs it, runs the installed
# program with no display, removes the package and checks that none of its files is left.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

deb="$(bash "$ROOT/tools/package.sh")"
echo "Package: $deb"

if ! command -v lintian >/dev/null; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi
# Errors fail the job; warnings and informational tags are shown.
lintian --fail-on error --display-info "$deb"

# apt takes a local file only by a path with a slash; package.sh gives an absolute one.
$SUDO apt-get install -y -qq "$deb" >/dev/null
# Also when a check below fails, the package does not stay on the machine.
trap '$SUDO apt-get purge -y -qq dravina-files >/dev/null 2>&1 || true' EXIT
mapfile -t files < <(dpkg -L dravina-files | while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then printf '%s\n' "$f"; fi
done)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: dpkg -L lists no file"; exit 1; }

# The program must answer --version in a plain terminal, with no window system at all.
expected="Dravina Files $(dpkg-deb -f "$deb" Version)"
status=0
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/dravina-files --version 2>&1)" || status=$?
if [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
  echo "FAIL: /usr/bin/dravina-files --version: status $status, printed \"$out\", expected \"$expected\""
  exit 1
fi
echo "Installed program answers: $out"

$SUDO apt-get purge -y -qq dravina-files >/dev/null
trap - EXIT
if dpkg-query -W -f='${Status}' dravina-files 2>/dev/null | grep -q "installed"; then
  echo "FAIL: dravina-files is still installed after purge"; exit 1
fi
left=0
for f in "${files[@]}"; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "FAIL: left after purge: $f"; left=1; fi
done
[ $left -eq 0 ] || exit 1
echo "Purged: none of the package's ${#files[@]} files is left."
