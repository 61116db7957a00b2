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
