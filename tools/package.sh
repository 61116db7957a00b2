#!/usr/bin/env bash
# Builds the Debian package from a clean build in build-pkg/ (or BUILD_DIR) and prints its path.
# Installs the Debian packages the build needs when they are missing. Everything but the path
# goes to standard error, so that deb="$(bash tools/package.sh)" works.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-pkg}"

{
  # dpkg-dev: dpkg-shlibdeps and dpkg-buildflags; file: CPack finds the programs to strip with it.
  packages=(cmake g++ make qt6-base-dev libqscintilla2-qt6-dev libcups2-dev dpkg-dev file)
  source "$ROOT/tools/install-packages.sh"
  install_missing "${packages[@]}"

  # Debian's hardening flags (stack protector, fortify, relro, bind now), as a Debian build uses.
  # CMake has no CPPFLAGS, so they go with the compiler's.
  export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
  export CXXFLAGS LDFLAGS

  # Qt's project setup gives the installed program a run path into the system's library folder;
  # a Debian package does without one.
  rm -rf "$BUILD"
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_SKIP_INSTALL_RPATH=ON -DDRAVINA_BUILD_TESTS=OFF -DDRAVINA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$BUILD" -j"$(nproc)"
  (cd "$BUILD" && cpack -G DEB)
} >&2

debs=("$BUILD"/dravina-files_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package.sh: no single .deb in $BUILD" >&2; exit 1; }
echo "${debs[0]}"
