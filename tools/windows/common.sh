#!/usr/bin/env bash
# Shared by the Windows scripts: versions, the cache folder of the cross-built Qt, and the packages
# the cross build needs. Sourced, not run.
WIN_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$WIN_TOOLS/../.." && pwd)"
QT_VERSION=6.4.2
QSCI_VERSION=2.13.3
CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}"
QT_PREFIX="${DVF_WIN_QT:-$CACHE_HOME/dravina-files/qt-$QT_VERSION-mingw64}"
export QT_PREFIX
WIN_BUILD="${WIN_BUILD_DIR:-$ROOT/build-win}"
win_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev
              qt6-base-dev qt6-base-dev-tools qt6-translations-l10n nsis zip
              librsvg2-bin imagemagick fonts-liberation)
source "$ROOT/tools/install-packages.sh"

# start_xvfb WORK: an X server of its own for every Wine process of one prefix (once a program of
# the prefix has had a display, a later one without it cannot open windows); sets xvfb_pid and
# exports DISPLAY.
start_xvfb() {
  local work="$1"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}
