#!/usr/bin/env bash
# Cross-builds Qt (qtbase) and QScintilla for Windows x64 from Debian's own source packages, with
# Debian's MinGW-w64, into a cache folder ($DVF_WIN_QT, or ~/.cache/dravina-files/qt-6.4.2-mingw64).
# A build already there is reused while its versions, options and compiler are the same.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing "${win_packages[@]}"

JOBS="${JOBS:-$(nproc)}"
qt_options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_QMAKE_DEVICE_OPTIONS=CROSS_COMPILE=x86_64-w64-mingw32-
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON
  # Debian's source leaves out src/3rdparty/wintab, which the tablet code includes.
  -DFEATURE_tabletevent=OFF
  # Without Direct2D the DirectWrite font engine is not built and PrintSupport does not link.
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_concurrent=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON
)
compiler="$(x86_64-w64-mingw32-g++-posix --version | head -1)"
stamp_text="qtbase $QT_VERSION qscintilla $QSCI_VERSION
$compiler
$(printf '%s\n' "${qt_options[@]}")
$(sha256sum "$WIN_TOOLS/toolchain.cmake" "$0" | cut -c1-64)"
if [ -f "$QT_PREFIX/.dravina-stamp" ] && [ "$(cat "$QT_PREFIX/.dravina-stamp")" = "$stamp_text" ]; then
  echo "Qt for Windows is ready in $QT_PREFIX"
  exit 0
fi

work="${DVF_WIN_QT_WORK:-$CACHE_HOME/dravina-files/qt-build}"
rm -rf "$work" "$QT_PREFIX"
mkdir -p "$work/apt/lists/partial" "$work/src"

# Debian's source packages, from a private list of deb-src entries made of the machine's own apt
# sources (whatever mirror it is set up with): every "deb" entry of sources.list and of the .list and
# .sources files of sources.list.d, as "deb-src". The host's apt set-up is not touched.
mkdir -p "$work/apt/sources.list.d"
apt_etc="$(apt-config shell dir Dir::Etc/d | sed "s/^dir='\(.*\)'$/\1/")"
apt_etc="${apt_etc:-/etc/apt/}"
: >"$work/apt/sources.list"
for list in "$apt_etc/sources.list" "$apt_etc"/sources.list.d/*.list; do
  if [ -f "$list" ]; then sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$list" >>"$work/apt/sources.list"; fi
done
for sources in "$apt_etc"/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  # A stanza's "Types:" line names deb, deb-src or both: it is made "deb-src" where it names deb.
  sed -E '/^Types:.*\<deb\>/s/^Types:.*/Types: deb-src/' "$sources" >"$work/apt/sources.list.d/$(basename "$sources")"
done
apt_private=(-o Dir::Etc::sourcelist="$work/apt/sources.list" -o Dir::Etc::sourceparts="$work/apt/sources.list.d"
             -o Dir::State::Lists="$work/apt/lists" -o APT::Get::List-Cleanup=0)
# A source of the machine's that keeps no source packages (a third-party repository) fails its part
# of the update; the source packages below are the check that Debian's were found.
apt-get "${apt_private[@]}" -qq update || echo "Some of the machine's apt sources have no source packages." >&2
host_qt="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source "qt6-base=$host_qt" "qscintilla2" >/dev/null)
qtsrc="$(find "$work/src" -maxdepth 1 -type d -name "qt6-base-*" | head -1)"
qscisrc="$(find "$work/src" -maxdepth 1 -type d -name "qscintilla2-*" | head -1)"
[ -d "$qtsrc" ] && [ -d "$qscisrc" ] || { echo "the source packages were not unpacked" >&2; exit 1; }

echo "Building Qt $QT_VERSION for Windows into $QT_PREFIX (about 20 minutes on 2 cores)"
cmake -S "$qtsrc" -B "$work/qtbase" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLS/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
  "${qt_options[@]}" >"$work/qt-configure.log" 2>&1 || { tail -50 "$work/qt-configure.log"; exit 1; }
cmake --build "$work/qtbase" -j"$JOBS" >"$work/qt-build.log" 2>&1 || { tail -50 "$work/qt-build.log"; exit 1; }
cmake --install "$work/qtbase" >/dev/null

echo "Building QScintilla $QSCI_VERSION for Windows"
mkdir -p "$work/qsci"
(cd "$work/qsci" && "$QT_PREFIX/bin/qmake" "$qscisrc/src/qscintilla.pro" CONFIG+=release CONFIG-=debug_and_release \
   >"$work/qsci.log" 2>&1 && make -j"$JOBS" >>"$work/qsci.log" 2>&1 && make install >>"$work/qsci.log" 2>&1) \
  || { tail -50 "$work/qsci.log"; exit 1; }

printf '%s' "$stamp_text" >"$QT_PREFIX/.dravina-stamp"
rm -rf "$work"
echo "Qt for Windows is ready in $QT_PREFIX ($(du -sh "$QT_PREFIX" | cut -f1))"
