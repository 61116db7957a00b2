#!/usr/bin/env bash
# Builds Dravina Files for Windows x64 with MinGW-w64 against the cross-built Qt, gathers the
# program and all it loads into build-win/dist/dravina-files/, and makes from that folder the
# setup program (NSIS) and a portable zip.
#   --no-build   package what build-win already holds, without building it again
set -euo pipefail
# shellcheck source=tools/windows/common.sh
source "$(dirname "$0")/common.sh"
install_missing "${win_packages[@]}"

build=1
[ "${1:-}" = "--no-build" ] && build=0
JOBS="${JOBS:-2}"
started=$SECONDS
phase_start=$SECONDS
phase() { echo "  ($1: $((SECONDS - phase_start)) s)"; phase_start=$SECONDS; }

version="$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt" | head -1)"
[ -n "$version" ] || { echo "no version in $ROOT/CMakeLists.txt" >&2; exit 1; }

if [ "$build" = 1 ]; then
  bash "$WIN_TOOLS/build-qt.sh"
  if [ ! -f "$WIN_BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$WIN_BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLS/toolchain.cmake" \
      -DCMAKE_PREFIX_PATH="$QT_PREFIX" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DCMAKE_BUILD_TYPE=Release
  fi
  # Only the program: the test programs are test.sh's.
  cmake --build "$WIN_BUILD" -j"$JOBS" --target dravina-files
  phase build
fi
exe="$WIN_BUILD/dravina-files.exe"
[ -f "$exe" ] || { echo "$exe is missing: build it first" >&2; exit 1; }

echo "Gathering the program into $WIN_BUILD/dist/dravina-files"
dist="$WIN_BUILD/dist/dravina-files"
rm -rf "$WIN_BUILD/dist"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/translations" "$dist/fonts"
cp "$exe" "$dist/"
x86_64-w64-mingw32-strip --strip-unneeded "$dist/dravina-files.exe"
# Qt finds plugins in folders beside the program, and takes the folder of Qt6Core.dll, when it
# sits beside the program, as its prefix: translations/ there needs no qt.conf.
cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
for plugin in "$dist"/platforms/*.dll "$dist"/styles/*.dll; do
  x86_64-w64-mingw32-strip --strip-unneeded "$plugin"
done
bash "$WIN_TOOLS/gather-dlls.sh" "$dist" "$dist/dravina-files.exe" "$dist"/platforms/*.dll "$dist"/styles/*.dll
cp /usr/share/qt6/translations/qtbase_it.qm "$dist/translations/"
# The window's face, which Windows does not have (Arial Narrow comes only with Office).
cp /usr/share/fonts/truetype/liberation/LiberationSansNarrow-{Regular,Bold,Italic,BoldItalic}.ttf "$dist/fonts/"
cp /usr/share/doc/fonts-liberation/copyright "$dist/fonts/LICENSE-Liberation.txt"
cp "$ROOT/LICENSE" "$dist/LICENSE.txt"
phase gather

# The icon, drawn from the SVG at the sizes Windows asks for.
nsis_dir="$WIN_BUILD/nsis"
rm -rf "$nsis_dir"
mkdir -p "$nsis_dir"
bash "$WIN_TOOLS/make-icon.sh" "$ROOT/packaging/dravina-files.svg" "$nsis_dir/icon.ico"

# The lists of files, so that the uninstaller removes exactly what the setup program wrote.
(
  cd "$dist"
  last_dir=""
  find . -type f | sed 's|^\./||' | LC_ALL=C sort | while read -r f; do
    dir="$(dirname "$f")"
    if [ "$dir" != "$last_dir" ]; then
      if [ "$dir" = . ]; then echo 'SetOutPath "$INSTDIR"'; else echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""; fi
      last_dir="$dir"
    fi
    echo "File \"$dist/$f\""
  done
  echo 'SetOutPath "$INSTDIR"'
) >"$nsis_dir/install-files.nsh"
(
  cd "$dist"
  find . -type f | sed 's|^\./||' | LC_ALL=C sort | while read -r f; do
    echo "Delete \"\$INSTDIR\\${f//\//\\}\""
  done
  find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r | while read -r d; do
    echo "RMDir \"\$INSTDIR\\${d//\//\\}\""
  done
) >"$nsis_dir/uninstall-files.nsh"

setup="$WIN_BUILD/dravina-files-$version-win64-setup.exe"
zip="$WIN_BUILD/dravina-files-$version-win64.zip"
size_kb="$(du -sk "$dist" | cut -f1)"
makensis -V2 -NOCD -DVERSION="$version" -DDIST="$dist" -DFILES="$nsis_dir" -DICON="$nsis_dir/icon.ico" \
  -DSIZE_KB="$size_kb" -DLICENSE="$ROOT/LICENSE" -DOUTFILE="$setup" "$ROOT/packaging/windows/dravina-files.nsi"
rm -f "$zip"
(cd "$WIN_BUILD/dist" && zip -q -r -9 "$zip" dravina-files)
phase package

echo
echo "Dravina Files $version for Windows x64:"
printf '  %-8s %s\n' "$(du -sh "$dist" | cut -f1)" "$dist/ (installed size)"
printf '  %-8s %s\n' "$(du -h "$setup" | cut -f1)" "$setup"
printf '  %-8s %s\n' "$(du -h "$zip" | cut -f1)" "$zip"
echo "  ($((SECONDS - started)) s in all)"
