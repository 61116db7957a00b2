#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and configures and builds.
# Sourced by run.sh and test.sh; extra packages may be given in EXTRA_PACKAGES.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

# libqscintilla2-qt6-dev: the listing view; qt6-translations-l10n: Qt's own texts in Italian;
# fonts-liberation: Liberation Sans Narrow, the window's face; desktop-file-utils, appstream and
# man-db: the checks of the .desktop file, the AppStream data and the man pages among the tests;
# clang-format: the check of the code's format; bindfs and fuse3: a file system that stops answering,
# for the tests of a dead network share; poppler-utils: pdftotext, which reads printed pages back;
# libcups2-dev: a finished print job is handed to CUPS by the program itself; fonts-wqy-microhei:
# a Chinese name printed and read back; python3: its csv module reads an exported CSV back; tzdata:
# times written in zones other than the machine's.
packages=(cmake g++ make qt6-base-dev libqscintilla2-qt6-dev qt6-translations-l10n fonts-liberation2 fonts-liberation
          desktop-file-utils appstream man-db clang-format bindfs fuse3 poppler-utils libcups2-dev fonts-wqy-microhei python3 tzdata ${EXTRA_PACKAGES:-})
source "$ROOT/tools/install-packages.sh"
install_missing "${packages[@]}"

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
