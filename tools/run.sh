#!/usr/bin/env bash
# Builds and runs Dravina Files. Without a display it runs on Xvfb, saves a picture of the
# window once the first listing is shown, prints the picture's path and ends. Its arguments go
# to the program: tools/run.sh FOLDER lists FOLDER.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  EXTRA_PACKAGES="xvfb xauth" source "$ROOT/tools/setup.sh"
  shot="${SCREENSHOT:-$ROOT/build/dravina-files-window.png}"
  DRAVINA_FILES_SCREENSHOT="$shot" xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/dravina-files" "$@"
else
  source "$ROOT/tools/setup.sh"
  exec "$BUILD/dravina-files" "$@"
fi
